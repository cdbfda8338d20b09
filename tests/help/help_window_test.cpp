#include "help/help_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "core/main_window_fixture.h"
#include "help/help_utils_form.h"
#include "support/print_ports.h"
#include "support/private_spooler.h"
#include "support/scoped_temp_dir.h"
#include "toolkit/application.h"
#include "toolkit/colour_reduction.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using testing_support::Asked;
using testing_support::Message;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Help file text with < and > for the link bytes and LF for CR LF.
std::string HelpBytes(std::string text) {
  std::string out;
  for (char c : text) {
    if (c == '<') out += LinkStart;
    else if (c == '>') out += LinkEnd;
    else if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

// A topic of count lines "name line N".
std::string NumberedTopic(const std::string& name, int count) {
  std::string text = ".TOPIC:\n" + name + "\n";
  for (int line = 1; line <= count; ++line) text += name + " line " + std::to_string(line) + "\n";
  return text;
}

const char* const SampleHelp =
    "not shown\n"
    ".TOPIC:\n"
    "Contents\n"
    "Welcome to help.\n"
    "  <Making a bill>   step by step\n"
    "  <Main window>     and its <Menus>\n"
    ".TOPIC:\n"
    "Making a bill\n"
    "Pick a drawing.\n"
    "Back to <Contents>\n"
    ".TOPIC:\n"
    "Main window\n"
    "The main window.\n"
    "Back to <Contents>\n"
    ".TOPIC:\n"
    "Menus\n"
    "File, Edit, Change.\n"
    "Back to <Contents>\n";

class HelpWindowTest : public ::testing::Test {
 protected:
  explicit HelpWindowTest(int width = 80, int height = 25) : cwd_(dir_.path()), screen_(width, height) {}

  void WriteHelp(const std::string& text) { WriteFileBytes("kestrum.hlp", HelpBytes(text)); }

  // The main window's Help command.
  HelpMainForm& Open() {
    ShowHelpWindow(help_);
    return *help_;
  }
  // Runs the script through the window's handlers.
  void Run() {
    while (screen_.Pending() > 0) tk::DoEvents();
  }
  // The view's row r as shown (trailing blanks cut), where the screen lies
  // in the terminal.
  std::string ViewRow(int row) {
    const tk::PictureBox& view = *help_->pctBackground;
    const tk::Rect screen = tk::Application::Get().ScreenRect();
    return screen_.Text(screen.x + view.ScreenLeft(), screen.y + view.ScreenTop() + row, view.Width, 1);
  }
  std::string Caption() const { return help_->Form.Caption; }
  // The dialog frmHelpUtils while it is up: the items its list shows, and
  // the row of the selection bar.
  static constexpr int DialogListLeft = (80 - 55) / 2 + 2;
  static constexpr int DialogListTop = (25 - 18) / 2 + 3;
  std::vector<std::string> DialogList() {
    std::vector<std::string> items;
    for (int row = 0; row < 14; ++row) {
      std::string item = screen_.Text(DialogListLeft, DialogListTop + row, 37, 1);
      if (item.empty()) break;
      items.push_back(item);
    }
    return items;
  }
  int DialogSelectedRow() {
    for (int row = 0; row < 14; ++row)
      if (screen_.At(DialogListLeft, DialogListTop + row).back != 0) return row;
    return -1;
  }
  std::string Buttons() const {
    std::string states;
    for (const auto* button : help_->cmdButtonBar) states += button->Enabled ? '1' : '0';
    return states;
  }

  ScopedTempDir dir_;
  ScopedCurrentDir cwd_;
  tk::HeadlessSession screen_;
  std::unique_ptr<HelpMainForm> help_;
};

// ---- Opening and closing

TEST_F(HelpWindowTest, OpensOnContentsAtTheFullScreen) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  EXPECT_TRUE(h.Form.IsVisible());
  EXPECT_EQ(Caption(), "Help : Contents");
  EXPECT_EQ(Buttons(), "11001");  // Contents, Search, Back, History, Exit
  EXPECT_EQ((std::vector{h.Form.Left, h.Form.Top, h.Form.Width, h.Form.Height}), (std::vector{0, 0, 80, 24}));
  // The view fills the interior below the button bar.
  EXPECT_EQ(h.pctBackground->Top, 3);
  EXPECT_EQ(h.pctBackground->Width, h.Form.ScaleWidth());
  EXPECT_EQ(h.pctBackground->Height, h.Form.ScaleHeight() - 3);
  EXPECT_EQ(ViewRow(0), "Welcome to help.");
  EXPECT_EQ(ViewRow(1), "  ◄Making a bill►   step by step");
  EXPECT_EQ(ViewRow(3), "");
  EXPECT_EQ(screen_.Row(1), "║  File  Print                                                                 ║");
  EXPECT_TRUE(screen_.boxes.empty());
  EXPECT_EQ(h.Help.History.HistoryCount, 1);
}

// Back and History cannot be used on the first topic: greyed, and still
// readable (3:1) on the buttons' green.
TEST_F(HelpWindowTest, ButtonsThatCannotBeUsedStayReadable) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  const tk::CommandButton& back = *h.cmdButtonBar[2];
  const tk::CommandButton& exit = *h.cmdButtonBar[4];
  auto colourAt = [&](const std::string& grid) { return std::stoi(grid.substr(0, 1), nullptr, 16); };
  auto captionColours = [&](const tk::CommandButton& button) {
    const auto at = screen_.Find(button.Caption == "&Back" ? "Back" : "Exit");
    EXPECT_TRUE(at.has_value());
    return std::pair{colourAt(screen_.ForeGrid(at->first, at->second, 1, 1)),
                     colourAt(screen_.BackGrid(at->first, at->second, 1, 1))};
  };
  const auto [fore, backColour] = captionColours(back);
  EXPECT_NE(fore, captionColours(exit).first);  // greyed
  for (const bool xterm : {false, true}) {
    auto rgb = [xterm](int c) { return xterm ? tk::XtermRgb(tk::XtermEntry(c)) : tk::ClassicRgb(c); };
    EXPECT_GE(tk::ContrastRatio(rgb(fore), rgb(backColour)), 3.0) << fore << " on " << backColour;
  }
}

