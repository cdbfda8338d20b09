/*
 * Turns one character into a key event by testing ranges in turn: letters, digits, a few control
 * characters and space, then two tables for shifted digits and punctuation. A character found in
 * none of them keeps keyCode 0 and no shift but still carries its ascii value.
 */
#include "toolkit/character_keys.h"

#include <string_view>

namespace tk {
namespace {

struct Punctuation {
  char plain;
  char shifted;
  int keyCode;
};
constexpr Punctuation kPunctuation[] = {
    {';', ':', 186}, {'=', '+', 187}, {',', '<', 188},  {'-', '_', 189}, {'.', '>', 190},  {'/', '?', 191},
    {'`', '~', 192}, {'[', '{', 219}, {'\\', '|', 220}, {']', '}', 221}, {'\'', '"', 222},
};
constexpr std::string_view kShiftedDigits = ")!@#$%^&*(";

}  // namespace

InputEvent CharacterKeyEvent(char ch) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.ascii = static_cast<unsigned char>(ch);
  if (ch >= 'a' && ch <= 'z') e.keyCode = ch - 'a' + 'A';
  else if (ch >= 'A' && ch <= 'Z') {
    e.keyCode = ch;
    e.shift = ShiftMask;
  } else if (ch >= '0' && ch <= '9') e.keyCode = ch;
  else if (ch == ' ' || ch == '\r' || ch == '\t' || ch == '\b' || ch == 27) e.keyCode = ch;
  else if (ch == '\n') e.keyCode = e.ascii = key::Enter;
  else {
    // The position in the string is the digit itself: '%' is found at 5, so it gives keyCode 53
    // ('5') with Shift.
    const auto digit = kShiftedDigits.find(ch);
    if (digit != std::string_view::npos) {
      e.keyCode = '0' + static_cast<int>(digit);
      e.shift = ShiftMask;
    }
    for (const auto& p : kPunctuation) {
      if (ch == p.plain) e.keyCode = p.keyCode;
      if (ch == p.shifted) {
        e.keyCode = p.keyCode;
        e.shift = ShiftMask;
      }
    }
  }
  return e;
}

}  // namespace tk
