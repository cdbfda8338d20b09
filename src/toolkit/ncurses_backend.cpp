#define NCURSES_WIDECHAR 1
#include "toolkit/ncurses_backend.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>  // setupterm: the terminal type is checked before curses starts
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "toolkit/colour_reduction.h"
#include "toolkit/display_text.h"

namespace tk {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEscDelayMs = 25;
constexpr std::chrono::milliseconds kEventCheckInterval{30};

// ---- State shared with the signal handlers (async-signal-safe use only) ----

std::atomic<bool> HangupSeen{false};
std::atomic<bool> ResizeSeen{false};      // SIGWINCH, or continued after a stop
std::atomic<bool> StopAsked{false};       // SIGTSTP from outside
std::atomic<bool> ContinueSeen{false};    // SIGCONT: stopped by someone else (SIGSTOP)
std::atomic<bool> CursesOnScreen{false};  // curses owns the terminal now
int WakeReadFd = -1;
int WakeWriteFd = -1;
termios SavedModes{};
bool HaveSavedModes = false;
// What puts the terminal back: attributes off, cursor on, keypad and mouse
// reports off, the normal screen; made once, written by the crash handler.
char RestoreText[512];
std::size_t RestoreLength = 0;

void Wake() {
  if (WakeWriteFd >= 0) {
    const char byte = 1;
    [[maybe_unused]] const auto n = write(WakeWriteFd, &byte, 1);
  }
}

void EmergencyRestore() {
  if (CursesOnScreen.exchange(false)) {
    [[maybe_unused]] const auto n = write(STDOUT_FILENO, RestoreText, RestoreLength);
  }
  if (HaveSavedModes) tcsetattr(STDIN_FILENO, TCSANOW, &SavedModes);
}

extern "C" void OnHangup(int signal) {
  if (HangupSeen.exchange(true)) {
    // Asked twice: the toolkit has not ended in time.
    EmergencyRestore();
    _exit(128 + signal);
  }
  Wake();
}
extern "C" void OnResize(int) {
  ResizeSeen = true;
  Wake();
}
extern "C" void OnContinue(int) {
  ContinueSeen = true;
  ResizeSeen = true;
  Wake();
}
extern "C" void OnStopRequest(int) {
  StopAsked = true;
  Wake();
}
extern "C" void OnIgnored(int) {}
extern "C" void OnCrash(int signal) {
  EmergencyRestore();
  std::signal(signal, SIG_DFL);
  raise(signal);
}

void SetHandler(int signal, void (*handler)(int), unsigned flags = SA_RESTART) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = static_cast<int>(flags);
  sigaction(signal, &action, nullptr);
}

constexpr int kHandledSignals[] = {SIGHUP,  SIGTERM, SIGWINCH, SIGCONT, SIGTSTP, SIGINT,
                                   SIGQUIT, SIGSEGV, SIGBUS,   SIGFPE,  SIGABRT};

void InstallHandlers() {
  SetHandler(SIGHUP, OnHangup);
  SetHandler(SIGTERM, OnHangup);
  SetHandler(SIGWINCH, OnResize);
  SetHandler(SIGCONT, OnContinue);
  SetHandler(SIGTSTP, OnStopRequest);
  // Caught rather than ignored: child programs then get the default back.
  SetHandler(SIGINT, OnIgnored);
  SetHandler(SIGQUIT, OnIgnored);
  for (int crash : {SIGSEGV, SIGBUS, SIGFPE, SIGABRT}) SetHandler(crash, OnCrash, SA_RESETHAND);
}

void RemoveHandlers() {
  for (int s : kHandledSignals) std::signal(s, SIG_DFL);
}

// Terminfo text without its padding marks ("$<5>").
void AppendCapability(std::string& out, const char* name) {
  const char* text = tigetstr(name);
  if (text == nullptr || text == reinterpret_cast<const char*>(-1)) return;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
}

bool HasCapability(const char* name) {
  const char* text = tigetstr(name);
  return text != nullptr && text != reinterpret_cast<const char*>(-1);
}

void PrepareRestoreText() {
  std::string text;
  AppendCapability(text, "sgr0");
  AppendCapability(text, "cnorm");
  AppendCapability(text, "rmkx");
  if (HasCapability("kmous")) text += "\033[?1006l\033[?1003l\033[?1002l\033[?1000l";
  AppendCapability(text, "rmcup");
  RestoreLength = std::min(text.size(), sizeof RestoreText);
  std::memcpy(RestoreText, text.data(), RestoreLength);
}