TEST_F(HelpWindowTest, HelpThatCannotOpenSaysWhyAndLeavesNoWindow) {
  const struct {
    const char* bytes;  // nullptr: no help file
    std::vector<tk::BoxRecord> boxes;
  } rows[] = {
      {nullptr, {Message("Unable to find Help File in current directory", "Error")}},
      {"", {Message("Unable to find Help File in current directory", "Error")}},
      {"text only\n",
       {Message("kestrum.hlp is not a valid Help file.", "Help"), Message("Unable to Load help File !", "Help")}},
      {"text\n.TOPIC:\n",
       {Message("Unknown internal Error occurred !", "Error"), Message("Unable to Load help File !", "Help")}},
  };
  for (const auto& row : rows) {
    std::filesystem::remove("kestrum.hlp");
    if (row.bytes != nullptr) WriteHelp(row.bytes);
    screen_.boxes.clear();
    for (std::size_t i = 0; i < row.boxes.size(); ++i) screen_.AnswerMsgBox(tk::vbOK);
    HelpMainForm& h = Open();
    EXPECT_EQ(Asked(screen_.boxes), row.boxes) << (row.bytes ? row.bytes : "missing");
    EXPECT_FALSE(h.Form.Loaded());
    EXPECT_FALSE(h.Help.IsOpen());
    EXPECT_EQ(std::filesystem::exists("kestrum.hlp"), row.bytes != nullptr);
  }
}

TEST_F(HelpWindowTest, WithoutContentsTheWindowStaysOpenForSearch) {
  WriteHelp(".TOPIC:\nZeta\nlast letter\n.TOPIC:\nAlpha\nfirst letter\n");
  screen_.AnswerMsgBox(tk::vbOK);
  HelpMainForm& h = Open();
  EXPECT_EQ(Asked(screen_.boxes), std::vector{Message("Help topic 'Contents' not found.", "Help")});
  ASSERT_TRUE(h.Form.IsVisible());
  EXPECT_EQ(Caption(), "Help");
  EXPECT_EQ(Buttons(), "11001");
  EXPECT_EQ(ViewRow(0), "");
  // Search lists the topics sorted, the first selected; OK shows it.
  screen_.Key('S', 0, 's')
      .Then([&] {
        EXPECT_TRUE(screen_.Find(" Search "));
        EXPECT_TRUE(screen_.Find("Select topic to display:"));
        EXPECT_EQ(DialogList(), (std::vector<std::string>{"Alpha", "Zeta"}));
      })
      .Enter();
  Run();
  EXPECT_EQ(Caption(), "Help : Alpha");
  EXPECT_EQ(ViewRow(0), "first letter");
}

