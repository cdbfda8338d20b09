// A bill printed the way a user prints one: Kestrum started in a directory
// holding a bill, the bill named in "File to View/Print", File > Print, the
// destination chosen in the print dialog from the keyboard, once a file and
// once the port LPT1 (a file given by KESTRUM_LPT1). Both must hold exactly
// the bill's bytes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"
#include "support/scoped_temp_dir.h"

namespace fs = std::filesystem;
using kestrum_e2e::TmuxSession;

namespace {

TEST(PrintEndToEnd, BillFromTheMainWindowToAFileAndToAPort) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const testing_support::ScopedTempDir demo;
  fs::copy_file(fs::path(KESTRUM_SOURCE_DIR) / "demo" / "PLAN.DXF", demo.path() / "PLAN.DXF");
  const std::string command = std::string("cd '") + demo.path().string() + "' && '" + KESTRUM_BINARY_DIR +
                              "/src/bill/kestrum-bill' --offset 12 --quiet PLAN.DXF PLAN.CSV > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string bill = testing_support::ReadFileBytes(demo / "PLAN.CSV");
  ASSERT_TRUE(bill.starts_with("\"Kestrum\"")) << bill.substr(0, 80);
  const std::string port = demo / "lpt1";
  testing_support::WriteFileBytes(port, "");

  TmuxSession tmux({KESTRUM_BINARY_DIR "/src/core/kestrum"},
                   {.workingDirectory = demo.path().string(), .environment = {"KESTRUM_LPT1=" + port}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PLAN.DXF")) << tmux.Screen();

  // Edit > File to View/Print puts the typing into the name box.
  tmux.SendKeys({"M-e"});
  tmux.SendKeys({"f"});
  tmux.Type("PLAN.CSV");

  // To a file: Tab from OK to Cancel, then to the destinations at LPT1;
  // Up moves the choice round to File, whose name box holds OUT.DOC.
  tmux.SendKeys({"M-f"});
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitFor("Epson Printer Options")) << tmux.Screen();
  tmux.SendKeys({"Tab"});
  tmux.SendKeys({"Tab"});
  tmux.SendKeys({"Up"});
  ASSERT_TRUE(tmux.WaitFor("(•) File OUT.DOC")) << tmux.Screen();
  tmux.SendKeys({"BTab"});
  tmux.SendKeys({"BTab"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Epson Printer Options")) << tmux.Screen();
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return testing_support::ReadFileBytes(demo / "OUT.DOC") == bill; }))
      << testing_support::ReadFileBytes(demo / "OUT.DOC").substr(0, 200);

  // To the port: each opening starts at LPT1, and OK has the focus.
  tmux.SendKeys({"M-f"});
  tmux.SendKeys({"p"});
  ASSERT_TRUE(tmux.WaitFor("(•) LPT1")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Epson Printer Options")) << tmux.Screen();
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return testing_support::ReadFileBytes(port) == bill; }))
      << testing_support::ReadFileBytes(port).substr(0, 200);

  // Nothing printed reached the terminal.
  EXPECT_EQ(tmux.Screen().find("PUMP"), std::string::npos) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
}

// A print to a port that takes no bytes (a spooler that has stopped
// reading): the screen is drawn again at once, Esc asks "Stop printing?"
// and Yes ends the job, Kestrum going on; SIGTERM ends Kestrum at once.
TEST(PrintEndToEnd, APrintWaitingOnItsPortIsStoppedByEscOrSigterm) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const testing_support::ScopedTempDir dir;
  std::string text = "kestrum\r\n";
  for (int i = 0; i < 2000; ++i) text += std::string(70, 'w') + "\r\n";
  testing_support::WriteFileBytes(dir / "BIG.TXT", text);
  const std::string port = dir / "lpt1";
  ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
  const int reader = open(port.c_str(), O_RDONLY | O_NONBLOCK);  // never reads
  ASSERT_GE(reader, 0);
  for (const bool sigterm : {false, true}) {
    SCOPED_TRACE(sigterm ? "SIGTERM" : "Esc");
    TmuxSession tmux({KESTRUM_BINARY_DIR "/src/core/kestrum"},
                     {.workingDirectory = dir.path().string(), .environment = {"KESTRUM_LPT1=" + port}});
    ASSERT_TRUE(tmux.Started());
    ASSERT_TRUE(tmux.WaitFor("File to View/Print")) << tmux.Screen();
    tmux.SendKeys({"M-e"});
    tmux.SendKeys({"f"});
    tmux.Type("BIG.TXT");
    tmux.SendKeys({"M-f"});
    tmux.SendKeys({"p"});
    ASSERT_TRUE(tmux.WaitFor("(•) LPT1")) << tmux.Screen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForGone("Epson Printer Options")) << tmux.Screen();
    if (sigterm) {
      kill(tmux.PanePid(), SIGTERM);
      EXPECT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); }, std::chrono::seconds(3))) << tmux.Screen();
      continue;
    }
    tmux.SendKeys({"Escape"});
    ASSERT_TRUE(tmux.WaitFor("Stop printing?")) << tmux.Screen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(tmux.WaitForGone("Stop printing?", std::chrono::seconds(3))) << tmux.Screen();
    tmux.SendKeys({"M-x"});
    ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
    tmux.SendKeys({"Enter"});
    ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
  }
  close(reader);
}

}  // namespace
