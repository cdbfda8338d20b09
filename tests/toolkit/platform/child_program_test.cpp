#include "toolkit/platform/child_program.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <string>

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

}  // namespace