void OpenWakePipe() {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    WakeReadFd = fds[0];
    WakeWriteFd = fds[1];
  }
}

void CloseWakePipe() {
  for (int* fd : {&WakeReadFd, &WakeWriteFd}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
}

void DrainWakePipe() {
  char buffer[64];
  while (WakeReadFd >= 0 && read(WakeReadFd, buffer, sizeof buffer) > 0) {
  }
}

void RestoreAtExit() {
  if (CursesOnScreen.exchange(false)) endwin();
}

bool LocaleIsUtf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Only the character type: numbers are written the same in every locale.
bool SetCharacterLocale() {
  std::setlocale(LC_CTYPE, "");
  if (LocaleIsUtf8()) return true;
  const bool environmentNamesOne =
      std::getenv("LC_ALL") != nullptr || std::getenv("LC_CTYPE") != nullptr || std::getenv("LANG") != nullptr;
  if (!environmentNamesOne && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr) return LocaleIsUtf8();
  return false;
}

// Text-mode colour order (black, blue, green, cyan, red, ...) to curses order.
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Line and block characters for a terminal without UTF-8, as the terminal's
// alternate character set (index into acs_map).
struct AcsGlyph {
  char32_t ch;
  char acs;
};
constexpr AcsGlyph kAcsGlyphs[] = {
    {U'─', 'q'}, {U'│', 'x'}, {U'┌', 'l'}, {U'┐', 'k'}, {U'└', 'm'}, {U'┘', 'j'}, {U'├', 't'}, {U'┤', 'u'}, {U'┬', 'w'},
    {U'┴', 'v'}, {U'┼', 'n'}, {U'═', 'q'}, {U'║', 'x'}, {U'╔', 'l'}, {U'╗', 'k'}, {U'╚', 'm'}, {U'╝', 'j'}, {U'►', '+'},
    {U'◄', ','}, {U'▲', '-'}, {U'▼', '.'}, {U'░', 'a'}, {U'▒', 'a'}, {U'▓', 'a'}, {U'█', '0'}, {U'■', '0'}, {U'·', '~'},
    {U'•', '~'}, {U'°', 'f'}, {U'±', 'g'}, {U'↑', '-'}, {U'↓', '.'}, {U'→', '+'}, {U'←', ','},
};

// Mouse reports that curses may have queued from one read.
constexpr std::size_t kMouseReportsAtOnce = 8;

// The final byte of a control sequence (ESC [ parameters final).
bool IsSequenceEnd(RawKey key) { return key.functionKey || (key.code >= 0x40 && key.code <= 0x7E); }

}  // namespace


// ---- NcursesBackend ----

NcursesBackend::NcursesBackend(int colourCount, bool utf8)
    : colourCount_(colourCount),
      directColour_(COLORS > 256),
      utf8_(utf8),
      pairs_(256, 0),
      checkRate_(kEventCheckInterval) {
  width_ = COLS;
  height_ = LINES;
  shown_.assign(static_cast<std::size_t>(width_ * height_), std::nullopt);
}

// The terminal's number for text-mode colour 0-15.
int NcursesBackend::TerminalColour(int colour) const {
  if (colourCount_ < 256) return kCursesColour[colour & 7] + (colour & 8);
  const int entry = XtermEntry(colour);
  if (!directColour_) return entry;
  // Direct colour takes the RGB value itself; values below 8 would select
  // the themed palette, so black is the nearest value above them.
  const Rgb rgb = XtermRgb(entry);
  return std::max(8, (rgb.r << 16) | (rgb.g << 8) | rgb.b);
}

int NcursesBackend::ColourPair(int fore, int back) {
  int& pair = pairs_[static_cast<std::size_t>(fore * 16 + back)];
  if (pair == 0) {
    pair = alloc_pair(TerminalColour(fore), TerminalColour(back));
    if (pair < 0) pair = 0;
  }
  return pair;
}