TEST_F(HelpWindowTest, EveryWayOutEndsHelpAndTheNextHelpStartsAfresh) {
  WriteHelp(SampleHelp);
  const struct {
    const char* way;
    void (*script)(tk::HeadlessSession&);
  } ways[] = {
      {"Esc", [](tk::HeadlessSession& s) { s.Escape(); }},
      {"P", [](tk::HeadlessSession& s) { s.Key('P', 0, 'p'); }},
      {"Exit button", [](tk::HeadlessSession& s) { s.Alt('x'); }},
      {"File > Exit", [](tk::HeadlessSession& s) { s.Alt('f').Key('X', 0, 'x'); }},
      {"close command", [](tk::HeadlessSession& s) { s.Key(tk::key::F4, tk::CtrlMask); }},
  };
  for (const auto& way : ways) {
    HelpMainForm& h = Open();
    ASSERT_TRUE(h.Form.IsVisible()) << way.way;
    screen_.Tab().Enter();  // a second topic in the history
    Run();
    ASSERT_EQ(h.Help.History.HistoryCount, 2) << way.way;
    way.script(screen_);
    Run();
    EXPECT_FALSE(h.Form.Loaded()) << way.way;
    EXPECT_FALSE(h.Help.IsOpen()) << way.way;
    EXPECT_TRUE(h.Help.TopicIndex.empty()) << way.way;
    EXPECT_EQ(h.Help.History.HistoryCount, 0) << way.way;
  }
  HelpMainForm& again = Open();
  EXPECT_EQ(Caption(), "Help : Contents");
  EXPECT_EQ(again.Help.History.HistoryCount, 1);
  EXPECT_TRUE(screen_.boxes.empty());
}

TEST_F(HelpWindowTest, PrintItemsPrintThroughThePrintDialog) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  EXPECT_EQ(h.mnuPrint[0]->Caption, "&Current Topic");
  EXPECT_EQ(h.mnuPrint[1]->Caption, "&All of Manual");
  // The topic on show to a file; then the manual, cancelled in the dialog.
  screen_.Alt('p').Key('C', 0, 'c').ClickText("File OUT.DOC").ClickText("OK");
  screen_.Alt('p').Key('A', 0, 'a').ClickText("Cancel");
  Run();
  const auto held = [](std::string line) {
    line.resize(80, ' ');
    return line + "\r\n";
  };
  EXPECT_EQ(testing_support::ReadFileBytes("OUT.DOC"), held("Welcome to help.") +
                                                           held("   Making a bill    step by step") +
                                                           held("   Main window      and its " + HelpBytes("<Menus>")));
  EXPECT_TRUE(screen_.boxes.empty());
  EXPECT_TRUE(h.Form.IsVisible());
  EXPECT_EQ(ViewRow(0), "Welcome to help.");
}

TEST_F(HelpWindowTest, TheTopicOnShowToASpoolerQueueIsOneJobNamedKestrumHelp) {
  testing_support::PrivateSpooler spooler(dir_);
  KESTRUM_REQUIRE_SPOOLER(spooler);
  ASSERT_TRUE(spooler.AddQueue("q"));
  testing_support::ScopedPrinterPorts ports(dir_);
  ports.PointAt(1, "cups:q");
  WriteHelp(SampleHelp);
  Open();
  screen_.Alt('p').Key('C', 0, 'c').ClickText("OK");
  Run();
  EXPECT_TRUE(screen_.boxes.empty());
  EXPECT_EQ(spooler.JobNames("q", 1), (std::vector<std::string>{"Kestrum Help"}));
  std::string expected;
  for (std::string line :
       {"Welcome to help.", "   Making a bill    step by step", "   Main window      and its \x11Menus\x10"}) {
    line.resize(80, ' ');
    expected += line + "\r\n";
  }
  EXPECT_EQ(spooler.Captured("q"), expected);
}

TEST_F(HelpWindowTest, TheHelpFileIsRefusedAsTheOutputFileOfPrintingHelp) {
  WriteHelp(SampleHelp);
  const std::string before = testing_support::ReadFileBytes("kestrum.hlp");
  HelpMainForm& h = Open();
  // Yes to overwriting would take the help file away from under help.
  screen_.Alt('p').Key('A', 0, 'a').ClickText("File OUT.DOC").ClickText("OUT.DOC").End();
  for (int i = 0; i < 16; ++i) screen_.Backspace();
  screen_.Type("kestrum.hlp").ClickText("OK").AnswerMsgBox(tk::vbYes).ClickText("Cancel");
  Run();
  ASSERT_EQ(screen_.boxes.size(), 1u);
  EXPECT_EQ(screen_.boxes[0].title, "Bad File Name");
  EXPECT_EQ(testing_support::ReadFileBytes("kestrum.hlp"), before);
  ShowTopic(h, "Menus");
  EXPECT_EQ(ViewRow(0), "File, Edit, Change.");
}

