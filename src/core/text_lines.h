// The text-line rules shared by everything that reads text files.
//
// A line ends at CR; an LF right after the CR belongs to the line end; a
// lone LF is data; NUL bytes are dropped; a Ctrl-Z (26) ends the file. Files
// written on Linux end their lines with a lone LF, and read by that rule they
// would be one single line, so the mode is decided once per file by its first
// line end: when the first CR or LF byte of the file is an LF, LF ends lines
// (a CR right before it belongs to the line end; a CR elsewhere is data).
#pragma once

#include <string>
#include <string_view>
#include <vector>

enum class LineEndMode { CarriageReturn, LineFeed };

// Decides the mode from the start of a file. When the bytes given hold no CR
// or LF, the answer is CarriageReturn (the system's rule); the caller should
// pass enough of the file to find its first line end.
LineEndMode DetectLineEndMode(std::string_view start);

// Splits a whole file held in memory into lines by the rules above. A final
// line without a line end is a line; an empty file has no lines.
std::vector<std::string> SplitTextLines(std::string_view data);
