// Translation of terminal input, as curses delivers it, into the toolkit's
// key codes and mouse events. Pure: the curses values it reads come in a
// CursesCodes table (filled by the ncurses backend, the only code that
// includes curses), so tests run without a terminal.
#pragma once

#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"

namespace tk {

// A key whose code terminfo assigns at start-up (Ctrl+Left and the like).
struct ModifiedKey {
  int code = 0;     // the curses code
  int keyCode = 0;  // the toolkit's key code
  int shift = 0;    // ShiftMask, CtrlMask, AltMask
};

// The curses values that the translation needs.
struct CursesCodes {
  // Function-key codes (wget_wch said KEY_CODE_YES).
  int down = 0, up = 0, left = 0, right = 0, home = 0, end = 0;
  int pageUp = 0, pageDown = 0, insert = 0, deleteKey = 0;
  int backspace = 0, enter = 0, backTab = 0;
  int shiftLeft = 0, shiftRight = 0, shiftHome = 0, shiftEnd = 0;
  int shiftDelete = 0, shiftInsert = 0, shiftPageUp = 0, shiftPageDown = 0;
  // The keypad's corners and centre (KEY_A1, KEY_A3, KEY_B2, KEY_C1, KEY_C3).
  int keypadHome = 0, keypadPageUp = 0, keypadCentre = 0, keypadEnd = 0, keypadPageDown = 0;
  int function0 = 0;  // KEY_F(0); KEY_F(n) is function0 + n
  int resize = 0, mouse = 0;
  // Bits of a mouse event's button state.
  unsigned long button1Pressed = 0, button1Released = 0;
  unsigned long button2Pressed = 0, button2Released = 0;
  unsigned long button3Pressed = 0, button3Released = 0;
  unsigned long wheelUp = 0, wheelDown = 0;
  unsigned long buttonShift = 0, buttonCtrl = 0, buttonAlt = 0;
  std::vector<ModifiedKey> modified;
};

// One unit of input from wget_wch: a character, or a curses key code when
// functionKey is true.
struct RawKey {
  int code = 0;
  bool functionKey = false;
};

// A mouse event from getmouse: cell position and button state.
struct RawMouse {
  int x = 0;
  int y = 0;
  unsigned long buttons = 0;
};

// A key sequence that some terminal sends whatever its terminfo entry says
// (under tmux with TERM=xterm-256color Home arrives as ESC [ 1 ~, not as the
// entry's ESC O H). The backend adds those the entry lacks.
struct KnownSequence {
  std::string_view bytes;
  int keyCode = 0;
  int shift = 0;
};

// Home and End in all their forms, Insert, Delete, Page Up/Down, F1-F4 in
// both forms and the shifted arrows.
std::span<const KnownSequence> KnownKeySequences();

// The key that bytes (a whole sequence, ESC first) stand for, if known.
std::optional<KnownSequence> FindKnownSequence(std::string_view bytes);

// The event for a known sequence's key.
InputEvent KnownSequenceEvent(const KnownSequence& known);

// Ctrl-Z: the backend suspends the program (the terminal is in raw mode, so
// the key arrives as a character instead of a signal).
bool IsSuspendKey(RawKey key);

// The event for one key. afterEscape: the key came right behind an ESC, which
// is how terminals send Alt+key. Ctrl-C arrives as a key (raw mode) and is
// taken as Esc, so it never ends the program. Keys of no meaning give
// Kind::None. Characters beyond ASCII give keyCode 229 (never 0, which a
// KeyDown handler uses to swallow a key) and the code point in ascii.
InputEvent TranslateKey(const CursesCodes& codes, RawKey key, bool afterEscape);

// The events for a mouse report: press or release of buttons 1 (left),
// 2 (right), 4 (middle); the wheel as Up/Down keys; none otherwise. A report
// that holds a press and its release (both came in one read) gives both,
// press first: that is a click.
std::vector<InputEvent> TranslateMouse(const CursesCodes& codes, RawMouse mouse);

// Limits how often a caller that polls in a tight loop (DoEvents once per
// input line) asks the terminal for input: Due is true at most once per
// interval. The clock is passed in so tests need no sleeping.
class CheckRate {
 public:
  using Clock = std::chrono::steady_clock;
  explicit CheckRate(std::chrono::milliseconds interval) : interval_(interval) {}
  bool Due(Clock::time_point now) const { return now - last_ >= interval_; }
  void Checked(Clock::time_point now) { last_ = now; }

 private:
  std::chrono::milliseconds interval_;
  Clock::time_point last_{};
};

}  // namespace tk
