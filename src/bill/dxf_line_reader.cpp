#include "bill/dxf_line_reader.h"

#include <string>

bool IsTextMarkerLine(std::string_view line) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    // Or-ing 0x20 folds only the ASCII capitals onto these four letters.
    if ((line[i] | 0x20) == 't' && (line[i + 1] | 0x20) == 'e' && (line[i + 2] | 0x20) == 'x' &&
        (line[i + 3] | 0x20) == 't' && (i == 0 || line[i - 1] == ' ') && (i + 4 == n || line[i + 4] == ' ')) {
      return true;
    }
  }
  return false;
}

namespace {

// " TEXT " (ASCII letters in either case) anywhere in text, its blanks
// included: text is a window of the line with the blanks around it.
bool HoldsBlankTextBlank(std::string_view text) {
  for (std::size_t i = 0; i + 6 <= text.size(); ++i) {
    if (text[i] == ' ' && (text[i + 1] | 0x20) == 't' && (text[i + 2] | 0x20) == 'e' && (text[i + 3] | 0x20) == 'x' &&
        (text[i + 4] | 0x20) == 't' && text[i + 5] == ' ') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool TextMarkerWords::MatchesInRest(TextLineReader& reader) {
  // A marker that crosses the cut begins in the last five bytes of the
  // blank and the kept part; the window carries five bytes on from piece to
  // piece, and the blank after the line closes it.
  constexpr std::size_t Carried = 5;
  const std::string_view kept = reader.LastLine();
  std::string window =
      kept.size() < Carried ? " " + std::string(kept) : std::string(kept.substr(kept.size() - Carried));
  bool found = false;
  reader.PassRestOfLine([&](std::string_view piece) {
    if (found) return;
    window.append(piece);
    found = HoldsBlankTextBlank(window);
    window.erase(0, window.size() - std::min(window.size(), Carried));
  });
  return found || HoldsBlankTextBlank(window + ' ');
}