// ---- Scrolling

TEST_F(HelpWindowTest, KeysScrollThroughTheBars) {
  WriteHelp(std::string(SampleHelp) + NumberedTopic("Long", 40));
  HelpMainForm& h = Open();
  // A topic shorter than the view: rows below are blank, nothing scrolls.
  EXPECT_EQ(h.vscHelp->Max, 1);
  screen_.Down().PageDown().Ctrl(tk::key::End);
  Run();
  EXPECT_EQ(h.ViewTop, 1);
  EXPECT_EQ(ViewRow(1), "Making a bill►   step by step");  // only sideways
  EXPECT_EQ(ViewRow(3), "");

  ShowTopic(h, "Long");
  const int rows = h.pctBackground->ScaleHeight();
  const int columns = h.pctBackground->ScaleWidth();
  ASSERT_EQ(rows, 17);
  EXPECT_EQ(h.vscHelp->Max, 40 - rows + 1);
  EXPECT_EQ(h.hscHelp->Max, 80 - columns + 1);
  EXPECT_EQ(h.vscHelp->LargeChange, rows);
  const struct {
    void (*key)(tk::HeadlessSession&);
    int top, left;
  } steps[] = {
      {[](tk::HeadlessSession& s) { s.Up(); }, 1, 1},
      {[](tk::HeadlessSession& s) { s.Down(); }, 2, 1},
      {[](tk::HeadlessSession& s) { s.PageDown(); }, 19, 1},
      {[](tk::HeadlessSession& s) { s.PageDown(); }, 24, 1},  // stops at the last page
      {[](tk::HeadlessSession& s) { s.PageUp(); }, 7, 1},
      {[](tk::HeadlessSession& s) { s.PageUp(); }, 1, 1},
      {[](tk::HeadlessSession& s) { s.Right(); }, 1, 2},
      {[](tk::HeadlessSession& s) { s.End(); }, 1, 4},
      {[](tk::HeadlessSession& s) { s.Right(); }, 1, 4},
      {[](tk::HeadlessSession& s) { s.Ctrl(tk::key::End); }, 24, 4},
      {[](tk::HeadlessSession& s) { s.Home(); }, 24, 1},
      {[](tk::HeadlessSession& s) { s.End(); }, 24, 4},
      {[](tk::HeadlessSession& s) { s.Ctrl(tk::key::Home); }, 1, 1},
      {[](tk::HeadlessSession& s) { s.Left(); }, 1, 1},
  };
  int number = 0;
  for (const auto& step : steps) {
    step.key(screen_);
    Run();
    ++number;
    EXPECT_EQ(h.ViewTop, step.top) << "step " << number;
    EXPECT_EQ(h.ViewLeft, step.left) << "step " << number;
    EXPECT_EQ(h.vscHelp->Value(), step.top);
    EXPECT_EQ(h.hscHelp->Value(), step.left);
    const std::string first = "Long line " + std::to_string(step.top);
    EXPECT_EQ(ViewRow(0), first.substr(static_cast<std::size_t>(step.left - 1))) << "step " << number;
  }
  // The bars' arrows by mouse move the view by a line and a column.
  screen_.ClickControl(*h.vscHelp, 0, h.Form.ScaleHeight() - 1).ClickControl(*h.hscHelp, h.Form.ScaleWidth() - 1, 0);
  Run();
  EXPECT_EQ(h.ViewTop, 2);
  EXPECT_EQ(h.ViewLeft, 2);
  EXPECT_EQ(ViewRow(0), "ong line 2");
  EXPECT_TRUE(h.pctBackground->HasFocus());
  // The last page shows the topic's last lines.
  h.vscHelp->SetValue(h.vscHelp->Max);
  EXPECT_EQ(ViewRow(rows - 1), "ong line 40");

  // A smaller window: the view follows it and the ranges grow.
  h.Form.Move(0, 0, 60, 14);
  EXPECT_EQ(h.pctBackground->Width, h.Form.ScaleWidth());
  EXPECT_EQ(h.pctBackground->Height, h.Form.ScaleHeight() - 3);
  EXPECT_EQ(h.vscHelp->Max, 40 - h.pctBackground->ScaleHeight() + 1);
  EXPECT_EQ(h.hscHelp->Max, 80 - h.pctBackground->ScaleWidth() + 1);
  EXPECT_EQ(h.vscHelp->LargeChange, h.Form.ScaleHeight() - 3);
}

