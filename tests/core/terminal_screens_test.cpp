// The program's windows on the terminals it meets: the smallest screen of
// 80x24 (golden screens), a larger terminal (the screen centred in it), 256
// colours (every pair the forms use stays readable), long paths and names
// in other scripts.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bill/make_bill_screen.h"
#include "core/kestrum_form.h"
#include "core/main_window_fixture.h"
#include "core/main_window_screen.h"
#include "csvlayout/csv_layout_screen.h"
#include "toolkit/colour_reduction.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"

namespace {

namespace fs = std::filesystem;
using testing_support::MaskDir1;
using testing_support::Masked;
using testing_support::WriteFileBytes;

fs::path MadeDirectory(const fs::path& path) {
  fs::create_directories(path);
  return path;
}

// The program started in a folder deep enough that its paths are longer
// than the name boxes.
class TerminalScreensTest : public ::testing::Test {
 protected:
  TerminalScreensTest() { testing_support::ResetProgramGlobals(); }
  ~TerminalScreensTest() override { testing_support::ResetProgramGlobals(); }

  // The program started in a terminal of this size, up to its event loop.
  KestrumForm& Start(int width, int height) {
    session_.emplace(width, height);
    kestrum_ = std::make_unique<KestrumForm>();
    StartKestrum(*kestrum_);
    return *kestrum_;
  }
  tk::HeadlessSession& Screen() { return *session_; }

  // The cells that show where the test's folder lies, masked: the folder
  // lists, the start of File to View/Print (dx, dy: where the screen lies).
  std::string MaskedFolders(const std::string& text, int dx = 0, int dy = 0) const {
    const tk::TextBox& text4 = *kestrum_->Text4;
    return Masked(MaskDir1(*kestrum_, text, dx, dy), dx + text4.ScreenLeft(), dy + text4.ScreenTop(), text4.Width, 1);
  }

