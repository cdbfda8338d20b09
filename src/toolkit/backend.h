// The one interface between the forms toolkit and a terminal. The toolkit
// draws into its own cell buffer and hands the backend only the cells that
// changed; input comes back as toolkit events. Implementations: the ncurses
// backend (real terminals), the headless backend (tests), and a do-nothing
// default used before any other is chosen.
#pragma once

#include <cstdint>

namespace tk {

// One screen cell: a Unicode code point to display and two of the 16
// text-mode colours (0 black ... 15 white).
// A wide character takes two cells: its own and, to its right, a cell that
// holds kRightHalf (a backend draws nothing there).
struct Cell {
  char32_t ch = U' ';
  std::uint8_t fore = 7;
  std::uint8_t back = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};
inline constexpr char32_t kRightHalf = 0x110000;  // beyond Unicode

// Key codes of the toolkit's contract (the KeyDown/KeyUp codes).
namespace key {
inline constexpr int Backspace = 8;
inline constexpr int Tab = 9;
inline constexpr int Enter = 13;
inline constexpr int Escape = 27;
inline constexpr int Space = 32;
inline constexpr int PageUp = 33;
inline constexpr int PageDown = 34;
inline constexpr int End = 35;
inline constexpr int Home = 36;
inline constexpr int Left = 37;
inline constexpr int Up = 38;
inline constexpr int Right = 39;
inline constexpr int Down = 40;
inline constexpr int Insert = 45;
inline constexpr int Delete = 46;
// Letters and digits use their upper-case ASCII codes (65..90, 48..57).
inline constexpr int F1 = 112;
inline constexpr int F4 = 115;   // with Ctrl or Alt: closes a window that has a control box
inline constexpr int F5 = 116;   // with Ctrl: restores a minimized or maximized window
inline constexpr int F6 = 117;   // with or without Ctrl: the next window to the front; with Shift: back
inline constexpr int F9 = 120;   // with Ctrl: minimizes the window
inline constexpr int F10 = 121;  // the menu bar; with Ctrl: maximizes the window or restores it
}  // namespace key

// Shift state bits.
inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

struct InputEvent {
  enum class Kind {
    None,
    Key,         // keyCode, shift, and ascii (the KeyPress character, 0 if none)
    MousePress,  // button (1 left, 2 right, 4 middle), shift, x, y in screen cells
    MouseRelease,
    Resize,  // the terminal changed size; read Width()/Height() again
    Hangup,  // the terminal is gone: end the program, restoring what can be
  };
  Kind kind = Kind::None;
  int keyCode = 0;
  int shift = 0;
  int ascii = 0;
  int button = 0;
  int x = 0;
  int y = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // 8, 16 or 256; with 8 the bright colours show as bold, with 256 as the
  // nearest fixed palette entries to their classic RGB values.
  virtual int ColourCount() const = 0;
  // False when the terminal shows only ASCII and line characters.
  virtual bool ShowsUnicode() const { return true; }
  virtual void WriteCell(int x, int y, const Cell& cell) = 0;
  virtual void SetCursor(int x, int y, bool visible) = 0;
  virtual void Flush() = 0;
  // Next input event, waiting at most timeoutMs (0: do not wait, -1: forever).
  // Returns false when there is none.
  virtual bool PollEvent(InputEvent& event, int timeoutMs) = 0;
  // True when an event may be waiting; must be cheap (no system call needed).
  virtual bool MaybePending() { return true; }
  // The same while a job without a window runs (printing), which takes only
  // an Esc, a resize and a hang-up: a backend that can look ahead without
  // taking the event says false when the next one is something else, which
  // then waits for the windows after the job.
  virtual bool JobEventPending() { return MaybePending(); }
  // Hands the terminal to a child program and takes it back.
  virtual void Suspend() = 0;
  virtual void Resume() = 0;
};

// The backend in use; never null (a do-nothing one until another is set).
Backend& CurrentBackend();
// Sets the backend (the toolkit does not own it) and returns the one before.
Backend* SetBackend(Backend* backend);

}  // namespace tk