// ---- Links

TEST_F(HelpWindowTest, TabAndShiftTabMoveTheHighlightAroundTheLinks) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  const tk::PictureBox& view = *h.pctBackground;
  auto selected = [&] { return std::vector<int>{h.SelectedLinkLine, h.SelectedLinkColumn}; };
  screen_.Tab();
  Run();
  EXPECT_EQ(selected(), (std::vector{2, 4}));
  EXPECT_EQ(h.SelectedLinkName, "Making a bill");
  // Only the link's text is in the highlight colour.
  EXPECT_EQ(screen_.ForeGrid(view.ScreenLeft(), view.ScreenTop() + 1, 20, 1), "777fffffffffffff7777");
  const struct {
    bool back;
    std::vector<int> place;
    const char* name;
  } steps[] = {
      {false, {3, 4}, "Main window"},   {false, {3, 30}, "Menus"},
      {false, {2, 4}, "Making a bill"},  // from the last to the first
      {true, {3, 30}, "Menus"},          // from the first back to the last
      {true, {3, 4}, "Main window"},
  };
  for (const auto& step : steps) {
    if (step.back) screen_.ShiftTab();
    else screen_.Tab();
    Run();
    EXPECT_EQ(selected(), step.place) << step.name;
    EXPECT_EQ(h.SelectedLinkName, step.name);
  }
  // The highlight of the old link is gone, the new one drawn.
  EXPECT_EQ(screen_.ForeGrid(view.ScreenLeft(), view.ScreenTop() + 1, 20, 1), std::string(20, '7'));
  EXPECT_EQ(screen_.ForeGrid(view.ScreenLeft() + 3, view.ScreenTop() + 2, 11, 1), "fffffffffff");
  // Shift+Tab with nothing selected takes the last link; Enter follows.
  ShowTopic(h, "Contents");
  screen_.ShiftTab().Enter();
  Run();
  EXPECT_EQ(Caption(), "Help : Menus");
  EXPECT_EQ(h.SelectedLinkLine, 0);
  // Enter again shows the remembered link's topic once more.
  screen_.Enter();
  Run();
  EXPECT_EQ(h.Help.History.HistoryCount, 4);
  EXPECT_EQ(HistoryEntry(h.Help.History, 4), "Menus");
}

TEST_F(HelpWindowTest, TabBringsALinkOutOfViewIntoIt) {
  std::string topic = ".TOPIC:\nContents\n";
  for (int line = 1; line <= 30; ++line) topic += "line " + std::to_string(line) + "\n";
  topic += std::string(60, '.') + "<Far right>\n";
  WriteHelp(topic + ".TOPIC:\nFar right\nhere\n");
  HelpMainForm& h = Open();
  h.Form.Move(0, 0, 60, 20);
  screen_.Tab();
  Run();
  const int rows = h.pctBackground->ScaleHeight();
  const int columns = h.pctBackground->ScaleWidth();
  EXPECT_EQ(h.ViewTop, 31 - rows + 1);  // the link's line is the last row
  // The view ends at the link's LinkEnd.
  EXPECT_EQ(h.ViewLeft, 9 + 62 + 1 - columns);
  EXPECT_TRUE(ViewRow(rows - 1).ends_with("◄Far right►")) << ViewRow(rows - 1);
  EXPECT_EQ(h.ViewLeft + columns - 1, 71);
}

TEST_F(HelpWindowTest, ALinkWithoutEndMarkerIsReportedEachTime) {
  WriteHelp(".TOPIC:\nContents\nsee <Nowhere\n.TOPIC:\nPlain\nno links\n");
  HelpMainForm& h = Open();
  screen_.AnswerMsgBox(tk::vbOK).AnswerMsgBox(tk::vbOK);
  screen_.Tab().Tab().Enter();
  Run();
  const auto box = Message("No topic end marker found.", "Help");
  EXPECT_EQ(Asked(screen_.boxes), (std::vector{box, box}));
  EXPECT_EQ(h.SelectedLinkLine, 0);
  EXPECT_EQ(h.SelectedLinkName, "");
  EXPECT_EQ(h.Help.History.HistoryCount, 1);
  // Tab in a topic without links does nothing.
  ShowTopic(h, "Plain");
  screen_.Tab().ShiftTab();
  Run();
  EXPECT_EQ(screen_.boxes.size(), 2u);
  EXPECT_EQ(h.SelectedLinkLine, 0);
}