  testing_support::ScopedTempDir dir_;
  testing_support::ScopedCurrentDir cwd_{MadeDirectory(dir_.path() / "drawings" / "site-a")};
  std::optional<tk::HeadlessSession> session_;
  std::unique_ptr<KestrumForm> kestrum_;
};

// One letter per colour pair of a rectangle, and a legend of the pairs as
// a terminal of 256 colours draws them ("A 16/248": palette entries).
std::string PairMap(tk::HeadlessSession& s, int left, int top, int width, int height) {
  const std::string fore = s.ForeGrid(left, top, width, height);
  const std::string back = s.BackGrid(left, top, width, height);
  std::map<std::pair<char, char>, char> letters;
  std::string map;
  for (std::size_t i = 0; i < fore.size(); ++i) {
    if (fore[i] == '\n') {
      map += '\n';
      continue;
    }
    const auto pair = std::make_pair(fore[i], back[i]);
    if (!letters.contains(pair)) letters[pair] = static_cast<char>('A' + letters.size());
    map += letters[pair];
  }
  std::map<char, std::string> legend;
  const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (const auto& [pair, letter] : letters)
    legend[letter] =
        std::to_string(tk::XtermEntry(hex(pair.first))) + "/" + std::to_string(tk::XtermEntry(hex(pair.second)));
  for (const auto& [letter, entries] : legend) map += std::string("\n") + letter + " " + entries;
  return map;
}

// The colour pairs of the screen that show a character (a blank cell shows
// only its background), each with the first cell that shows it.
using Pairs = std::map<std::pair<int, int>, std::pair<int, int>>;

Pairs ShownPairs(tk::HeadlessSession& s) {
  Pairs pairs;
  const int width = s.Width();
  const int height = s.Height();
  const std::string fore = s.ForeGrid(0, 0, width, height);
  const std::string back = s.BackGrid(0, 0, width, height);
  const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
  for (int y = 0; y < height; ++y) {
    const std::u32string row = tk::DisplayText(s.Row(y));
    for (int x = 0; x < width && x < static_cast<int>(row.size()); ++x) {
      if (row[static_cast<std::size_t>(x)] == U' ') continue;
      const auto at = static_cast<std::size_t>(y * (width + 1) + x);
      pairs.emplace(std::make_pair(hex(fore[at]), hex(back[at])), std::make_pair(x, y));
    }
  }
  return pairs;
}

// The main window with a file picked from the list: Text1 and Text2 show
// the ends of their paths, marked as cut, so the names picked are what is seen.
const std::string PickedScreen =
    testing_support::MainWindowScreen({"…te-a/ac100-ground-floor.dxf", "…te-a/ac100-ground-floor.csv",
                                       "............................", "ac100-ground-flo"});

// The Make Bill dialog, its name labels masked.
const std::string MaskedMakeBillScreen = testing_support::MakeBillScreen(
    {false, false, false, "..................................", ".................................."});

// Its colour pairs as a terminal of 256 colours draws them: the labels
// yellow on brown, not on the olive of the terminal's own colour 3.
const char* const MakeBillPairs =
    "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
    "BCCDCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCCB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
    "BBEEEEEEEEEEEEEEEEEEEEEEEEEEEEEBBCCCCBBEEEEEEEEEEEEEEEFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEEEEEEEEEEEEBBBBBBBBEEEEEEEEEEEEEEEFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEBCCCCBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEECCCBBBBEEEEEECCCBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEEEEEEEEEEEEEBCCCCBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEEEEEEEEEEEEBBCCCCBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBEEEEEEEEEEEEEEEEEEBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBCCCCCCCCCCCCCCCCCBCCCCCCCCCCCCCCCCBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBCCCCCCCCCDCCCCCCCBCCCCCCCDCCCCCCCCBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBCCCCCCCCCCCCCCCCCBCCCCCCCCCCCCCCCCBBBFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFBB\n"
    "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB\n"
    "A 231/124\n"
    "B 16/130\n"
    "C 16/248\n"
    "D 124/248\n"
    "E 227/130\n"
    "F 248/16";

// Centred in the screen's 24 rows.
const char* const ExitBoxScreen =
    "┌─────────────── Quit ───────────────┐\n"
    "│                                    │\n"
    "│  Confirm exit to operating system  │\n"
    "│                                    │\n"
    "│       ╔════════╗  ┌────────┐       │\n"
    "│       ║   OK   ║  │ Cancel │       │\n"
    "│       ╚════════╝  └────────┘       │\n"
    "└────────────────────────────────────┘";

// The screens of the smallest terminal, 80x24: every window fits.
TEST_F(TerminalScreensTest, MainWindowMakeBillCsvLayoutAndABoxAt80x24) {
  WriteFileBytes("ac100-ground-floor.dxf", "0\r\nEOF\r\n");
  KestrumForm& k = Start(80, 24);
  auto& s = Screen();
  std::string main, makeBill, pairs, csvLayout, box;
  s.Down().Enter().Then([&] { main = MaskedFolders(s.Text()); });
  s.Alt('b').Then([&] {
    makeBill = Masked(Masked(s.Text(1, 1, 74, 22), 2, 14, 34, 1), 2, 16, 34, 1);
    pairs = PairMap(s, 1, 1, 74, 22);
  });
  s.Alt('x').Alt('u').Type("c").Then([&] { csvLayout = s.Text(5, 2, 71, 20); }).Alt('x');
  s.Alt('x').Then([&] { box = s.Text(21, 8, 38, 8); }).Escape();
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(main, PickedScreen);
  EXPECT_EQ(makeBill, MaskedMakeBillScreen);
  EXPECT_EQ(pairs, MakeBillPairs);
  EXPECT_EQ(csvLayout, CsvLayoutScreen);
  EXPECT_EQ(box, ExitBoxScreen);
  EXPECT_EQ(tk::ScreenHeight(), 24);
  EXPECT_TRUE(k.Text1->Text().ends_with("/drawings/site-a/ac100-ground-floor.dxf")) << k.Text1->Text();
}

// Every pair of colours that shows text in the main window (with the focus
// on each kind of control), its menus, the Make Bill dialog and its menu,
// the CSV layout form and a message box reads at 3:1 or better where a
// terminal of 256 colours draws it. (Disabled controls, dimmed on purpose
// while a bill is made, are left out.)
TEST_F(TerminalScreensTest, EveryPairTheFormsShowReadsAtThreeToOneIn256Colours) {
  WriteFileBytes("ac100-ground-floor.dxf", "0\r\nEOF\r\n");
  Start(80, 24);
  auto& s = Screen();
  std::map<std::pair<int, int>, std::string> seen;  // pair -> where first
  auto collect = [&](std::string screen) {
    return [&s, &seen, screen] {
      for (const auto& [pair, cell] : ShownPairs(s))
        seen.emplace(pair, screen + " at " + std::to_string(cell.first) + "," + std::to_string(cell.second));
    };
  };
  s.Then(collect("main window"));
  for (int i = 0; i < 12; ++i) s.Tab().Then(collect("main window, Tab " + std::to_string(i + 1)));
  s.Down().Enter().Then(collect("main window, a file picked"));
  s.Alt('f').Then(collect("File menu")).Down().Then(collect("File menu, an item selected")).Escape().Escape();
  s.Alt('b').Then(collect("Make Bill"));
  for (int i = 0; i < 9; ++i) s.Tab().Then(collect("Make Bill, Tab " + std::to_string(i + 1)));
  s.Alt('f').Then(collect("Make Bill's File menu")).Escape().Escape().Alt('x');
  s.Alt('u').Type("c").Then(collect("CSV layout form"));
  for (int i = 0; i < 3; ++i) s.Tab().Then(collect("CSV layout form, Tab " + std::to_string(i + 1)));
  s.Alt('x').Alt('x').Then(collect("the Exit box")).Escape();
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  ASSERT_GE(seen.size(), 8u);
  for (const auto& [pair, where] : seen) {
    const double ratio =
        tk::ContrastRatio(tk::XtermRgb(tk::XtermEntry(pair.first)), tk::XtermRgb(tk::XtermEntry(pair.second)));
    EXPECT_GE(ratio, 3.0) << pair.first << " on " << pair.second << ", " << where;
  }
}

// In a larger terminal the screen of 80x25 stands in the middle, the rest
// in the desktop colour; the mouse is read in the screen's cells, and a
// resize centres the screen again.
TEST_F(TerminalScreensTest, LargerTerminalShowsTheScreenCentredAndFollowsAResize) {
  WriteFileBytes("ac100-ground-floor.dxf", "0\r\nEOF\r\n");
  Start(120, 40);
  auto& s = Screen();
  std::string centred, margins, outsideText;
  std::optional<std::pair<int, int>> title, box;
  s.ClickText("ac100-ground-flo").Enter().Then([&] {
    centred = MaskedFolders(s.Text(20, 7, 80, 25), 0, 0);
    const std::string back = s.BackGrid(0, 0, 120, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 120; ++x)
        if (x < 20 || x >= 100 || y < 7 || y >= 32) margins += back[static_cast<std::size_t>(y * 121 + x)];
    outsideText = s.Text(0, 0, 120, 7) + s.Text(0, 32, 120, 8) + s.Text(0, 7, 20, 25) + s.Text(100, 7, 20, 25);
  });
  s.ResizeTo(100, 30).Then([&] { title = s.Find("Kestrum v96.8"); });
  s.Click(10 + 65, 2 + 4).Then([&] { box = s.Find("Confirm exit to operating system"); }).Escape();  // Exit
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(centred, PickedScreen + "\n");
  EXPECT_EQ(margins, std::string(margins.size(), "0123456789abcdef"[tk::ScreenColor(1)]));
  EXPECT_EQ(outsideText.find_first_not_of('\n'), std::string::npos) << outsideText;
  EXPECT_EQ(title, std::make_pair(10 + 32, 2 + 1));
  EXPECT_EQ(box, std::make_pair(10 + 21 + 3, 2 + 8 + 2));
}

// Names in UTF-8 show as their characters, wide ones over two cells and
// never cut in half; bytes that are not UTF-8 (an older code page's "été")
// show as code page 437.
TEST_F(TerminalScreensTest, NamesInUtf8WideCharactersAndOtherBytesShowInTheFileListAndTheBoxes) {
  for (const char* name : {"図面-一階.dxf", "café.dxf", "\xE9t\xE9.dxf", "日本語の長い図面ファイル名.dxf"})
    WriteFileBytes(name, "0\r\nEOF\r\n");
  KestrumForm& k = Start(80, 24);
  auto& s = Screen();
  std::string list;
  std::vector<std::string> picked, viewed;
  s.Then([&] { list = s.Text(k.File1->ScreenLeft(), k.File1->ScreenTop(), k.File1->Width, 5); });
  for (int i = 0; i < 4; ++i)
    s.Down().Enter().Then([&] {
      picked.push_back(s.Text(k.Text1->ScreenLeft(), k.Text1->ScreenTop(), k.Text1->Width, 1) + "|" +
                       s.Text(k.Text2->ScreenLeft(), k.Text2->ScreenTop(), k.Text2->Width, 1));
      viewed.push_back(s.Text(k.Text4->ScreenLeft(), k.Text4->ScreenTop(), k.Text4->Width, 1));
    });
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  // The list's width ends after 図面 (the next character would be cut).
  EXPECT_EQ(list, "café.dxf\n図面-一階.dxf\n日本語の長い図面\nΘtΘ.dxf\n");
  // Each pick shows the end of its path in every box it fills, the box full: all of the name.
  const std::vector<std::pair<std::string, std::string>> ends = {
      {"/drawings/site-a/café.dxf", "/drawings/site-a/café.csv"},
      {"…awings/site-a/図面-一階.dxf", "…awings/site-a/図面-一階.csv"},
      {"…語の長い図面ファイル名.dxf", "…語の長い図面ファイル名.csv"},  // 本 would stand half outside
      {"/drawings/site-a/ΘtΘ.dxf", "/drawings/site-a/ΘtΘ.csv"},
  };
  ASSERT_EQ(picked.size(), ends.size());
  for (std::size_t i = 0; i < ends.size(); ++i) {
    const std::string text1 = picked[i].substr(0, picked[i].find('|'));
    const std::string text2 = picked[i].substr(picked[i].find('|') + 1);
    EXPECT_TRUE(text1.ends_with(ends[i].first)) << text1;
    EXPECT_TRUE(text2.ends_with(ends[i].second)) << text2;
    // Full but for a cell where a wide character would stand half outside.
    EXPECT_GE(tk::CellCount(tk::DisplayText(text1)), k.Text1->Width - (i == 2 ? 1 : 0)) << text1;
    // The file to view, picked by the same move, shows its name too.
    EXPECT_EQ(viewed[i], text1);
  }
  EXPECT_EQ(picked[2], ends[2].first + "|" + ends[2].second);
}

}  // namespace
