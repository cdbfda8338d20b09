// The toolkit on a real terminal: the demo program in tmux, started from an
// interactive shell so that what the terminal looks like afterwards can be
// checked.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/tmux_session.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrum_e2e::TmuxSession;

const std::string kDemo = KESTRUM_BINARY_DIR "/tests/e2e/toolkit_demo";
// Saves the terminal's modes, runs the demo, then says how it ended and
// whether the modes are back as they were.
const std::string kRunDemo = "stty -g > modes.before; " + kDemo +
                             "; echo \"demo status $?\"; "
                             "test \"$(stty -g)\" = \"$(cat modes.before)\" && echo MODES-RESTORED";

class ToolkitEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::ofstream(dir_ + "/alpha.txt") << "a";
    std::ofstream(dir_ + "/beta.dat") << "b";
  }

  // A shell in the working directory, with the demo started from it.
  std::unique_ptr<TmuxSession> StartDemo(const std::string& commandLine = kRunDemo,
                                         const std::string& term = TmuxSession::DefaultTerm()) {
    auto tmux = std::make_unique<TmuxSession>(TmuxSession::Shell(),
                                              TmuxSession::Options{.workingDirectory = dir_, .term = term});
    EXPECT_TRUE(tmux->Started());
    EXPECT_TRUE(tmux->WaitFor(TmuxSession::kPromptShown)) << tmux->Screen();
    tmux->Type(commandLine);
    tmux->SendKeys({"Enter"});
    EXPECT_TRUE(tmux->WaitFor("Toolkit Demo")) << tmux->Screen();
    return tmux;
  }

  // The shell is back: its prompt on the last line, the demo's screen gone.
  static void ExpectShellBack(const TmuxSession& tmux) {
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
      const auto lines = tmux.Lines();
      return !lines.empty() && lines.back() == TmuxSession::kPromptShown;
    })) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("Toolkit Demo"), std::string::npos) << tmux.Screen();
  }

  const testing_support::ScopedTempDir temp_;
  const std::string dir_ = temp_.path().string();
};

TEST_F(ToolkitEndToEnd, FormKeysMessageBoxAndARestoredTerminal) {
  auto tmux = StartDemo();
  EXPECT_TRUE(tmux->WaitFor("alpha.txt")) << tmux->Screen();
  EXPECT_EQ(tmux->Screen().find("beta.dat"), std::string::npos) << tmux->Screen();

  tmux->Type("Ann");
  tmux->SendKeys({"M-l", "M-m"});
  ASSERT_TRUE(tmux->WaitFor("Hello, Ann!")) << tmux->Screen();
  ASSERT_TRUE(tmux->WaitFor("Greeting")) << tmux->Screen();
  // Ctrl-C is Esc: it closes the box and leaves the program running.
  tmux->SendKeys({"C-c"});
  ASSERT_TRUE(tmux->WaitFor("Said: Hello, Ann!")) << tmux->Screen();
  EXPECT_EQ(tmux->Screen().find("Greeting"), std::string::npos) << tmux->Screen();

  tmux->SendKeys({"M-x"});
  ASSERT_TRUE(tmux->WaitFor("demo status 0")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitFor("MODES-RESTORED")) << tmux->Screen();
  ExpectShellBack(*tmux);
}