// Columns are cells, as drawn: a character of several bytes takes one cell,
// a wide one two.
TEST_F(HelpWindowTest, LinksInUtf8LinesAreWhereTheyAreSeen) {
  WriteHelp(".TOPIC:\nContents\nGröße <Maße> 日本 <Straße>\n.TOPIC:\nMaße\nm\n.TOPIC:\nStraße\ns\n");
  HelpMainForm& h = Open();
  const tk::PictureBox& view = *h.pctBackground;
  const int x = view.ScreenLeft();
  const int y = view.ScreenTop();
  screen_.Tab();
  Run();
  EXPECT_EQ(h.SelectedLinkColumn, 8);
  EXPECT_EQ(h.SelectedLinkName, "Maße");
  EXPECT_EQ(screen_.ForeGrid(x, y, 13, 1), "7777777ffff77");
  screen_.Tab();
  Run();
  EXPECT_EQ(h.SelectedLinkColumn, 20);
  EXPECT_EQ(screen_.ForeGrid(x, y, 27, 1), std::string(19, '7') + "ffffff77");
  // Scrolled right, the line and the highlight move by cells.
  h.hscHelp->SetValue(3);
  EXPECT_EQ(ViewRow(0), "öße ◄Maße► 日本 ◄Straße►");
  EXPECT_EQ(screen_.ForeGrid(x, y, 25, 1), std::string(17, '7') + "ffffff77");
  h.hscHelp->SetValue(1);
  // A click on a visible link follows it.
  screen_.Click(x + 21, y);
  Run();
  EXPECT_EQ(Caption(), "Help : Straße");
  ShowTopic(h, "Contents");
  screen_.Click(x + 9, y);
  Run();
  EXPECT_EQ(Caption(), "Help : Maße");
}

TEST_F(HelpWindowTest, AMouseReleaseFollowsTheLinkUnderIt) {
  WriteHelp(std::string(SampleHelp) + ".TOPIC:\nLinks\nTo <making a BILL> and <Missing>\n");
  HelpMainForm& h = Open();
  const tk::PictureBox& view = *h.pctBackground;
  const int x = view.ScreenLeft();
  const int y = view.ScreenTop();
  // Below the topic's end: nothing changes, the remembered name stays.
  screen_.Tab().Click(x + 5, y + 10);
  Run();
  EXPECT_EQ(Caption(), "Help : Contents");
  EXPECT_EQ(h.SelectedLinkName, "Making a bill");
  // On plain text: the name is forgotten, so Enter does nothing.
  screen_.Click(x + 1, y).Enter();
  Run();
  EXPECT_EQ(h.SelectedLinkName, "");
  EXPECT_EQ(Caption(), "Help : Contents");
  EXPECT_EQ(h.Help.History.HistoryCount, 1);
  // On a link's marker or text: that link is followed.
  screen_.Click(x + 2, y + 2);
  Run();
  EXPECT_EQ(Caption(), "Help : Main window");
  ShowTopic(h, "Links");
  // The caption spells the name as the link does, the history as the file.
  screen_.Click(x + 17, y);
  Run();
  EXPECT_EQ(Caption(), "Help : making a BILL");
  EXPECT_EQ(HistoryEntry(h.Help.History, h.Help.History.HistoryCount), "Making a bill");
  // A link to a topic that is not there changes nothing.
  ShowTopic(h, "Links");
  const int before = h.Help.History.HistoryCount;
  screen_.AnswerMsgBox(tk::vbOK).Click(x + 25, y);
  Run();
  EXPECT_EQ(Asked(screen_.boxes), std::vector{Message("Help topic 'Missing' not found.", "Help")});
  EXPECT_EQ(Caption(), "Help : Links");
  EXPECT_EQ(h.Help.History.HistoryCount, before);
}

// ---- A terminal larger than the screen

class LargeTerminalHelpTest : public HelpWindowTest {
 protected:
  LargeTerminalHelpTest() : HelpWindowTest(100, 40) {}  // the screen lies at (10, 7)
};