void NcursesBackend::DrawCell(int x, int y, const Cell& cell) {
  attr_t attributes = A_NORMAL;
  int pair = 0;
  const int fore = cell.fore & 15;
  const int back = cell.back & 15;
  if (!has_colors()) {
    if (ReverseWithoutColours(back)) attributes |= A_REVERSE;
  } else if (colourCount_ >= 16) {
    pair = ColourPair(fore, back);
  } else {
    const EightColours shown = ReduceToEightColours(fore, back);
    pair = ColourPair(shown.fore, shown.back);
    if (shown.bold) attributes |= A_BOLD;
  }
  char32_t ch = cell.ch;
  if (ch == kRightHalf) {
    // Drawn with the character to its left, unless that one could not be.
    if (utf8_ && x > 0 && DrawnWide(shown_[static_cast<std::size_t>(y * width_ + x - 1)])) return;
    ch = U' ';
  }
  if (utf8_) {
    const wchar_t wide = static_cast<wchar_t>(ch);
    if (ch < 0x20 || wcwidth(wide) != CellWidth(ch)) ch = U'?';
    const wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t out;
    setcchar(&out, text, attributes, static_cast<short>(pair), nullptr);
    mvwadd_wch(stdscr, y, x, &out);
    return;
  }
  wattr_set(stdscr, attributes, static_cast<short>(pair), nullptr);
  chtype narrow = '?';
  if (ch >= 0x20 && ch < 0x7F) narrow = static_cast<chtype>(ch);
  for (const auto& glyph : kAcsGlyphs) {
    if (glyph.ch == ch) narrow = NCURSES_ACS(glyph.acs);
  }
  if (ch == U'√') narrow = 'x';  // a menu entry's check mark
  mvwaddch(stdscr, y, x, narrow);
  wattr_set(stdscr, A_NORMAL, 0, nullptr);
}

// True when the terminal shows the cell as a wide character over two cells.
bool NcursesBackend::DrawnWide(const std::optional<Cell>& cell) {
  return cell && CellWidth(cell->ch) == 2 && wcwidth(static_cast<wchar_t>(cell->ch)) == 2;
}

void NcursesBackend::WriteCell(int x, int y, const Cell& cell) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  auto& shown = shown_[static_cast<std::size_t>(y * width_ + x)];
  if (shown && *shown == cell) return;
  shown = cell;
  DrawCell(x, y, cell);
  dirty_ = true;
}

void NcursesBackend::SetCursor(int x, int y, bool visible) {
  if (x != cursorX_ || y != cursorY_ || visible != cursorVisible_) dirty_ = true;
  cursorX_ = x;
  cursorY_ = y;
  cursorVisible_ = visible;
}

void NcursesBackend::Flush() {
  if (!dirty_ || suspended_) return;
  const int cursorState = cursorVisible_ ? 1 : 0;
  if (cursorState != shownCursorState_) {
    curs_set(cursorState);
    shownCursorState_ = cursorState;
  }
  if (cursorVisible_ && cursorX_ >= 0 && cursorY_ >= 0 && cursorX_ < width_ && cursorY_ < height_) {
    wmove(stdscr, cursorY_, cursorX_);
  }
  wnoutrefresh(stdscr);
  doupdate();
  dirty_ = false;
}

bool NcursesBackend::SyncSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != LINES || size.ws_col != COLS)) {
    resize_term(size.ws_row, size.ws_col);
  }
  if (COLS == width_ && LINES == height_) return false;
  width_ = COLS;
  height_ = LINES;
  shown_.assign(static_cast<std::size_t>(width_ * height_), std::nullopt);
  clearok(curscr, TRUE);
  dirty_ = true;
  return true;
}

void NcursesBackend::Suspend() {
  if (suspended_) return;
  def_prog_mode();
  endwin();
  CursesOnScreen = false;
  suspended_ = true;
  // A Ctrl-Z in a child program stops the whole job, as in any shell.
  std::signal(SIGTSTP, SIG_DFL);
}

void NcursesBackend::Resume() {
  if (!suspended_) return;
  suspended_ = false;
  SetHandler(SIGTSTP, OnStopRequest);
  StopAsked = false;
  reset_prog_mode();
  CursesOnScreen = true;
  shownCursorState_ = -1;
  if (SyncSize()) {
    InputEvent resize;
    resize.kind = InputEvent::Kind::Resize;
    queued_.push_back(resize);
  }
  clearok(curscr, TRUE);
  dirty_ = true;
  Flush();
}

