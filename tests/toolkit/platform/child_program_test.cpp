#include "toolkit/platform/child_program.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "support/scoped_temp_dir.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

TEST(ChildProgramTest, ReportsHowTheProgramEnded) {
  ScopedTempDir dir;
  const std::string notExecutable = dir / "plain.txt";
  testing_support::WriteFileBytes(notExecutable, "text\n");
  struct Case {
    std::vector<std::string> argv;
    ChildProgramResult expected;
  };
  const std::vector<Case> cases = {
      {{"true"}, {true, 0, 0, 0}},
      {{"/bin/sh", "-c", "exit 3"}, {true, 0, 3, 0}},
      {{"/bin/sh", "-c", "kill -TERM $$"}, {true, 0, -1, SIGTERM}},
      // ENOENT, or EACCES when a directory on PATH cannot be searched.
      {{"no-such-program-kestrum"}, {false, -1, -1, 0}},
      {{"/no/such/program"}, {false, ENOENT, -1, 0}},
      {{notExecutable}, {false, EACCES, -1, 0}},
      {{}, {false, ENOENT, -1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argv.empty() ? "(empty)" : c.argv.front());
    const auto result = RunChildProgram(c.argv);
    EXPECT_EQ(result.started, c.expected.started);
    if (c.expected.startErrno == -1) {
      EXPECT_NE(result.startErrno, 0);
    } else {
      EXPECT_EQ(result.startErrno, c.expected.startErrno);
    }
    EXPECT_EQ(result.exitCode, c.expected.exitCode);
    EXPECT_EQ(result.signal, c.expected.signal);
  }
}

TEST(ChildProgramTest, ArgumentsArePassedUnchangedWithoutAShell) {
  ScopedTempDir dir;
  const std::string out = dir / "out.txt";
  const std::string odd = "a b; touch " + (dir / "hacked") + " $(x) \"q\" *";
  const auto result = RunChildProgram({"/bin/sh", "-c", "printf '[%s]' \"$@\" > \"$0\"", out, odd, ""});
  EXPECT_TRUE(result.started);
  EXPECT_EQ(ReadFileBytes(out), "[" + odd + "][]");
  EXPECT_FALSE(std::filesystem::exists(dir / "hacked"));
}

// What the program's own handlers would do with SIGTERM and SIGHUP: note
// them. The actions before come back at the end.
class NotedEndSignals {
 public:
  NotedEndSignals() {
    Noted = 0;
    struct sigaction note {};
    note.sa_handler = [](int signal) { Noted = signal; };
    sigemptyset(&note.sa_mask);
    note.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &note, &savedTerm_);
    sigaction(SIGHUP, &note, &savedHup_);
  }
  ~NotedEndSignals() {
    sigaction(SIGTERM, &savedTerm_, nullptr);
    sigaction(SIGHUP, &savedHup_, nullptr);
  }
  NotedEndSignals(const NotedEndSignals&) = delete;
  NotedEndSignals& operator=(const NotedEndSignals&) = delete;
  static inline volatile std::sig_atomic_t Noted = 0;

 private:
  struct sigaction savedTerm_ {};
  struct sigaction savedHup_ {};
};

// Ended: no such process, or one that only waits to be reaped (by whoever
// reaps orphans here, which may take its time).
bool Gone(pid_t pid) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    if (kill(pid, 0) != 0) return errno == ESRCH;
    const std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close != std::string::npos && stat.compare(close, 3, ") Z") == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// SIGTERM or SIGHUP to the waiting program (here sent by the child itself)
// ends the child and what it started, at once; the program's handler gets
// the signal after the child has ended. A child that takes no notice is
// killed after the grace time.
TEST(ChildProgramTest, EndSignalsAreForwardedToTheChildsGroup) {
  ScopedTempDir dir;
  const std::string pidFile = dir / "grandchild.pid";
  struct Case {
    int signal;
    std::string script;
    int endedBy;
  };
  const std::vector<Case> cases = {
      {SIGTERM, "sleep 30 & echo $! > \"$0\"; kill -TERM $PPID; wait", SIGTERM},
      {SIGHUP, "sleep 30 & echo $! > \"$0\"; kill -HUP $PPID; wait", SIGHUP},
      {SIGTERM, "trap '' TERM; sleep 30 & echo $! > \"$0\"; kill -TERM $PPID; wait", SIGKILL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    const NotedEndSignals handlers;
    const auto start = std::chrono::steady_clock::now();
    const auto result = RunChildProgram({"/bin/sh", "-c", c.script, pidFile});
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.signal, c.endedBy);
    EXPECT_EQ(NotedEndSignals::Noted, c.signal);
    const pid_t grandchild = std::stoi(ReadFileBytes(pidFile));
    EXPECT_TRUE(Gone(grandchild));
  }
}

}  // namespace