TEST_F(ToolkitEndToEnd, WindowKeysReachTheToolkitThroughTheTerminal) {
  auto tmux = StartDemo();
  auto titleOnRow = [&](std::size_t row) {
    return TmuxSession::WaitUntil([&] {
      const auto lines = tmux->Lines();
      return lines.size() > row && lines[row].find("Toolkit Demo") != std::string::npos;
    });
  };
  tmux->SendKeys({"C-F10"});
  EXPECT_TRUE(titleOnRow(0)) << tmux->Screen();  // maximized
  tmux->SendKeys({"C-F10"});
  EXPECT_TRUE(titleOnRow(2)) << tmux->Screen();  // restored
  tmux->SendKeys({"M-Space"});
  EXPECT_TRUE(tmux->WaitFor("Maximize")) << tmux->Screen();  // the window menu
  tmux->SendKeys({"C-c"});
  EXPECT_TRUE(tmux->WaitForGone("Maximize")) << tmux->Screen();
  tmux->SendKeys({"F6"});
  tmux->Type("memo");
  tmux->SendKeys({"S-F6"});
  tmux->Type("Bob");
  ASSERT_TRUE(tmux->WaitFor("Bob")) << tmux->Screen();
  const auto lines = tmux->Lines();
  ASSERT_GT(lines.size(), 21u) << tmux->Screen();
  EXPECT_NE(lines[21].find("memo"), std::string::npos) << tmux->Screen();  // in the Notes window
  EXPECT_NE(lines[4].find("Bob"), std::string::npos) << tmux->Screen();    // in the demo's name box
  tmux->SendKeys({"M-x"});
  EXPECT_TRUE(tmux->WaitFor("demo status 0")) << tmux->Screen();
}

// Whatever TERM says, each form of Home and End that terminals send moves
// in a text box.
TEST_F(ToolkitEndToEnd, HomeAndEndInEveryFormTerminalsSend) {
  for (const std::string term : {"xterm-256color", "screen-256color"}) {
    auto tmux = StartDemo(kRunDemo, term);
    tmux->Type("Bob");
    ASSERT_TRUE(tmux->WaitFor("Bob")) << term << "\n" << tmux->Screen();
    std::string expected = "Bob";
    const std::pair<std::string, std::string> forms[] = {
        {"\033[1~", "\033[4~"}, {"\033OH", "\033OF"}, {"\033[H", "\033[F"}, {"\033[7~", "\033[8~"}};
    for (const auto& [home, end] : forms) {
      tmux->Type(home);
      tmux->Type("<");
      tmux->Type(end);
      tmux->Type(">");
      expected = "<" + expected + ">";
      EXPECT_TRUE(tmux->WaitFor(expected)) << term << " " << home.substr(1) << "\n" << tmux->Screen();
    }
    tmux->SendKeys({"M-x"});
    EXPECT_TRUE(tmux->WaitFor("demo status 0")) << tmux->Screen();
  }
}

// A press and its release in one write (as over ssh) are a click, in
// either mouse protocol.
TEST_F(ToolkitEndToEnd, PressAndReleaseInOneWriteClick) {
  for (const std::string term : {"xterm-256color", "screen-256color"}) {
    auto tmux = StartDemo(kRunDemo, term);
    const auto lines = tmux->Lines();
    auto row =
        std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find("Message") != l.npos; });
    ASSERT_NE(row, lines.end()) << tmux->Screen();
    tmux->Click(static_cast<int>(row->find("Message")), static_cast<int>(row - lines.begin()), true);
    EXPECT_TRUE(tmux->WaitFor("Greeting")) << term << "\n" << tmux->Screen();
    tmux->SendKeys({"Enter"});
    tmux->SendKeys({"M-x"});
    EXPECT_TRUE(tmux->WaitFor("demo status 0")) << tmux->Screen();
  }
}

TEST_F(ToolkitEndToEnd, SmallTerminalGetsAMessageUntilItGrows) {
  TmuxSession tmux({kDemo}, {.workingDirectory = dir_, .width = 60, .height = 20});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("80 columns and 24 rows.")) << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Toolkit Demo"), std::string::npos) << tmux.Screen();
  tmux.Resize(80, 25);
  EXPECT_TRUE(tmux.WaitFor("Toolkit Demo")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitForGone("80 columns and 24 rows.")) << tmux.Screen();
}

TEST_F(ToolkitEndToEnd, TerminateSignalEndsTheProgramAndRestoresTheTerminal) {
  auto tmux = StartDemo();
  const int demo = tmux->ChildPid();
  ASSERT_GT(demo, 0);
  ASSERT_EQ(kill(demo, SIGTERM), 0);
  ASSERT_TRUE(tmux->WaitFor("demo status 1")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitFor("MODES-RESTORED")) << tmux->Screen();
  ExpectShellBack(*tmux);
}