void NcursesBackend::StopForJobControl() {
  Suspend();
  raise(SIGTSTP);  // stops here until continued (not at all in an orphaned job)
  ResizeSeen = false;
  ContinueSeen = false;
  Resume();
}

// After a stop that was not ours (SIGSTOP) the shell has had the terminal
// and put it back in line mode: the program's modes, keypad and mouse
// reports and screen are set again, as after a stop of our own. The modes
// are not taken as they are now (no def_prog_mode), since they are the
// shell's.
void NcursesBackend::TakeTerminalBack() {
  endwin();
  CursesOnScreen = false;
  suspended_ = true;
  Resume();
}

bool NcursesBackend::TakeSignalEvent(InputEvent& event) {
  DrainWakePipe();
  if (HangupSeen) {
    event = {};
    event.kind = InputEvent::Kind::Hangup;
    return true;
  }
  if (!suspended_ && StopAsked.exchange(false)) StopForJobControl();
  // While a child program has the terminal its modes are the child's.
  if (ContinueSeen.exchange(false) && !suspended_) TakeTerminalBack();
  if (ResizeSeen.exchange(false)) {
    clearok(curscr, TRUE);
    dirty_ = true;
    if (SyncSize()) {
      event = {};
      event.kind = InputEvent::Kind::Resize;
      return true;
    }
    Flush();
  }
  return false;
}

bool NcursesBackend::ReadRaw(RawKey& key) {
  if (pushedBack_) {
    key = *pushedBack_;
    pushedBack_.reset();
    return true;
  }
  wtimeout(stdscr, 0);
  wint_t ch = 0;
  const int result = wget_wch(stdscr, &ch);
  if (result == ERR) return false;
  key.code = static_cast<int>(ch);
  key.functionKey = result == KEY_CODE_YES;
  return true;
}

bool NcursesBackend::ReadInput(InputEvent& event) {
  const auto& codes = NcursesCodes();
  RawKey raw;
  while (ReadRaw(raw)) {
    if (IsSuspendKey(raw)) {
      StopForJobControl();
      continue;
    }
    InputEvent translated;
    if (!raw.functionKey && raw.code == key::Escape) {
      RawKey next;
      if (!ReadRaw(next)) {
        translated = TranslateKey(codes, raw, false);
      } else if (!next.functionKey && next.code == key::Escape) {
        pushedBack_ = next;
        translated = TranslateKey(codes, raw, false);
      } else if (next.functionKey && next.code == codes.mouse) {
        pushedBack_ = next;
        translated = TranslateKey(codes, raw, false);
      } else if (!next.functionKey && next.code == '[') {
        // A sequence curses did not take whole (its bytes came apart): a
        // known key, or else dropped whole rather than typed into a text box.
        std::string bytes = "\033[";
        RawKey rest;
        while (ReadRaw(rest)) {
          if (rest.functionKey) {
            pushedBack_ = rest;
            break;
          }
          bytes += static_cast<char>(rest.code);
          if (IsSequenceEnd(rest)) break;
        }
        const auto known = FindKnownSequence(bytes);
        if (!known) continue;
        translated = KnownSequenceEvent(*known);
      } else {
        translated = TranslateKey(codes, next, true);
      }
    } else if (raw.functionKey && raw.code == codes.mouse) {
      // A press and its release read together may be one report or two
      // queued ones (curses hands those out newest first): all are taken.
      std::vector<MEVENT> reports;
      for (MEVENT mouse{}; reports.size() < kMouseReportsAtOnce && getmouse(&mouse) == OK;) reports.push_back(mouse);
      std::vector<InputEvent> events;
      for (auto report = reports.rbegin(); report != reports.rend(); ++report) {
        const auto some = TranslateMouse(codes, {report->x, report->y, static_cast<unsigned long>(report->bstate)});
        events.insert(events.end(), some.begin(), some.end());
      }
      if (events.empty()) continue;
      queued_.insert(queued_.end(), events.begin() + 1, events.end());
      translated = events.front();
    } else {
      translated = TranslateKey(codes, raw, false);
    }
    if (translated.kind == InputEvent::Kind::Resize && !SyncSize()) continue;
    if (translated.kind != InputEvent::Kind::None) {
      event = translated;
      return true;
    }
  }
  return false;
}

