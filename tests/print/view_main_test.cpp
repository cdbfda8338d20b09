// The viewer program itself, run as the program runs it: in a terminal of
// its own (a pseudo-terminal), left with q.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Has to be an absolute path, since some tests change the directory in the child before they
// execute it.
const std::string Viewer = KESTRUM_BINARY_DIR "/src/print/view.exe";

// A safety net so a broken viewer fails the test instead of hanging it.
constexpr int GiveUpMs = 20000;

struct PtyRun {
  std::string output;
  // The raw value from waitpid, so WIFEXITED must be checked before WEXITSTATUS means anything.
  int status = -1;
};

// Runs view.exe on file in a 10-row terminal with PATH set to path (and
// LESS to less, when given); once the output holds waitFor, types keys; then
// reads until the viewer ends.
PtyRun RunViewerInPty(const std::string& file, const std::string& path, const std::string& waitFor,
                      const std::string& keys, const char* less = nullptr) {
  PtyRun run;
  winsize size{};
  size.ws_row = 10;
  size.ws_col = 80;
  int master = -1;
  // The child gets the new terminal as its standard input, output and error, with the size already
  // set when the viewer starts.
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    setenv("PATH", path.c_str(), 1);
    setenv("TERM", "xterm", 1);
    if (less != nullptr) {
      setenv("LESS", less, 1);
    } else {
      // The LESS and PAGER of whoever runs the tests would otherwise change which pager starts and
      // how it behaves.
      unsetenv("LESS");
    }
    unsetenv("PAGER");
    execl(Viewer.c_str(), "view.exe", file.c_str(), static_cast<char*>(nullptr));
    // _exit and not exit: the child is a copy of the test program and must not run its exit
    // handlers or flush its buffered output a second time.
    _exit(127);
  }
  // The search below covers all output so far, so once waitFor has appeared it would match after
  // every read; the flag keeps the keys from being typed again.
  bool typed = false;
  for (;;) {
    pollfd fd{master, POLLIN, 0};
    // The time limit starts anew with each poll, so it bounds the silence between two outputs and
    // not the whole run. A killed viewer fails the WIFEXITED check in the tests.
    if (poll(&fd, 1, GiveUpMs) <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    char buffer[4096];
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;  // EIO: the viewer has ended and closed the terminal
    run.output.append(buffer, static_cast<std::size_t>(n));
    // Searched in the collected output and not in the buffer, because a read can end in the middle
    // of the text.
    if (!typed && run.output.find(waitFor) != std::string::npos) {
      typed = true;
      if (write(master, keys.data(), keys.size()) < 0) break;
    }
  }
  waitpid(pid, &run.status, 0);
  close(master);
  return run;
}

// Numbers start at 101 so that they all have three digits for the counts used here; with "row 1" a
// search would also find "row 10".
std::string Rows(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "row " + std::to_string(100 + i) + "\r\n";
  return text;
}

TEST(ViewerProgramTest, OwnPagerShowsPagesAndLeavesWithQ) {
  ScopedTempDir dir;
  WriteFileBytes(dir / "long.txt", Rows(60));
  // No pager can be found on this PATH, so the viewer pages by itself. Ten rows less one for the
  // prompt leave nine lines: rows 101 to 109, then 110 to 118 after Space. Both keys are sent at
  // once, and q takes effect at the second prompt.
  const auto run = RunViewerInPty(dir / "long.txt", "/nonexistent", "--More--", " q");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
  EXPECT_NE(run.output.find("row 109"), std::string::npos);  // first page
  EXPECT_NE(run.output.find("row 118"), std::string::npos);  // second page after Space
  EXPECT_EQ(run.output.find("row 119"), std::string::npos);  // q stopped it
}

TEST(ViewerProgramTest, SystemPagerLeavesWithQ) {
  if (access("/usr/bin/less", X_OK) != 0 && access("/bin/less", X_OK) != 0) GTEST_SKIP() << "no less";
  ScopedTempDir dir;
  WriteFileBytes(dir / "short.txt", Rows(3));
  // Row 103 is the last one, so q is typed only when the whole file has been shown.
  const auto run = RunViewerInPty(dir / "short.txt", "/usr/bin:/bin", "row 103", "q");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(WEXITSTATUS(run.status), 0);
}

TEST(ViewerProgramTest, SystemPagerSendsNoEscapeSequenceWhateverTheUsersLess) {
  if (access("/usr/bin/less", X_OK) != 0 && access("/bin/less", X_OK) != 0) GTEST_SKIP() << "no less";
  ScopedTempDir dir;
  // A title change and a colour: either would reach the terminal raw.
  WriteFileBytes(dir / "bill.txt", "\x1b]0;OWNED\x07title\r\n\x1b[31mred\r\nend of file\r\n");
  // In less, -r and its long form pass all control characters through raw, and -R passes colour
  // sequences.
  for (const char* less : {"-r", "-R", "--raw-control-chars -X"}) {
    SCOPED_TRACE(less);
    const auto run = RunViewerInPty(dir / "bill.txt", "/usr/bin:/bin", "end of file", "q", less);
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    // less draws the screen with escape sequences of its own, so the checks look for the two from
    // the file and not for any ESC byte.
    EXPECT_EQ(run.output.find("\x1b]0;OWNED"), std::string::npos);
    EXPECT_EQ(run.output.find("\x1b[31m"), std::string::npos);
    EXPECT_NE(run.output.find("red"), std::string::npos);
  }
}

