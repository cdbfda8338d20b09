// Finding links in the lines of the topic on show. Lines and columns count
// from 1, as the help window counts them, columns in cells
// (help/cell_columns.h); each line is a held line of TopicLineLength cells.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct TextPlace {
  int Line = 0;
  int Column = 0;
  friend bool operator==(const TextPlace&, const TextPlace&) = default;
};

// The LinkStart after the selected link (selectedLine 0: none selected, so
// the first of the topic), wrapping once to the top of the topic; nullopt
// when the topic has no link.
std::optional<TextPlace> NextLinkStart(const std::vector<std::string>& lines, int selectedLine, int selectedColumn);

// The LinkStart before the selected link (none selected: the last of the
// topic), wrapping once from the first line to the last; selectedColumn is
// the column of the selected link's first character, one after its
// LinkStart.
std::optional<TextPlace> PreviousLinkStart(const std::vector<std::string>& lines, int selectedLine, int selectedColumn);

// The column of the first LinkEnd of line at or after column from; 0 when
// there is none.
int LinkEndFrom(const std::string& line, int from);

// The text between the LinkStart at column start and the LinkEnd at column
// end.
std::string LinkTextBetween(const std::string& line, int start, int end);

// The target of the link under column col of line: the characters between
// its LinkStart and LinkEnd, when col lies on either marker or between them;
// nullopt elsewhere.
std::optional<std::string> LinkAtColumn(const std::string& line, int col);