TEST_F(ToolkitEndToEnd, CrashRestoresTheScreen) {
  auto tmux = StartDemo();
  tmux->SendKeys({"M-a"});
  ASSERT_TRUE(tmux->WaitFor("demo status 134")) << tmux->Screen();
  ExpectShellBack(*tmux);
}

TEST_F(ToolkitEndToEnd, ChildProgramGetsThePlainTerminalAndCtrlCEndsOnlyIt) {
  auto tmux = StartDemo();
  tmux->SendKeys({"M-r"});
  ASSERT_TRUE(tmux->WaitFor("child ran")) << tmux->Screen();
  EXPECT_EQ(tmux->Screen().find("Toolkit Demo"), std::string::npos) << tmux->Screen();
  tmux->Type("fine");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitFor("Child ended with 0")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitFor("alpha.txt")) << tmux->Screen();

  tmux->SendKeys({"M-r"});
  ASSERT_TRUE(tmux->WaitForGone("Toolkit Demo")) << tmux->Screen();
  tmux->SendKeys({"C-c"});
  ASSERT_TRUE(tmux->WaitFor("Toolkit Demo")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitForGone("Child ended with 0")) << tmux->Screen();
  tmux->SendKeys({"M-x"});
  ASSERT_TRUE(tmux->WaitFor("demo status 0")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitFor("MODES-RESTORED")) << tmux->Screen();
}

TEST_F(ToolkitEndToEnd, CtrlZStopsAndFgRedraws) {
  auto tmux = StartDemo("stty -g > modes.before; " + kDemo);
  tmux->SendKeys({"C-z"});
  ASSERT_TRUE(tmux->WaitFor("Stopped")) << tmux->Screen();
  ExpectShellBack(*tmux);
  tmux->Type("fg");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitFor("Toolkit Demo")) << tmux->Screen();
  EXPECT_TRUE(tmux->WaitFor("alpha.txt")) << tmux->Screen();
  tmux->SendKeys({"M-x"});
  ExpectShellBack(*tmux);
}

// A stop from outside (kill -STOP, which cannot be caught) leaves the shell
// with the terminal, and it sets line mode back; after fg (also after a
// kill -CONT first, which continues the program in the background) the
// program must be in its own mode again: keys act at once, Esc works.
TEST_F(ToolkitEndToEnd, OutsideStopThenContinueGivesTheProgramItsModeBack) {
  for (const bool continuedFirst : {false, true}) {
    SCOPED_TRACE(continuedFirst ? "kill -CONT, then fg" : "fg");
    // The shell drops the rest of a command line whose program was stopped.
    auto tmux = StartDemo("stty -g > modes.before; " + kDemo);
    const int demo = tmux->ChildPid();
    ASSERT_GT(demo, 0);
    ASSERT_EQ(kill(demo, SIGSTOP), 0);
    ASSERT_TRUE(tmux->WaitFor("Stopped")) << tmux->Screen();
    ASSERT_TRUE(tmux->WaitFor(TmuxSession::kPromptShown)) << tmux->Screen();
    if (continuedFirst) {
      ASSERT_EQ(kill(demo, SIGCONT), 0);
    }
    tmux->Type("fg");
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForGone("Stopped")) << tmux->Screen();
    ASSERT_TRUE(tmux->WaitFor("alpha.txt")) << tmux->Screen();
    tmux->Type("Ann");
    tmux->SendKeys({"M-m"});
    ASSERT_TRUE(tmux->WaitFor("Hello, Ann.")) << tmux->Screen();
    tmux->SendKeys({"Escape"});
    ASSERT_TRUE(tmux->WaitFor("Said: Hello, Ann.")) << tmux->Screen();
    tmux->SendKeys({"M-x"});
    ExpectShellBack(*tmux);
    tmux->Type("test \"$(stty -g)\" = \"$(cat modes.before)\" && echo MODES-RESTORED");
    tmux->SendKeys({"Enter"});
    EXPECT_TRUE(TmuxSession::WaitUntil([&] {
      const auto lines = tmux->Lines();
      return std::find(lines.begin(), lines.end(), "MODES-RESTORED") != lines.end();
    })) << tmux->Screen();
  }
}

}  // namespace
