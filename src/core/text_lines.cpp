/*
 * Data is cut at its first Ctrl-Z, the mode is decided once on what remains, and one pass then
 * gathers bytes into lines.
 */
#include "core/text_lines.h"

LineEndMode DetectLineEndMode(std::string_view start) {
  for (char c : start) {
    if (c == '\r') return LineEndMode::CarriageReturn;
    if (c == '\n') return LineEndMode::LineFeed;
    if (c == '\x1a') break;
  }
  return LineEndMode::CarriageReturn;
}

std::vector<std::string> SplitTextLines(std::string_view data) {
  if (auto stop = data.find('\x1a'); stop != std::string_view::npos) data = data.substr(0, stop);
  const LineEndMode mode = DetectLineEndMode(data);
  const char end = mode == LineEndMode::LineFeed ? '\n' : '\r';
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == end) {
      // The CR was gathered as data before its LF came, so it is taken back: "a\r\n" gives "a".
      if (mode == LineEndMode::LineFeed && !line.empty() && line.back() == '\r') line.pop_back();
      if (mode == LineEndMode::CarriageReturn && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      lines.push_back(std::move(line));
      // A moved-from string has unspecified content, so it is emptied explicitly.
      line.clear();
    } else if (c != '\0') {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}
