// Feeds arbitrary bytes to the caret form that file names, arguments and
// file lines take on their way to a terminal. It checks that no control
// passes: no C0 byte but tab, no DEL, no C1 control in UTF-8; that a text
// without controls is left as it is; and that the form of a form is itself.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/terminal_safe_text.h"

namespace {

bool IsControlByte(unsigned char byte) { return (byte < 0x20U && byte != '\t') || byte == 0x7FU; }

// A control byte, or U+0080 to U+009F in UTF-8, at i.
bool ControlAt(std::string_view text, std::size_t i) {
  const auto byte = static_cast<unsigned char>(text[i]);
  if (IsControlByte(byte)) return true;
  if (byte != 0xC2U || i + 1 >= text.size()) return false;
  const auto next = static_cast<unsigned char>(text[i + 1]);
  return next >= 0x80U && next < 0xA0U;
}

bool HasControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (ControlAt(text, i)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const std::string shown = TerminalSafeText(text);
  if (HasControl(shown)) std::abort();
  if (!HasControl(text) && shown != text) std::abort();
  if (TerminalSafeText(shown) != shown) std::abort();
  return 0;
}
