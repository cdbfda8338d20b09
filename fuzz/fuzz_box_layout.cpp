// Feeds arbitrary text to the layout of a message box. The first two bytes
// pick the width and the room in lines. Checks what the layout promises: no
// more lines than the room, none wider than the width in cells and none holding a
// line break, the width it reports, and a text that fits shown whole (the
// same characters but for the blanks at the breaks).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "toolkit/box_layout.h"
#include "toolkit/display_text.h"

namespace {

std::string WithoutBlanksAndBreaks(std::string_view text) {
  std::string out;
  for (const char c : text)
    if (c != ' ' && c != '\r' && c != '\n') out.push_back(c);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const int width = 1 + bytes[0] % 80;
  const int maxLines = 1 + bytes[1] % 30;
  const std::string_view text(reinterpret_cast<const char*>(bytes + 2), size - 2);
  const tk::BoxText box = tk::LayOutBoxText(text, width, maxLines);
  if (box.lines.empty() || static_cast<int>(box.lines.size()) > maxLines) std::abort();
  int widest = 0;
  std::string shown;
  for (const std::string& line : box.lines) {
    if (line.find_first_of("\r\n") != std::string::npos) std::abort();
    const int cells = tk::CellCount(tk::DisplayText(line));
    // Only a box one cell wide may hold a wide character past its width.
    if (cells > width && !(width == 1 && cells == 2)) std::abort();
    widest = std::max(widest, cells);
    shown += line;
  }
  if (widest != box.width) std::abort();
  if (!box.cut && WithoutBlanksAndBreaks(shown) != WithoutBlanksAndBreaks(text)) std::abort();
  return 0;
}