TEST_F(LargeTerminalHelpTest, CtrlF10TakesTheWholeTerminalAndRestoresTheScreen) {
  std::string text = ".TOPIC:\nContents\n";
  for (int line = 1; line <= 40; ++line) {
    if (line == 2) text += "wide " + std::string(71, '-') + " end\n";  // as wide as a topic line may be
    else if (line == 30) text += "See <Other>\n";
    else text += "line " + std::to_string(line) + "\n";
  }
  WriteHelp(text + ".TOPIC:\nOther\nThe other topic.\n");
  HelpMainForm& h = Open();
  const std::string before = screen_.Text();
  EXPECT_EQ(ViewRow(1), "wide " + std::string(71, '-'));  // cut before its end
  std::vector<std::string> rows;
  std::string corners;
  auto note = [&] {
    rows = {ViewRow(1), ViewRow(29), ViewRow(h.pctBackground->Height - 1)};
    corners.clear();
    const int right = screen_.Width() - 1;
    const int bottom = screen_.Height() - 1;
    for (const auto& [x, y] : {std::pair{0, 0}, {right, 0}, {0, bottom}, {right, bottom}})
      corners += tk::Utf8(screen_.At(x, y).ch);
  };
  std::string restored;
  screen_.Ctrl(tk::key::F10).Then(note);
  screen_.Ctrl(tk::key::F10).Then([&] { restored = screen_.Text(); });
  Run();
  // The frame at the terminal's edges, 33 lines of the topic and the whole
  // of the widest line.
  EXPECT_EQ(corners, "╔╗╚╝");
  EXPECT_EQ(rows, (std::vector<std::string>{"wide " + std::string(71, '-') + " end", "See ◄Other►", "line 33"}));
  EXPECT_EQ(restored, before);
  EXPECT_EQ((std::vector{h.Form.Left, h.Form.Top, h.Form.Width, h.Form.Height}), (std::vector{0, 0, 80, 24}));
  // Maximized again, it follows the terminal's size, and a link in the
  // enlarged view is followed where it shows.
  screen_.Ctrl(tk::key::F10).ResizeTo(120, 45).Then(note).ClickControl(*h.pctBackground, 5, 29);
  Run();
  EXPECT_EQ(corners, "╔╗╚╝");
  EXPECT_EQ(h.pctBackground->Height, 45 - 7);
  EXPECT_EQ(Caption(), "Help : Other");
  EXPECT_EQ(ViewRow(0), "The other topic.");
}

// ---- History, Back, Search

TEST_F(HelpWindowTest, BackAndHistoryFollowTheTopicsShown) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  EXPECT_EQ(Buttons(), "11001");
  screen_.Tab().Enter();  // Making a bill
  Run();
  EXPECT_EQ(Buttons(), "11101");
  screen_.Key('C', 0, 'c');  // Contents again: a third entry
  Run();
  EXPECT_EQ(Buttons(), "11111");
  // Back from the third shows the second, and again the first.
  screen_.Key('B', 0, 'b');
  Run();
  EXPECT_EQ(Caption(), "Help : Making a bill");
  EXPECT_EQ(Buttons(), "11101");
  screen_.Key('B', 0, 'b');
  Run();
  EXPECT_EQ(Caption(), "Help : Contents");
  EXPECT_EQ(Buttons(), "11001");
  // B and T do nothing while their buttons are disabled.
  screen_.Key('B', 0, 'b').Key('T', 0, 't');
  Run();
  EXPECT_EQ(h.Help.History.HistoryCount, 1);
}

TEST_F(HelpWindowTest, TheHistoryListOpensOnTheTopicBefore) {
  WriteHelp(SampleHelp);
  HelpMainForm& h = Open();
  ShowTopic(h, "Main window");
  ShowTopic(h, "Menus");
  // Cancel, Esc and the control box change nothing.
  screen_.Key('T', 0, 't').ClickText("Cancel");
  screen_.Key('T', 0, 't').Escape();
  screen_.Key('T', 0, 't').Key(tk::key::F4, tk::CtrlMask);
  Run();
  EXPECT_EQ(Caption(), "Help : Menus");
  EXPECT_EQ(h.Help.History.HistoryCount, 3);
  screen_.Key('T', 0, 't')
      .Then([&] {
        EXPECT_TRUE(screen_.Find(" History "));
        // The topic on show first, the oldest last; the one before selected.
        EXPECT_EQ(DialogList(), (std::vector<std::string>{"Menus", "Main window", "Contents"}));
        EXPECT_EQ(DialogSelectedRow(), 1);
      })
      .Enter();
  Run();
  EXPECT_EQ(Caption(), "Help : Main window");
  EXPECT_EQ(h.Help.History.HistoryCount, 4);
  EXPECT_TRUE(h.pctBackground->HasFocus());
}

