// Columns of a help line as the screen shows it: a line holds bytes, each
// character of it (a UTF-8 sequence, or a single byte of the display's own
// code page, as toolkit/display_text.h decodes them) takes one cell, a wide
// one two. Columns count cells from 1, as the help window does, so that a
// link's column is where the reader sees it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The column of the cell where the character at byte offset starts; one
// past the last cell for an offset at or past the end.
int CellColumnAt(std::string_view line, std::size_t offset);

// The byte offset of the character that covers column (the column of
// either half of a wide one); line.size() for a column past the end.
std::size_t OffsetOfColumn(std::string_view line, int column);

// The cells text takes.
int CellsOf(std::string_view text);

// The characters of text that lie in columns from to from + width - 1; a
// wide character cut by either edge becomes a blank.
std::string CellSlice(std::string_view text, int from, int width);
