// kestrum as a user meets it: started from a shell in an empty directory,
// used with the keyboard, ended through Exit; afterwards the settings file
// holds what was changed and the terminal is as it was.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "e2e/tmux_session.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrum_e2e::TmuxSession;

const std::string kKestrum = KESTRUM_BINARY_DIR "/src/core/kestrum";

using testing_support::ReadFileBytes;

class MainWindowEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  // A shell command line that runs kestrum, then says its status and
  // whether the terminal modes are as before (saved outside the directory
  // under test).
  std::string RunKestrumAndCheckTheModes() const {
    const std::string modes = "../" + fs::path(dir_).filename().string() + ".modes";
    return "stty -g > " + modes + "; " + kKestrum + "; echo \"kestrum status $?\"; test \"$(stty -g)\" = \"$(cat " +
           modes + ")\" && echo MODES-RESTORED";
  }
  const testing_support::ScopedTempDir temp_;
  const std::string dir_ = temp_.path().string();
};

TEST_F(MainWindowEndToEnd, StartUseAndExitSavingTheSettings) {
  // The settings go to the user's config folder; the folder started in gets none.
  const std::string ini = dir_ + "/config/kestrum/kestrum.ini";
  fs::create_directory(dir_ + "/work");
  TmuxSession tmux(TmuxSession::Shell(),
                   {.workingDirectory = dir_ + "/work", .environment = {"XDG_CONFIG_HOME=" + dir_ + "/config"}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor(TmuxSession::kPromptShown)) << tmux.Screen();
  tmux.Type(RunKestrumAndCheckTheModes());
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Input DXF File")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("ft3")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("*.DXF")) << tmux.Screen();
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return fs::exists(ini); }));
  const std::string fresh = ReadFileBytes(ini);
  EXPECT_TRUE(fresh.starts_with("96.8\r\n30,0,0\r\n0,0,1\r\n\"\"\r\n\"*.DXF\"\r\n")) << fresh;

  // Tab leads from the file list to the unit list: edit its first unit.
  tmux.SendKeys({"Tab", "Down", "Home", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Edit Units")) << tmux.Screen();
  tmux.SendKeys({"BSpace", "BSpace"});
  tmux.Type("cm");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Edit Units")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("cm")) << tmux.Screen();

  // The CSV layout form opens beside the main window and closes again.
  tmux.SendKeys({"M-u"});
  ASSERT_TRUE(tmux.WaitFor("CSV file format")) << tmux.Screen();
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitFor("CSV File Format")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitForGone("CSV File Format")) << tmux.Screen();

  // Exit asks first; Cancel goes on, OK ends the program.
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForGone("Confirm exit to operating system")) << tmux.Screen();
  EXPECT_EQ(ReadFileBytes(ini), fresh);
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("kestrum status 0")) << tmux.Screen();
  // The screen was cleared on the way out: only what the shell said after.
  EXPECT_TRUE(TmuxSession::WaitUntil([&] {
    const auto lines = tmux.Lines();
    return lines.size() == 3 && lines[0] == "kestrum status 0" && lines[1] == "MODES-RESTORED" &&
           lines[2] == TmuxSession::kPromptShown;
  })) << tmux.Screen();
  const std::string saved = ReadFileBytes(ini);
  EXPECT_TRUE(fs::is_empty(dir_ + "/work"));
  EXPECT_NE(saved.find("\r\n\"cm\"\r\n\"m2\"\r\n"), std::string::npos) << saved;
}

// kestrum.ini is a folder: the boxes about it are seen and answered at the
// start and at Exit, and the program ends.
TEST_F(MainWindowEndToEnd, SettingsFileThatCannotBeSavedIsReportedAtExit) {
  fs::create_directory(dir_ + "/kestrum.ini");
  TmuxSession tmux(TmuxSession::Shell(), {.workingDirectory = dir_});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor(TmuxSession::kPromptShown)) << tmux.Screen();
  tmux.Type(kKestrum + "; echo \"kestrum status $?\"");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Error occurred while accessing file")) << tmux.Screen();
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitFor("Error occured during iNi file save")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Error occured during iNi file save")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Error occured during iNi file save")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("kestrum status 0")) << tmux.Screen();
  EXPECT_TRUE(fs::is_directory(dir_ + "/kestrum.ini"));
}

