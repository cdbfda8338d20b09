/*
 * Makes one pass over the bytes, copying text and spelling out control characters in printable
 * form.
 */
#include "core/terminal_safe_text.h"

std::string TerminalSafeText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte < 0x20U && byte != '\t') || byte == 0x7fU) {
      out += '^';
      // Flipping bit 0x40 gives the caret letter: 0x1b becomes 0x5b, '[', and 0x7f becomes 0x3f,
      // '?'.
      out += static_cast<char>(byte ^ 0x40U);
    } else if (byte == 0xc2U && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0U &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80U) {
      // U+0080 to U+009F: a terminal that reads UTF-8 takes them as controls.
      out += "M-^";
      // The increment consumes the pair's second byte: 0xc2 0x9b gives 0x1b, then '['.
      out += static_cast<char>((static_cast<unsigned char>(text[++i]) - 0x80U) ^ 0x40U);
    } else {
      out += text[i];
    }
  }
  return out;
}