TEST_F(HelpWindowTest, SearchListsTheTopicsSorted) {
  WriteHelp(".TOPIC:\nZeta\nz\n.TOPIC:\nAlpha\na\n.TOPIC:\nContents\nc\n");
  HelpMainForm& h = Open();
  screen_.Key('S', 0, 's').Then([&] {
    EXPECT_EQ(DialogList(), (std::vector<std::string>{"Alpha", "Contents", "Zeta"}));
    EXPECT_EQ(DialogSelectedRow(), 0);
    const auto zeta = screen_.Find("Zeta");
    ASSERT_TRUE(zeta);
    screen_.DoubleClick(zeta->first, zeta->second);
  });
  Run();
  EXPECT_EQ(Caption(), "Help : Zeta");
  EXPECT_EQ(ViewRow(0), "z");
  EXPECT_EQ(h.Help.History.HistoryCount, 2);
}

// Opening help and its Search list must grow in step with the topics: the
// index once grew by a fixed step, copied each time, and the sorted list
// shifted its items for each one added. Names in reverse order put every
// new item first. Ten times the topics may take about ten times as long;
// the median ratio over alternating rounds must stay far below the hundred
// that quadratic work gives.
TEST_F(HelpWindowTest, OpeningAndSearchGrowInStepWithTheTopics) {
  auto helpOf = [](int topics) {
    std::string text;
    for (int topic = topics; topic >= 1; --topic) text += ".TOPIC:\r\nTopic " + std::to_string(topic) + "\r\nx\r\n";
    return text + ".TOPIC:\r\nContents\r\nx\r\n";
  };
  const std::string small = helpOf(10000);
  const std::string large = helpOf(100000);
  auto secondsToOpenAndSearch = [&](const std::string& bytes, const char* lastName) {
    WriteFileBytes("kestrum.hlp", bytes);
    const auto start = std::chrono::steady_clock::now();
    HelpMainForm& h = Open();
    std::vector<std::string> top;
    std::vector<std::string> bottom;
    screen_.Key('S', 0, 's').Then([&] { top = DialogList(); }).End().Then([&] { bottom = DialogList(); }).Escape();
    Run();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // Rows of the list end in its scroll column.
    EXPECT_EQ(top.at(0).substr(0, 9), "Contents ");
    EXPECT_EQ(bottom.at(13).substr(0, std::string_view(lastName).size() + 1), std::string(lastName) + " ");
    CloseHelp(h);
    help_.reset();
    return took.count();
  };
  std::vector<double> ratios;
  for (int round = 0; round < 5; ++round) {
    const double tenThousand = secondsToOpenAndSearch(small, "Topic 9999");
    ratios.push_back(secondsToOpenAndSearch(large, "Topic 99999") / tenThousand);
  }
  std::sort(ratios.begin(), ratios.end());
  EXPECT_LT(ratios[ratios.size() / 2], 30.0);
}

// ---- From the main window

using testing_support::MainWindowTest;

TEST_F(MainWindowTest, HelpOpensBesideTheMainWindowAndComesToTheFrontAgain) {
  KestrumForm& k = Start();
  WriteFileBytes("kestrum.hlp", HelpBytes(SampleHelp));
  screen_.Alt('h');
  screen_.Then([&] {
    ASSERT_NE(k.frmHelpMain, nullptr);
    EXPECT_TRUE(k.frmHelpMain->Form.IsVisible());
    EXPECT_EQ(k.frmHelpMain->Form.Caption, "Help : Contents");
  });
  // A link followed, then the main window to the front by F6: it still
  // works (its Edit menu moves the focus) while help stays open behind it.
  screen_.Tab().Enter().Key(tk::key::F6);
  screen_.Then([&] {
    EXPECT_TRUE(k.frmHelpMain->Form.IsVisible());
    EXPECT_EQ(k.frmHelpMain->Form.Caption, "Help : Making a bill");
  });
  screen_.Alt('e').Key('T', 0, 't');  // Edit > Text Length: an input box
  screen_.AnswerInputBox("");
  // The Help menu again: the same window, topic and history, in front.
  screen_.Alt('h').Then([&] {
    HelpMainForm& h = *k.frmHelpMain;
    EXPECT_EQ(h.Form.Caption, "Help : Making a bill");
    EXPECT_EQ(h.Help.History.HistoryCount, 2);
    EXPECT_TRUE(h.pctBackground->HasFocus());
  });
  screen_.Escape().Then([&] { EXPECT_FALSE(k.frmHelpMain->Form.Loaded()); });
  tk::RunApplication();
  EXPECT_TRUE(k.Form.IsVisible());
  ASSERT_EQ(screen_.boxes.size(), 1u);
  EXPECT_EQ(screen_.boxes[0].title, "Text Length");
}

}  // namespace
