// Help as a user meets it in a terminal: opened from the main window, links
// followed with Tab and Enter and with the mouse, Back, Search and History,
// and Esc back to a main window that still works.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "e2e/demo_bill_steps.h"
#include "e2e/tmux_session.h"
#include "support/scoped_config_home.h"
#include "support/scoped_temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kestrum_e2e::TmuxSession;

const std::string kKestrum = KESTRUM_BINARY_DIR "/src/core/kestrum";

// Column (in cells) and row of text on the screen; nullopt when not shown.
std::optional<std::pair<int, int>> CellOf(const TmuxSession& tmux, const std::string& text) {
  const auto lines = tmux.Lines();
  for (std::size_t row = 0; row < lines.size(); ++row) {
    const std::size_t at = lines[row].find(text);
    if (at == std::string::npos) continue;
    int column = 0;
    for (std::size_t i = 0; i < at; ++i)
      if ((static_cast<unsigned char>(lines[row][i]) & 0xC0U) != 0x80U) ++column;  // UTF-8 lead bytes
    return std::pair{column, static_cast<int>(row)};
  }
  return std::nullopt;
}

// Esc ends help; the main window then takes keys again, and its Exit ends
// the program.
::testing::AssertionResult EndHelpThenKestrum(TmuxSession& tmux) {
  tmux.SendKeys({"Escape"});
  if (!tmux.WaitForGone("Help :")) return ::testing::AssertionFailure() << "help still open:\n" << tmux.Screen();
  tmux.SendKeys({"M-x"});
  if (!tmux.WaitFor("Confirm exit to operating system"))
    return ::testing::AssertionFailure() << "no exit question:\n" << tmux.Screen();
  tmux.SendKeys({"Enter"});
  if (!TmuxSession::WaitUntil([&] { return tmux.PaneDead(); }))
    return ::testing::AssertionFailure() << "still running:\n" << tmux.Screen();
  return ::testing::AssertionSuccess();
}

TEST(HelpEndToEnd, LinksBackSearchHistoryAndBackToTheMainWindow) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const testing_support::ScopedTempDir temp;
  fs::copy_file(KESTRUM_SOURCE_DIR "/src/help/kestrum.hlp", temp.path() / "kestrum.hlp");
  TmuxSession tmux({kKestrum}, {.workingDirectory = temp.path().string()});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("Kestrum v96.8")) << tmux.Screen();

  tmux.SendKeys({"M-h"});
  ASSERT_TRUE(tmux.WaitFor("Help : Contents")) << tmux.Screen();
  // Tab selects the first link, Enter follows it.
  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("Help : Making a bill")) << tmux.Screen();
  tmux.SendKeys({"b"});
  ASSERT_TRUE(tmux.WaitFor("Help : Contents")) << tmux.Screen();

  // A click on a link follows it.
  const auto link = CellOf(tmux, "Verify Text");
  ASSERT_TRUE(link) << tmux.Screen();
  tmux.Click(link->first + 2, link->second);
  ASSERT_TRUE(tmux.WaitFor("Help : Verify Text")) << tmux.Screen();

  // Search lists the topics; OK shows the one selected, the first.
  tmux.SendKeys({"s"});
  ASSERT_TRUE(tmux.WaitFor("Select topic to display:")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Select topic to display:")) << tmux.Screen();
  ASSERT_TRUE(tmux.WaitForGone("Help : Verify Text")) << tmux.Screen();

  // History opens on the topic before the one on show.
  tmux.SendKeys({"t"});
  ASSERT_TRUE(tmux.WaitFor("History")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitFor("Help : Verify Text")) << tmux.Screen();

  EXPECT_TRUE(EndHelpThenKestrum(tmux));
}

// The text lines of topic name in a help file, as Print > Current Topic
// sends them: 80 characters each, the first link marks blanks, CR LF.
std::string PrintedTopic(const std::string& helpBytes, const std::string& name) {
  std::vector<std::string> lines;
  std::istringstream in(helpBytes);
  for (std::string line; std::getline(in, line, '\n');) lines.push_back(line.substr(0, line.find('\r')));
  std::string printed;
  for (std::size_t at = 0; at + 1 < lines.size(); ++at) {
    if (lines[at] != ".TOPIC:" || lines[at + 1] != name) continue;
    for (std::size_t text = at + 2; text < lines.size() && lines[text] != ".TOPIC:"; ++text) {
      std::string line = lines[text];
      line.resize(80, ' ');
      for (const char marker : {'\x11', '\x10'})
        if (const auto mark = line.find(marker); mark != std::string::npos) line[mark] = ' ';
      printed += line + "\r\n";
    }
  }
  return printed;
}

// Help open beside the main window while a bill is made there: F6 goes back
// and forth, the run leaves the help file open, and the topic then shown is
// printed to the port that KESTRUM_LPT1 names.
TEST(HelpEndToEnd, HelpBesideABillRunThenATopicPrintedToAPort) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const testing_support::ScopedTempDir temp;
  const testing_support::ScopedConfigHome config;
  fs::copy_file(KESTRUM_SOURCE_DIR "/src/help/kestrum.hlp", temp.path() / "kestrum.hlp");
  fs::copy_file(KESTRUM_SOURCE_DIR "/demo/PLAN.DXF", temp.path() / "PLAN.DXF");
  const std::string port = temp / "lpt1";
  testing_support::WriteFileBytes(port, "");
  TmuxSession tmux({kKestrum}, {.workingDirectory = temp.path().string(),
                                .environment = {"KESTRUM_LPT1=" + port, "XDG_CONFIG_HOME=" + config.path().string()}});
  ASSERT_TRUE(tmux.Started());
  ASSERT_TRUE(tmux.WaitFor("PLAN.DXF")) << tmux.Screen();

  tmux.SendKeys({"M-h"});
  ASSERT_TRUE(tmux.WaitFor("KESTRUM HELP - CONTENTS")) << tmux.Screen();
  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.WaitForGone("KESTRUM HELP - CONTENTS")) << tmux.Screen();
  // The file list has kept the focus: the drawing taken, the bill made.
  ASSERT_TRUE(kestrum_e2e::MakeDemoBillToTheStatistics(tmux));
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Statistics")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitForGone("Selected DXF File")) << tmux.Screen();
  EXPECT_TRUE(fs::exists(temp.path() / "PLAN.CSV"));

  // Help to the front again; a link followed reads the help file.
  tmux.SendKeys({"F6"});
  ASSERT_TRUE(tmux.WaitFor("KESTRUM HELP - CONTENTS")) << tmux.Screen();
  tmux.SendKeys({"Tab", "Enter"});
  ASSERT_TRUE(tmux.WaitFor("MAKING A BILL, STEP BY STEP")) << tmux.Screen();

  // Print > Current Topic; OK has the focus in the dialog, LPT1 is chosen.
  tmux.SendKeys({"M-p"});
  tmux.SendKeys({"c"});
  ASSERT_TRUE(tmux.WaitFor("Epson Printer Options")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  ASSERT_TRUE(tmux.WaitForGone("Epson Printer Options")) << tmux.Screen();
  const std::string expected = PrintedTopic(testing_support::ReadFileBytes(temp / "kestrum.hlp"), "Making a bill");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return testing_support::ReadFileBytes(port) == expected; }))
      << testing_support::ReadFileBytes(port).substr(0, 200);

  EXPECT_TRUE(EndHelpThenKestrum(tmux));
}

}  // namespace