TEST_F(MainWindowEndToEnd, ShellEscapeGivesTheTerminalToTheShellAndComesBack) {
  TmuxSession tmux({kKestrum}, {.workingDirectory = dir_, .environment = {"SHELL=/bin/sh", "PS1=inner$ "}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  tmux.SendKeys({"M-u"});
  ASSERT_TRUE(tmux.WaitFor("DOS shell")) << tmux.Screen();
  tmux.SendKeys({"d"});
  ASSERT_TRUE(tmux.WaitFor("=== type in EXIT and press return to exit shell ===")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitFor("inner$")) << tmux.Screen();
  // "cls" cleared the screen first: the hint stands on the top line.
  EXPECT_EQ(tmux.Lines().front(), "=== type in EXIT and press return to exit shell ===") << tmux.Screen();
  EXPECT_EQ(tmux.Screen().find("Kestrum v96.8"), std::string::npos) << tmux.Screen();
  tmux.Type("echo inside > shell.txt");
  tmux.SendKeys({"Enter"});
  tmux.Type("exit");
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Input DXF File")) << tmux.Screen();
  EXPECT_EQ(ReadFileBytes(dir_ + "/shell.txt"), "inside\n");
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
}

// SIGTERM or SIGHUP while a child program has the terminal (the viewer and
// its pager, or the shell, which takes no notice of SIGTERM): the child ends
// at once, or is killed after its grace time, then Kestrum, with the
// terminal restored; nothing is left to eat the keys typed at the shell.
TEST_F(MainWindowEndToEnd, EndSignalWhileAChildProgramRunsEndsBothAndRestoresTheTerminal) {
  std::string notes;
  for (int i = 1; i <= 200; ++i) notes += "note line " + std::to_string(i) + "\n";
  testing_support::WriteFileBytes(dir_ + "/notes.txt", notes);
  struct Case {
    int signal;
    bool shell;  // else the viewer
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.shell ? " in the shell" : " in the viewer"));
    TmuxSession tmux(TmuxSession::Shell(), {.workingDirectory = dir_, .environment = {"SHELL=/bin/bash"}});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor(TmuxSession::kPromptShown)) << tmux.Screen();
    tmux.Type(RunKestrumAndCheckTheModes());
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
    if (c.shell) {
      tmux.SendKeys({"M-u", "d"});
      ASSERT_TRUE(tmux.WaitFor("=== type in EXIT and press return to exit shell ===")) << tmux.Screen();
      // Its prompt (whatever the start-up files make it) below the hint.
      ASSERT_TRUE(tmux.WaitUntil([&] { return tmux.Lines().size() >= 2; })) << tmux.Screen();
    } else {
      // Edit, File to View/Print; then Utilities, View file.
      tmux.SendKeys({"M-e", "f"});
      tmux.Type("notes.txt");
      tmux.SendKeys({"M-u", "v"});
      ASSERT_TRUE(tmux.WaitFor("note line 3")) << tmux.Screen();
    }
    const int kestrum = tmux.ChildPid();
    ASSERT_GT(kestrum, 0);
    ASSERT_EQ(kill(kestrum, c.signal), 0);
    ASSERT_TRUE(tmux.WaitFor("kestrum status 1", std::chrono::seconds(6))) << tmux.Screen();
    EXPECT_TRUE(tmux.WaitFor("MODES-RESTORED")) << tmux.Screen();
    // The shell has the keys again: no child is left reading them.
    tmux.Type("echo typed after");
    tmux.SendKeys({"Enter"});
    EXPECT_TRUE(TmuxSession::WaitUntil([&] {
      const auto lines = tmux.Lines();
      return std::find(lines.begin(), lines.end(), "typed after") != lines.end();
    })) << tmux.Screen();
    EXPECT_EQ(tmux.Screen().find("note line"), std::string::npos) << tmux.Screen();
  }
}

