// The terminal: the toolkit's backend over ncurses, and the session that owns
// the terminal for the life of the program. This header and its source are
// the only code that knows curses (curses.h is included by the source only).
//
// The program starts the terminal once, at the top of main:
//
//   tk::TerminalSession terminal;  // curses on, backend installed
//   if (!terminal.Ready()) { report terminal.Error(); return 1; }
//   ... design and Show the forms ...
//   return tk::RunApplication();   // the session restores the terminal
//
// How the program meets the terminal's signals and keys:
//   Ctrl-C   raw mode makes it a key; it is taken as Esc and never ends the
//            program (SIGINT from elsewhere is caught and ignored, so a
//            child program's Ctrl-C does not end Kestrum either).
//   Ctrl-Z   (as a key, or SIGTSTP) restores the terminal and stops the
//            program; when it is continued it takes the screen back and
//            redraws all of it. While a child program has the terminal, a
//            Ctrl-Z stops the child's job and the program with it.
//   SIGCONT  after a stop from outside (kill -STOP), when the shell has put
//            the terminal in line mode meanwhile: the program's raw mode,
//            keypad and mouse reports are set again and the screen redrawn.
//   SIGHUP, SIGTERM  the next PollEvent, and every one after it, returns a
//            Hangup event, so the toolkit's loops end (a bill run stops) and
//            the session restores the terminal; a second such signal
//            restores the terminal at once and ends the program (status
//            128 + signal). While a child program runs, they go to the
//            child's process group, and come here once it has ended.
//   SIGWINCH a Resize event when the size really changed.
//   SIGSEGV, SIGBUS, SIGFPE, SIGABRT  the terminal modes and screen are put
//            back with async-signal-safe calls, then the signal is raised
//            again with its default action (so a core dump still happens).
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/key_mapping.h"

namespace tk {

// The curses values for TranslateKey/TranslateMouse, with the modified keys
// that the terminal's terminfo defines (those are found when a session
// starts; before that the list is empty).
const CursesCodes& NcursesCodes();

// Finds the modified keys of the terminal's terminfo entry and gives the
// known sequences it lacks codes of their own; once curses has started.
void LearnTerminalKeys();

// The toolkit's backend on a real terminal. Made and owned by
// TerminalSession; it keeps what it has drawn, so Flush sends only what
// changed and a redraw after a stop needs nothing from the toolkit.
class NcursesBackend final : public Backend {
 public:
  NcursesBackend(int colourCount, bool utf8);
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int ColourCount() const override { return colourCount_; }
  bool ShowsUnicode() const override { return utf8_; }
  void WriteCell(int x, int y, const Cell& cell) override;
  void SetCursor(int x, int y, bool visible) override;
  void Flush() override;
  bool PollEvent(InputEvent& event, int timeoutMs) override;
  // True when a signal is waiting or the last look at the input is more than
  // a few milliseconds old; reads the clock only.
  bool MaybePending() override;
  void Suspend() override;
  void Resume() override;

 private:
  bool TakeSignalEvent(InputEvent& event);
  bool ReadInput(InputEvent& event);
  bool ReadRaw(RawKey& key);
  bool SyncSize();  // true when the size changed
  void StopForJobControl();
  void TakeTerminalBack();
  int TerminalColour(int colour) const;
  int ColourPair(int fore, int back);
  void DrawCell(int x, int y, const Cell& cell);
  static bool DrawnWide(const std::optional<Cell>& cell);

  int width_ = 0;
  int height_ = 0;
  int colourCount_;
  bool directColour_;  // colour numbers are RGB values
  bool utf8_;
  std::vector<std::optional<Cell>> shown_;  // what stdscr holds; empty: unknown
  std::vector<int> pairs_;                  // colour pair of fore * 16 + back, 0: not made
  int cursorX_ = 0, cursorY_ = 0;
  bool cursorVisible_ = false;
  int shownCursorState_ = -1;  // curs_set value in force
  bool dirty_ = true;
  bool suspended_ = false;
  std::optional<RawKey> pushedBack_;
  std::deque<InputEvent> queued_;
  CheckRate checkRate_;
};

// Owns the terminal: sets the locale's character type (UTF-8 where the
// environment names none), starts curses in raw mode with the keypad, mouse
// presses and releases (no motion; the toolkit finds double clicks itself)
// and a short Esc delay, installs the signal handling described above and
// the NcursesBackend as the toolkit's backend. The destructor, an exit()
// from anywhere, and the crash handlers all restore the terminal. One
// session at a time.
class TerminalSession {
 public:
  TerminalSession();
  ~TerminalSession();
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // False when there is no usable terminal (not a tty; TERM unset, unknown,
  // or a type without cursor addressing such as dumb); Error then says why in
  // one line, and nothing was changed.
  bool Ready() const { return backend_ != nullptr; }
  const std::string& Error() const { return error_; }

 private:
  std::unique_ptr<NcursesBackend> backend_;
  Backend* previous_ = nullptr;
  std::string error_;
};

}  // namespace tk
