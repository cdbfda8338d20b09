// view.exe: pages one text file in the terminal.
//
// Kestrum starts it with the file name as its one argument, without a shell.
// It hands the file to the user's pager ($PAGER, split into words, the name
// as its last argument), else to less, each without a shell, and when
// neither can be started it pages the file itself: Space shows the next
// page, Enter the next line, q leaves. less, and the viewer's own paging,
// show control bytes of the file as ^X, never sent to the terminal; any
// other pager (more, cat), which would pass them, gets a copy of the file
// with them in that form.
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/terminal_safe_text.h"
#include "core/text_line_reader.h"

namespace {

bool IsLess(std::string_view program) {
  const auto slash = program.rfind('/');
  return (slash == std::string_view::npos ? program : program.substr(slash + 1)) == "less";
}

// The line as the terminal should show it: tabs expanded, the rest in caret
// form, so the file cannot send commands to the terminal.
std::string Printable(std::string_view line) {
  std::string out;
  for (std::size_t tab; (tab = line.find('\t')) != std::string_view::npos; line.remove_prefix(tab + 1)) {
    out += TerminalSafeText(line.substr(0, tab));
    out.append(8 - out.size() % 8, ' ');
  }
  return out + TerminalSafeText(line);
}

bool WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// A copy of the file as the terminal should show it, for a pager that is
// not less: its lines made Printable. The copy is unlinked at once, so
// nothing is left behind whatever ends the pager, which opens it by the
// name of its descriptor (kept open across exec). Empty when it cannot be
// made.
std::string PrintableCopy(const char* name) {
  TextLineReader lines;
  if (lines.Open(name) != 0) return {};
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/view.exe-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  unlink(pattern.c_str());
  constexpr std::size_t Chunk = std::size_t{64} << 10U;
  std::string out;
  bool written = true;
  while (written && !lines.AtEnd()) {
    out += Printable(lines.ReadLine());
    out += '\n';
    if (out.size() >= Chunk) {
      written = WriteAll(fd, out);
      out.clear();
    }
  }
  if (!written || lines.Failed() || !WriteAll(fd, out) || lseek(fd, 0, SEEK_SET) != 0) {
    close(fd);
    return {};
  }
  return "/dev/fd/" + std::to_string(fd);
}

// Runs the pager: its words (the program first), then the file's name as
// the last argument. Returns only when it cannot be started.
void TryPager(std::vector<std::string> words, const char* name) {
  if (words.empty()) return;
  std::string copy;
  if (!IsLess(words.front())) {
    // Only less is known to show control bytes safely whatever its options.
    copy = PrintableCopy(name);
    if (copy.empty()) return;
    name = copy.c_str();
  } else {
    // Always wait for q, even for a file that fits on one screen, whatever
    // the user's LESS holds: callers rely on q to leave the viewer.
    words.insert(words.begin() + 1, {"-+F", "-+E"});
    // Control bytes as ^X, never raw (-r) nor as colour sequences (-R),
    // which would let the file command the terminal: last, so that neither
    // LESS, a lesskey file nor the words of $PAGER can turn them on.
    words.insert(words.end(), {"-+r", "-+R"});
  }
  // A name that begins with "-" is still a name, for any pager.
  words.push_back(name[0] == '-' ? std::string("./") + name : std::string(name));
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  execvp(args[0], args.data());
}

// $PAGER as words split at blanks and tabs; it is run without a shell, so
// quotes and $ mean nothing in it. Empty when unset or blank.
std::vector<std::string> PagerWords(const char* pager) {
  std::vector<std::string> words;
  if (pager == nullptr) return words;
  std::string word;
  for (const char* c = pager;; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\0') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
      if (*c == '\0') break;
    } else {
      word += *c;
    }
  }
  return words;
}

// The terminal's settings before the keys were switched to one at a time;
// restored at exit and on a fatal signal.
termios SavedTerminal;
bool TerminalChanged = false;

void RestoreTerminal() {
  if (TerminalChanged) tcsetattr(STDIN_FILENO, TCSANOW, &SavedTerminal);
}

extern "C" void LeaveOnSignal(int sig) {
  RestoreTerminal();
  signal(sig, SIG_DFL);
  raise(sig);
}

void KeysOneAtATime() {
  if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &SavedTerminal) != 0) return;
  termios raw = SavedTerminal;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
  TerminalChanged = true;
  std::atexit(RestoreTerminal);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) signal(sig, LeaveOnSignal);
}

// A key from the user; 'q' at the end of input.
char ReadKey() {
  char key = 0;
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &key, 1);
    if (n == 1) return key;
    if (n < 0 && errno == EINTR) continue;
    return 'q';
  }
}

int TerminalRows() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 1) return size.ws_row;
  return 24;
}

void WriteOut(std::string_view text) { WriteAll(STDOUT_FILENO, text); }

// Asks for the next step; true to go on. lines is set to how many lines to
// show next.
bool Prompt(std::string_view text, int page, int& lines) {
  WriteOut(text);
  const char key = ReadKey();
  WriteOut("\r" + std::string(text.size(), ' ') + "\r");
  if (key == 'q' || key == 'Q') return false;
  lines = key == '\n' || key == '\r' ? 1 : page;
  return true;
}

int PageItself(const char* name) {
  TextLineReader lines;
  if (const int err = lines.Open(name); err != 0) {
    std::fprintf(stderr, "view.exe: %s: %s\n", Printable(name).c_str(), std::strerror(err));
    return 1;
  }
  const bool paged = isatty(STDOUT_FILENO);
  if (paged) KeysOneAtATime();
  const int page = TerminalRows() - 1;
  int left = page;
  while (!lines.AtEnd()) {
    const std::string shown = Printable(lines.ReadLine()) + "\n";
    if (paged && left == 0 && !Prompt("--More-- (Space: next page, Enter: next line, q: quit)", page, left)) return 0;
    WriteOut(shown);
    --left;
  }
  if (lines.Failed()) {
    std::fprintf(stderr, "view.exe: %s: %s\n", Printable(name).c_str(), std::strerror(lines.ErrorNumber()));
    return 1;
  }
  if (paged) {
    int ignored = 0;
    Prompt("--End-- (q: quit)", page, ignored);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: view.exe FILE\n");
    return 2;
  }
  // The viewer shows the file's own bytes: no input preprocessor, and none of
  // the pager's commands that run other programs or open other files.
  unsetenv("LESSOPEN");
  unsetenv("LESSCLOSE");
  setenv("LESSSECURE", "1", 1);
  TryPager(PagerWords(std::getenv("PAGER")), argv[1]);
  TryPager({"less"}, argv[1]);
  return PageItself(argv[1]);
}