// The hint's EXIT leaves the shell, whatever the user's start-up files make
// of the name (here an alias, and a function in place of exit), while those
// files are still read.
TEST_F(MainWindowEndToEnd, ExitInCapitalsLeavesTheShellOfTheEscape) {
  const std::string home = dir_ + "/home";
  fs::create_directory(home);
  const std::string startUp =
      "PS1='inner$ '\n"
      "FROM_START_UP=read\n"
      "alias EXIT='echo EXIT is not for leaving'\n"
      "exit() { echo no leaving; }\n";
  testing_support::WriteFileBytes(home + "/.bashrc", startUp);
  testing_support::WriteFileBytes(home + "/.shrc", startUp);
  for (const char* shell : {"/bin/bash", "/bin/sh", "/bin/dash"}) {
    if (!fs::exists(shell)) continue;
    SCOPED_TRACE(shell);
    fs::remove(dir_ + "/rc.txt");
    // ENV as users write it, to be expanded by the shell.
    TmuxSession tmux({kKestrum}, {.workingDirectory = dir_,
                                  .environment = {std::string("SHELL=") + shell, "HOME=" + home, "ENV=$HOME/.shrc"}});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
    tmux.SendKeys({"M-u"});
    ASSERT_TRUE(tmux.WaitFor("DOS shell")) << tmux.Screen();
    tmux.SendKeys({"d"});
    ASSERT_TRUE(tmux.WaitFor("inner$")) << tmux.Screen();
    tmux.Type("echo \"$FROM_START_UP\" > rc.txt");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return fs::exists(dir_ + "/rc.txt"); })) << tmux.Screen();
    tmux.Type("EXIT");
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitFor("Input DXF File")) << tmux.Screen();
    EXPECT_EQ(ReadFileBytes(dir_ + "/rc.txt"), "read\n");
    tmux.SendKeys({"M-x"});
    ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
    tmux.SendKeys({"Enter"});
    EXPECT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
  }
}

// A terminal that cannot show the forms gets one line and status 2, and
// the shell's screen is left as it was (nothing else written).
TEST_F(MainWindowEndToEnd, TerminalThatCannotWorkGetsOneLineAndStatusTwo) {
  struct Case {
    std::string environment;
    std::string line;
  };
  const Case cases[] = {
      {"TERM=dumb",
       "kestrum: the terminal type dumb cannot move the cursor; run Kestrum in a terminal such as "
       "xterm-256color or the Linux console"},
      {"-u TERM", "kestrum: TERM is not set; set it to the terminal's type, such as xterm-256color"},
      {"TERM=no-such-terminal", "kestrum: unknown terminal type no-such-terminal"},
  };
  for (const auto& c : cases) {
    TmuxSession tmux(TmuxSession::Shell(), {.workingDirectory = dir_, .width = 200});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor(TmuxSession::kPromptShown)) << tmux.Screen();
    tmux.Type("clear; env " + c.environment + " " + kKestrum + "; echo \"kestrum status $?\"");
    tmux.SendKeys({"Enter"});
    // After the clear: the line, the status, the prompt.
    std::vector<std::string> lines;
    ASSERT_TRUE(TmuxSession::WaitUntil([&] {
      lines = tmux.Lines();
      return lines.size() == 3 && lines[1].starts_with("kestrum status ") && lines[2] == TmuxSession::kPromptShown;
    })) << tmux.Screen();
    EXPECT_EQ(lines[0], c.line) << c.environment << "\n" << tmux.Screen();
    EXPECT_EQ(lines[1], "kestrum status 2") << c.environment << "\n" << tmux.Screen();
  }
}

}  // namespace
