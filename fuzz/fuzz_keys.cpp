// Feeds arbitrary key codes and mouse reports, with curses's own code table,
// to the translation into toolkit events. Every five bytes are one unit: a
// kind byte (bit 0 function key, bit 1 after Esc, bit 2 mouse report) and a
// 32-bit code, or for a mouse report the button bits and a cell.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "toolkit/key_mapping.h"
#include "toolkit/ncurses_backend.h"

namespace {

// A key event must carry a key code: 0 is what a KeyDown handler sets to
// swallow a key, so a translated key of 0 would vanish.
void CheckEvent(const tk::InputEvent& event) {
  if (event.kind == tk::InputEvent::Kind::Key && event.keyCode == 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const tk::CursesCodes& codes = tk::NcursesCodes();
  for (std::size_t i = 0; i + 5 <= size; i += 5) {
    const std::uint8_t kind = bytes[i];
    std::uint32_t word = 0;
    std::memcpy(&word, bytes + i + 1, sizeof word);
    if ((kind & 4U) != 0) {
      tk::RawMouse mouse;
      mouse.x = static_cast<std::int8_t>(kind);
      mouse.y = static_cast<int>(word >> 24U) - 8;
      mouse.buttons = word;
      // A report may hold a press and its release: each event is checked.
      for (const tk::InputEvent& event : tk::TranslateMouse(codes, mouse)) {
        CheckEvent(event);
        if (event.kind == tk::InputEvent::Kind::MousePress && event.button != 1 && event.button != 2 &&
            event.button != 4) {
          std::abort();
        }
      }
      continue;
    }
    tk::RawKey key;
    key.code = static_cast<int>(word);
    key.functionKey = (kind & 1U) != 0;
    (void)tk::IsSuspendKey(key);
    CheckEvent(tk::TranslateKey(codes, key, (kind & 2U) != 0));
  }
  return 0;
}
