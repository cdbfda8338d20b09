/*
 * Finds links by searching lines for the LinkStart and LinkEnd bytes, turning cell columns into
 * byte offsets for the search and a hit back into a column. The two selection searches go line by
 * line from the selected link and, failing that, once more from the far end of the topic, so a
 * sole link is found again. The mouse lookup works on byte offsets and returns the link's text.
 * Since columns count from 1, a column of 0 can mean that no marker was found.
 */
#include "help/topic_links.h"

#include <algorithm>

#include "help/cell_columns.h"
#include "help/help_file.h"

namespace {

// The column of the first marker of line at or after column from; 0 when
// there is none. The markers are single bytes that no UTF-8 sequence holds.
int MarkerFrom(const std::string& line, char marker, int from) {
  const std::size_t at = line.find(marker, OffsetOfColumn(line, std::max(from, 1)));
  return at == std::string::npos ? 0 : CellColumnAt(line, at);
}

// The column of the first LinkStart of line at or after column from.
int LinkStartFrom(const std::string& line, int from) { return MarkerFrom(line, LinkStart, from); }

// The column of the last LinkStart of line at or before column upTo.
int LinkStartUpTo(const std::string& line, int upTo) {
  if (upTo < 1) return 0;
  const std::size_t at = line.rfind(LinkStart, OffsetOfColumn(line, upTo));
  return at == std::string::npos ? 0 : CellColumnAt(line, at);
}

const std::string& LineAt(const std::vector<std::string>& lines, int number) {
  return lines[static_cast<std::size_t>(number - 1)];
}

// column applies to the starting line only; later lines are searched from column 1.
std::optional<TextPlace> FirstFrom(const std::vector<std::string>& lines, int line, int column) {
  const int n = static_cast<int>(lines.size());
  for (; line <= n; ++line, column = 1)
    if (const int found = LinkStartFrom(LineAt(lines, line), column); found > 0) return TextPlace{line, found};
  return std::nullopt;
}

std::optional<TextPlace> LastUpTo(const std::vector<std::string>& lines, int line) {
  for (; line >= 1; --line) {
    const std::string& text = LineAt(lines, line);
    if (const int found = LinkStartUpTo(text, CellsOf(text)); found > 0) return TextPlace{line, found};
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
  // With the selected LinkStart in column 5, selectedColumn is 6 and the search runs back from
  // column 4. For a link that opens its line the limit is 0, which finds nothing and leads on to
  // the line above.
  if (const int found = LinkStartUpTo(LineAt(lines, selectedLine), selectedColumn - 2); found > 0)
    return TextPlace{selectedLine, found};
  if (auto found = LastUpTo(lines, selectedLine - 1)) return found;
  return LastUpTo(lines, n);
}

int LinkEndFrom(const std::string& line, int from) { return MarkerFrom(line, LinkEnd, from); }

std::string LinkTextBetween(const std::string& line, int start, int end) {
  const std::size_t first = OffsetOfColumn(line, start + 1);
  return line.substr(first, OffsetOfColumn(line, end) - first);
}

std::optional<std::string> LinkAtColumn(const std::string& line, int col) {
  if (col < 1) return std::nullopt;
  const std::size_t under = OffsetOfColumn(line, col);
  const std::size_t end = line.find(LinkEnd, under);
  if (end == std::string::npos) return std::nullopt;
  for (std::size_t at = under + 1; at-- > 0;) {
    if (line[at] == LinkStart) return line.substr(at + 1, end - at - 1);
    // An earlier LinkEnd means that col lies between two links. At under itself it is this link's
    // own closing marker, which still counts as a hit.
    if (line[at] == LinkEnd && at != under) return std::nullopt;
  }
  return std::nullopt;
}
