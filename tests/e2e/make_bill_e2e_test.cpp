// A bill made the way a user makes one: Kestrum started in a copy of the
// demo directory, the sample drawing chosen in the file list, Make Bill,
// the text line confirmed, the statistics read, the bill viewed and left,
// and the program ended. The bill on disk must be the batch command's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bill/test_drawing.h"
#include "e2e/demo_bill_steps.h"
#include "e2e/tmux_session.h"
#include "support/scoped_config_home.h"
#include "support/scoped_temp_dir.h"

namespace fs = std::filesystem;
using kestrum_e2e::TmuxSession;

namespace {

std::string ReadFile(const fs::path& path) { return testing_support::ReadFileBytes(path.string()); }

class DemoDirectory {
 public:
  DemoDirectory() {
    std::string pattern = (fs::temp_directory_path() / "kestrum-demo-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    fs::copy_file(fs::path(KESTRUM_SOURCE_DIR) / "demo" / "PLAN.DXF", path_ / "PLAN.DXF");
  }
  ~DemoDirectory() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  DemoDirectory(const DemoDirectory&) = delete;
  DemoDirectory& operator=(const DemoDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

TEST(MakeBillEndToEnd, SampleDrawingFromFileListToBillAndViewer) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  DemoDirectory demo;
  // One config folder for the program and, later, the batch command.
  const testing_support::ScopedConfigHome config;
  TmuxSession tmux(
      {KESTRUM_BINARY_DIR "/src/core/kestrum"},
      {.workingDirectory = demo.Path().string(), .environment = {"XDG_CONFIG_HOME=" + config.path().string()}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PLAN.DXF")) << tmux.Screen();

  // The file list has the focus: select the drawing and take it.
  tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("file.csv")) << tmux.Screen();
  tmux.SendKeys({"M-b"});
  ASSERT_TRUE(tmux.WaitFor("Selected DXF File")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Display Bill being created     [X]")) << tmux.Screen();

  // View Bill after completed is the last box of the tab order.
  tmux.SendKeys({"BTab"});
  tmux.SendKeys({"Space"});
  ASSERT_TRUE(tmux.WaitFor("View Bill after completed      [X]")) << tmux.Screen();
  tmux.SendKeys({"M-b"});

  // The layer name comes first; the note itself twelve lines below the marker.
  ASSERT_TRUE(tmux.WaitFor("\"NOTES\"")) << tmux.Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitFor("\"PUMP HOUSE - GROUND FLOOR PLAN\"")) << tmux.Screen();
  tmux.SendKeys({"y"});

  ASSERT_TRUE(tmux.WaitFor("Statistics")) << tmux.Screen();
  const std::string statistics = tmux.Screen();
  EXPECT_NE(statistics.find("DXF file version : AutoCAD v11, v12"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("DXF file size    : 10 kb"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("Valid text items found in file : 42"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("Items formatted to Text Length : 51"), std::string::npos) << statistics;
  tmux.SendKeys({"Enter"});

  // The viewer pages the bill; q leaves it, and the dialog closes with it.
  ASSERT_TRUE(tmux.WaitFor("\"PUMP SET 2 No.\", 2        ,\"No.\",,,,,")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("\"Kestrum\", 0        ,\"\",,,,,")) << tmux.Screen();
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForGone("Selected DXF File")) << tmux.Screen();

  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();

  // The same bill as the batch command makes from the same drawing.
  const fs::path batchBill = demo.Path() / "batch.csv";
  const std::string command = std::string("cd '") + demo.Path().string() + "' && '" + KESTRUM_BINARY_DIR +
                              "/src/bill/kestrum-bill' --offset 12 --quiet PLAN.DXF batch.csv > /dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string bill = ReadFile(demo.Path() / "PLAN.CSV");
  EXPECT_EQ(bill, ReadFile(batchBill));
  EXPECT_TRUE(
      bill.starts_with("\"Kestrum\", 0        ,\"\",,,,,\r\n"
                       "\"PUMP HOUSE - GROUND FLOOR PLAN\", 0        ,\"\",,,,,\r\n"))
      << bill.substr(0, 200);
}

// The demo drawing with a colour group in one TEXT, as a user meets it: the
// statistics as ever, then the "Check Bill" box on the screen with its
// count; OK and Exit lead back to the main window.
TEST(MakeBillEndToEnd, CheckBillBoxAfterTheStatistics) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  DemoDirectory demo;
  testing_support::WriteFileBytes((demo.Path() / "PLAN.DXF").string(),
                                  testing_support::WithColourGroup(testing_support::DemoPlan(), "PUMP ROOM"));
  const testing_support::ScopedConfigHome config;
  TmuxSession tmux(
      {KESTRUM_BINARY_DIR "/src/core/kestrum"},
      {.workingDirectory = demo.Path().string(), .environment = {"XDG_CONFIG_HOME=" + config.path().string()}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PLAN.DXF")) << tmux.Screen();
  ASSERT_TRUE(kestrum_e2e::MakeDemoBillToTheStatistics(tmux));
  ASSERT_TRUE(tmux.WaitFor("Valid text items found in file : 42")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Check Bill")) << tmux.Screen();
  const std::string box = tmux.Screen();
  EXPECT_NE(box.find("Warning ! the bill lines of some text items"), std::string::npos) << box;
  EXPECT_NE(box.find("may be wrong - check them in the bill"), std::string::npos) << box;
  EXPECT_NE(box.find("Items not at the verified line : 1"), std::string::npos) << box;
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Check Bill")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitForGone("Selected DXF File")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
  EXPECT_NE(ReadFile(demo.Path() / "PLAN.CSV").find("\"200.0\", 0"), std::string::npos);
}

// The palette entries (foreground, background) of the first character of
// text in a screen captured with its colours; -1 for the terminal's default.
// (tmux sends only changes: the colours run on from line to line.)
std::pair<int, int> ColoursOf(const std::string& screen, const std::string& text) {
  int fore = -1, back = -1;
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    std::string plain;  // the line so far without its escape sequences
    for (std::size_t i = 0; i < line.size();) {
      if (line.compare(i, 2, "\033[") == 0) {
        const std::size_t end = line.find('m', i);
        std::vector<int> codes;
        std::istringstream params(line.substr(i + 2, end - i - 2));
        for (std::string code; std::getline(params, code, ';');) codes.push_back(code.empty() ? 0 : std::stoi(code));
        if (codes.empty()) codes.push_back(0);
        for (std::size_t k = 0; k < codes.size(); ++k) {
          if ((codes[k] == 38 || codes[k] == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
            (codes[k] == 38 ? fore : back) = codes[k + 2];
            k += 2;
          } else if (codes[k] == 0) {
            fore = back = -1;
          } else if (codes[k] == 39) {
            fore = -1;
          } else if (codes[k] == 49) {
            back = -1;
          }
        }
        i = end + 1;
        continue;
      }
      plain += line[i++];
      if (plain.ends_with(text.substr(0, 1)) && line.compare(i, text.size() - 1, text.substr(1)) == 0)
        return {fore, back};
    }
  }
  return {-2, -2};
}

// In a larger terminal of 256 colours, as many are today: the screen stands
// in the middle, the Make Bill dialog's labels are yellow on brown (palette
// entries 227 and 130), a bill is made through it, and after a resize the
// screen is centred again and the mouse still finds the buttons.
TEST(MakeBillEndToEnd, InALargerTerminalOf256Colours) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  DemoDirectory demo;
  TmuxSession tmux({KESTRUM_BINARY_DIR "/src/core/kestrum"},
                   {.workingDirectory = demo.Path().string(), .width = 120, .height = 40, .term = "xterm-256color"});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PLAN.DXF")) << tmux.Screen();
  // The 80x25 screen from row 7 and column 20; the main window one cell in.
  auto lines = tmux.Lines();
  ASSERT_EQ(lines.size(), 30u) << tmux.Screen();  // down to the main window's last row
  EXPECT_EQ(lines[8].find("┌"), 21u) << tmux.Screen();
  EXPECT_NE(lines[8].find("Kestrum v96.8"), std::string::npos) << tmux.Screen();
  EXPECT_EQ(lines[29].find("└"), 21u) << tmux.Screen();
  EXPECT_EQ(ColoursOf(tmux.ScreenWithColours(), "Input DXF File"), std::make_pair(16, 248));

  tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("file.csv")) << tmux.Screen();
  tmux.SendKeys({"M-b"});
  ASSERT_TRUE(tmux.WaitFor("Selected DXF File")) << tmux.Screen();
  const std::string dialog = tmux.ScreenWithColours();
  EXPECT_EQ(ColoursOf(dialog, "Remove Values"), std::make_pair(227, 130)) << dialog;
  EXPECT_EQ(ColoursOf(dialog, "Current Line"), std::make_pair(227, 130)) << dialog;
  EXPECT_EQ(ColoursOf(dialog, "Make Bill ═"), std::make_pair(231, 124)) << dialog;  // the title bar

  tmux.SendKeys({"M-b"});
  ASSERT_TRUE(tmux.WaitFor("\"NOTES\"")) << tmux.Screen();
  tmux.SendKeys({"n"});
  ASSERT_TRUE(tmux.WaitFor("\"PUMP HOUSE - GROUND FLOOR PLAN\"")) << tmux.Screen();
  tmux.SendKeys({"y"});
  ASSERT_TRUE(tmux.WaitFor("Statistics")) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Valid text items found in file : 42")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Statistics")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitForGone("Selected DXF File")) << tmux.Screen();

  // A smaller terminal centres the screen again, and a click on the main
  // window's Exit button is read where the button now stands.
  tmux.Resize(100, 30);
  ASSERT_TRUE(TmuxSession::WaitUntil([&] {
    lines = tmux.Lines();
    return lines.size() > 3 && lines[3].find("┌") == 11u;
  })) << tmux.Screen();
  ASSERT_NE(lines[6].find("Exit"), std::string::npos) << tmux.Screen();
  tmux.Click(10 + 66, 2 + 4);
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
  EXPECT_TRUE(ReadFile(demo.Path() / "PLAN.CSV").starts_with("\"Kestrum\", 0        ,\"\",,,,,\r\n"));
}

}  // namespace