TEST(ViewerProgramTest, WithoutLessItPagesItselfRatherThanThroughMore) {
  if (access("/usr/bin/more", X_OK) != 0 && access("/bin/more", X_OK) != 0) GTEST_SKIP() << "no more";
  ScopedTempDir dir;
  const std::string bin = dir / "bin";
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  const char* more = access("/usr/bin/more", X_OK) == 0 ? "/usr/bin/more" : "/bin/more";
  // The directory holds more and nothing else, so less cannot be found while more could be.
  ASSERT_EQ(symlink(more, (bin + "/more").c_str()), 0);
  WriteFileBytes(dir / "bill.txt", "\x1b]0;OWNED\x07title\r\n" + Rows(20));
  // Waiting for "(Space" as well tells the viewer's own prompt from that of more, which also
  // starts with --More--.
  const auto run = RunViewerInPty(dir / "bill.txt", bin, "--More-- (Space", "q");
  ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
  EXPECT_EQ(run.output.find("\x1b]0;OWNED"), std::string::npos);
  // A control byte is shown as ^ and the character 0x40 above it: 0x1b becomes ^[ and 0x07 becomes
  // ^G.
  EXPECT_NE(run.output.find("^[]0;OWNED^Gtitle"), std::string::npos);
}

TEST(ViewerProgramTest, OwnPagerOutsideATerminalCopiesTheLinesSafely) {
  ScopedTempDir dir;
  struct Case {
    const char* name;
    std::string file;
    std::string shown;
  };
  // In the row with control bytes, the text before the tab is nine columns wide once ESC is shown
  // as ^[, so the tab becomes seven blanks, up to column 16. Tab stops thus follow what is shown,
  // not the bytes of the file.
  const std::vector<Case> cases = {
      {"CR LF lines", "one\r\ntwo\r\n", "one\ntwo\n"},
      {"LF-only lines", "one\ntwo\n", "one\ntwo\n"},
      {"control bytes cannot reach the terminal", "red\x1b[31m\ttab\r\n", "red^[[31m       tab\n"},
      {"a name that looks like an option", "text\r\n", "text\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row uses this name, and the child passes it without a directory, so the viewer always
    // gets an argument that begins with a dash.
    const std::string file = dir / (std::string("-") + "f.txt");
    WriteFileBytes(file, c.file);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      setenv("PATH", "/nonexistent", 1);
      unsetenv("PAGER");
      execl(Viewer.c_str(), "view.exe", "-f.txt", static_cast<char*>(nullptr));
      _exit(127);
    }
    // read reports the end only when no write end is open any more; with this copy left open the
    // loop below would never finish.
    close(out[1]);
    std::string shown;
    char buffer[256];
    // Read to the end before waitpid: a viewer that filled the pipe would block, and waiting for
    // it first would hang both.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) shown.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// $PAGER comes first, split into words without a shell, the name last;
// without a usable one, less. Stand-ins note the arguments they get; a
// pager other than less gets a copy with the control bytes in caret form,
// whose bytes its stand-in notes in braces instead of its name.
TEST(ViewerProgramTest, PagerOfTheEnvironmentComesBeforeLess) {
  ScopedTempDir dir;
  std::filesystem::create_directory(dir / "bin");
  WriteFileBytes(dir / "bin/less", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > args.txt\n");
  WriteFileBytes(dir / "bin/pager",
                 "#!/bin/sh\nfor a in \"$@\"; do last=$a; done\n"
                 "while [ $# -gt 1 ]; do printf '[%s]' \"$1\"; shift; done > args.txt\n"
                 "printf '{' >> args.txt; /bin/cat \"$last\" >> args.txt; printf '}' >> args.txt\n");
  for (const char* name : {"bin/pager", "bin/less"}) chmod((dir / name).c_str(), 0755);
  WriteFileBytes(dir / "plan.txt", "text\r\n");
  WriteFileBytes(dir / "-f.txt", "text\r\n");
  WriteFileBytes(dir / "bill.txt", "\x1b]0;OWNED\x07title\r\n\x1b[31mred\tend\r\n");
  const struct {
    const char* pager;  // nullptr: unset
    const char* file;
    std::string args;
  } cases[] = {
      {"pager -a 'b c' $HOME", "plan.txt", "[-a]['b][c'][$HOME]{text\n}"},
      {"  pager\t-x  ", "plan.txt", "[-x]{text\n}"},
      {"pager", "-f.txt", "{text\n}"},
      {"pager", "bill.txt", "{^[]0;OWNED^Gtitle\n^[[31mred       end\n}"},
      // less shows control bytes as ^X whatever the words before say.
      {"less -R", "plan.txt", "[-+F][-+E][-R][-+r][-+R][plan.txt]"},
      {"missing-pager", "plan.txt", "[-+F][-+E][-+r][-+R][plan.txt]"},
      {"   ", "plan.txt", "[-+F][-+E][-+r][-+R][plan.txt]"},
      {nullptr, "-f.txt", "[-+F][-+E][-+r][-+R][./-f.txt]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pager != nullptr ? c.pager : "unset");
    std::filesystem::remove(dir / "args.txt");
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(dir.path().c_str()) != 0) _exit(126);
      setenv("PATH", (dir / "bin").c_str(), 1);
      if (c.pager != nullptr) setenv("PAGER", c.pager, 1);
      else unsetenv("PAGER");
      execl(Viewer.c_str(), "view.exe", c.file, static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(testing_support::ReadFileBytes(dir / "args.txt"), c.args);
  }
}

}  // namespace
