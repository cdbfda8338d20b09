// Help as a user meets it in a terminal: opened from the main window, links
// followed with Tab and Enter and with the mouse, Back, Search and History,
// and Esc back to a main window that still works.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "e2e/tmux_session.h"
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

  // Esc ends help; the main window takes keys again.
  tmux.SendKeys({"Escape"});
  ASSERT_TRUE(tmux.WaitForGone("Help :")) << tmux.Screen();
  tmux.SendKeys({"M-x"});
  ASSERT_TRUE(tmux.WaitFor("Confirm exit to operating system")) << tmux.Screen();
  tmux.SendKeys({"Enter"});
  EXPECT_TRUE(TmuxSession::WaitUntil([&] { return tmux.PaneDead(); })) << tmux.Screen();
}

}  // namespace