bool NcursesBackend::PollEvent(InputEvent& event, int timeoutMs) {
  const auto start = Clock::now();
  checkRate_.Checked(start);
  for (;;) {
    if (TakeSignalEvent(event)) return true;
    if (!queued_.empty()) {
      event = queued_.front();
      queued_.pop_front();
      return true;
    }
    if (!suspended_ && ReadInput(event)) return true;
    int wait = -1;
    if (timeoutMs >= 0) {
      const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
      if (elapsed.count() >= timeoutMs) return false;
      wait = timeoutMs - static_cast<int>(elapsed.count());
    }
    // While a child program has the terminal its input is not ours.
    pollfd fds[2] = {{WakeReadFd, POLLIN, 0}, {suspended_ ? -1 : STDIN_FILENO, POLLIN, 0}};
    if (poll(fds, 2, wait) < 0 && errno != EINTR) return false;
    if (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) HangupSeen = true;
  }
}

bool NcursesBackend::MaybePending() {
  return HangupSeen || ResizeSeen || StopAsked || ContinueSeen || pushedBack_ || !queued_.empty() ||
         checkRate_.Due(Clock::now());
}

// ---- TerminalSession ----

namespace {
bool SessionOpen = false;
SCREEN* CursesScreen = nullptr;

// Why the terminal type named by TERM cannot show the forms, or "" when it
// can: the forms need a known type that moves the cursor. Asked of terminfo
// before curses starts, so that a terminal that cannot work is left as it was.
std::string TerminalTypeFault() {
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "TERM is not set; set it to the terminal's type, such as xterm-256color";
  int status = 0;
  if (setupterm(term, STDOUT_FILENO, &status) != OK) return std::string("unknown terminal type ") + term;
  const bool movesCursor = HasCapability("cup");
  del_curterm(cur_term);
  if (!movesCursor)
    return std::string("the terminal type ") + term +
           " cannot move the cursor; run Kestrum in a terminal such as xterm-256color or the Linux console";
  return "";
}
}  // namespace

TerminalSession::TerminalSession() {
  if (SessionOpen) {
    error_ = "the terminal is already in use";
    return;
  }
  error_ = TerminalTypeFault();
  if (!error_.empty()) return;
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error_ = "not a terminal";
    return;
  }
  const bool utf8 = SetCharacterLocale();
  HaveSavedModes = tcgetattr(STDIN_FILENO, &SavedModes) == 0;
  OpenWakePipe();
  // Before curses starts, so that it leaves these signals to us.
  InstallHandlers();
  set_escdelay(kEscDelayMs);
  CursesScreen = newterm(nullptr, stdout, stdin);
  if (CursesScreen == nullptr) {
    RemoveHandlers();
    CloseWakePipe();
    error_ = std::string("unknown terminal type ") + std::getenv("TERM");
    return;
  }
  SessionOpen = true;
  set_term(CursesScreen);
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  int colours = 8;
  if (has_colors()) {
    start_color();
    colours = COLORS >= 256 ? 256 : COLORS >= 16 ? 16 : 8;
  }
  mousemask(BUTTON1_PRESSED | BUTTON1_RELEASED | BUTTON2_PRESSED | BUTTON2_RELEASED | BUTTON3_PRESSED |
                BUTTON3_RELEASED | BUTTON4_PRESSED | BUTTON5_PRESSED | BUTTON_SHIFT | BUTTON_CTRL | BUTTON_ALT,
            nullptr);
  mouseinterval(0);
  LearnTerminalKeys();
  PrepareRestoreText();
  static const bool atExitRegistered = std::atexit(RestoreAtExit) == 0;
  (void)atExitRegistered;
  CursesOnScreen = true;
  backend_ = std::make_unique<NcursesBackend>(colours, utf8);
  previous_ = SetBackend(backend_.get());
}

TerminalSession::~TerminalSession() {
  if (!backend_) return;
  SetBackend(previous_);
  if (CursesOnScreen.exchange(false)) endwin();
  backend_.reset();
  delscreen(CursesScreen);
  CursesScreen = nullptr;
  if (HaveSavedModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &SavedModes);
  RemoveHandlers();
  CloseWakePipe();
  HangupSeen = false;
  ResizeSeen = false;
  StopAsked = false;
  ContinueSeen = false;
  SessionOpen = false;
}

}  // namespace tk
