/*
 * Finds links by searching the lines for the LinkStart and LinkEnd markers, keeping nothing
 * between calls. The next and previous searches try the rest of the selected line, then the lines
 * beyond it, then start over from the far end of the topic. Column 0 means not found.
 */
#include "help/topic_links.h"

#include "help/help_file.h"

namespace {

// The column of the first LinkStart of line at or after column from.
int LinkStartFrom(const std::string& line, int from) {
  if (from < 1) from = 1;
  const std::size_t at = line.find(LinkStart, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// The column of the last LinkStart of line at or before column upTo.
int LinkStartUpTo(const std::string& line, int upTo) {
  if (upTo < 1) return 0;
  const std::size_t at = line.rfind(LinkStart, static_cast<std::size_t>(upTo - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

const std::string& LineAt(const std::vector<std::string>& lines, int number) {
  return lines[static_cast<std::size_t>(number - 1)];
}

std::optional<TextPlace> FirstFrom(const std::vector<std::string>& lines, int line, int column) {
  const int n = static_cast<int>(lines.size());
  for (; line <= n; ++line, column = 1)
    if (const int found = LinkStartFrom(LineAt(lines, line), column); found > 0) return TextPlace{line, found};
  return std::nullopt;
}

std::optional<TextPlace> LastUpTo(const std::vector<std::string>& lines, int line) {
  for (; line >= 1; --line) {
    const std::string& text = LineAt(lines, line);
    if (const int found = LinkStartUpTo(text, static_cast<int>(text.size())); found > 0) return TextPlace{line, found};
  }
  return std::nullopt;
}

}  // namespace

std::optional<TextPlace> NextLinkStart(const std::vector<std::string>& lines, int selectedLine, int selectedColumn) {
  if (selectedLine == 0) return FirstFrom(lines, 1, 1);
  if (auto found = FirstFrom(lines, selectedLine, selectedColumn + 1)) return found;
  return FirstFrom(lines, 1, 1);
}

std::optional<TextPlace> PreviousLinkStart(const std::vector<std::string>& lines, int selectedLine,
                                           int selectedColumn) {
  const int n = static_cast<int>(lines.size());
  if (selectedLine == 0) return LastUpTo(lines, n);
  // The selected link's own LinkStart is at selectedColumn - 1, so the search begins one before
  // that: for selectedColumn 11 the marker is in column 10 and columns 9 down to 1 are searched.
  if (const int found = LinkStartUpTo(LineAt(lines, selectedLine), selectedColumn - 2); found > 0)
    return TextPlace{selectedLine, found};
  if (auto found = LastUpTo(lines, selectedLine - 1)) return found;
  return LastUpTo(lines, n);
}

int LinkEndFrom(const std::string& line, int from) {
  if (from < 1) from = 1;
  const std::size_t at = line.find(LinkEnd, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

std::optional<std::string> LinkAtColumn(const std::string& line, int col) {
  const int end = LinkEndFrom(line, col);
  // This also guards the indexing below, since a column past the end of line finds no LinkEnd.
  if (end == 0) return std::nullopt;
  for (int column = col; column >= 1; --column) {
    const char c = line[static_cast<std::size_t>(column - 1)];
    // As an index, column is the character after LinkStart: with markers in columns 5 and 9,
    // substr(5, 3) takes columns 6 to 8.
    if (c == LinkStart)
      return line.substr(static_cast<std::size_t>(column), static_cast<std::size_t>(end - column - 1));
    // A LinkEnd left of col closes an earlier link, so col lies outside it; one at col itself
    // belongs to the link sought.
    if (c == LinkEnd && column != col) return std::nullopt;
  }
  return std::nullopt;
}
