#define NCURSES_WIDECHAR 1
// The curses key and mouse codes, and the keys a terminal sends that its
// terminfo entry names under modifiers or does not name at all.
#include "toolkit/ncurses_backend.h"

#include <curses.h>
#include <term.h>  // tigetstr: the entry's names of modified keys

#include <string>

namespace tk {
namespace {

CursesCodes MakeCodes() {
  CursesCodes c;
  c.down = KEY_DOWN;
  c.up = KEY_UP;
  c.left = KEY_LEFT;
  c.right = KEY_RIGHT;
  c.home = KEY_HOME;
  c.end = KEY_END;
  c.pageUp = KEY_PPAGE;
  c.pageDown = KEY_NPAGE;
  c.insert = KEY_IC;
  c.deleteKey = KEY_DC;
  c.backspace = KEY_BACKSPACE;
  c.enter = KEY_ENTER;
  c.backTab = KEY_BTAB;
  c.shiftLeft = KEY_SLEFT;
  c.shiftRight = KEY_SRIGHT;
  c.shiftHome = KEY_SHOME;
  c.shiftEnd = KEY_SEND;
  c.shiftDelete = KEY_SDC;
  c.shiftInsert = KEY_SIC;
  c.shiftPageUp = KEY_SPREVIOUS;
  c.shiftPageDown = KEY_SNEXT;
  c.keypadHome = KEY_A1;
  c.keypadPageUp = KEY_A3;
  c.keypadCentre = KEY_B2;
  c.keypadEnd = KEY_C1;
  c.keypadPageDown = KEY_C3;
  c.function0 = KEY_F0;
  c.resize = KEY_RESIZE;
  c.mouse = KEY_MOUSE;
  c.button1Pressed = BUTTON1_PRESSED;
  c.button1Released = BUTTON1_RELEASED;
  c.button2Pressed = BUTTON2_PRESSED;
  c.button2Released = BUTTON2_RELEASED;
  c.button3Pressed = BUTTON3_PRESSED;
  c.button3Released = BUTTON3_RELEASED;
  c.wheelUp = BUTTON4_PRESSED;
  c.wheelDown = BUTTON5_PRESSED;
  c.buttonShift = BUTTON_SHIFT;
  c.buttonCtrl = BUTTON_CTRL;
  c.buttonAlt = BUTTON_ALT;
  return c;
}

CursesCodes& Codes() {
  static CursesCodes codes = MakeCodes();
  return codes;
}

// The xterm names of modified keys ("kLFT5" is Ctrl+Left): the digit is
// 1 + Shift 1 + Alt 2 + Ctrl 4.
void FindModifiedKeys() {
  struct Base {
    const char* name;
    int keyCode;
  };
  constexpr Base kBases[] = {
      {"kLFT", key::Left}, {"kRIT", key::Right},  {"kUP", key::Up},        {"kDN", key::Down},   {"kHOM", key::Home},
      {"kEND", key::End},  {"kPRV", key::PageUp}, {"kNXT", key::PageDown}, {"kDC", key::Delete}, {"kIC", key::Insert},
  };
  auto& modified = Codes().modified;
  modified.clear();
  for (const auto& base : kBases) {
    for (int digit = 2; digit <= 8; ++digit) {
      const std::string name = base.name + std::to_string(digit);
      const char* sequence = tigetstr(name.c_str());
      if (sequence == nullptr || sequence == reinterpret_cast<const char*>(-1)) continue;
      const int code = key_defined(sequence);
      if (code <= 0) continue;
      const int bits = digit - 1;
      const int shift = ((bits & 1) ? ShiftMask : 0) | ((bits & 2) ? AltMask : 0) | ((bits & 4) ? CtrlMask : 0);
      modified.push_back({code, base.keyCode, shift});
    }
  }
}

// Known sequences that the terminfo entry lacks get codes of their own, far
// above the ones curses gives the entry's extended keys.
void DefineKnownSequences() {
  constexpr int kFirstCode = KEY_MAX + 512;
  int code = kFirstCode;
  for (const auto& known : KnownKeySequences()) {
    const std::string bytes(known.bytes);
    if (key_defined(bytes.c_str()) != 0) continue;  // the entry's own, or a prefix of one
    if (define_key(bytes.c_str(), code) != OK) continue;
    Codes().modified.push_back({code, known.keyCode, known.shift});
    ++code;
  }
}

}  // namespace

const CursesCodes& NcursesCodes() { return Codes(); }

void LearnTerminalKeys() {
  FindModifiedKeys();
  DefineKnownSequences();
}

}  // namespace tk
