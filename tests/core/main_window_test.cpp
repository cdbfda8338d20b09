/*
 * Drives the main window from the program's real start-up to its exit on a headless screen and
 * compares what is shown, asked and saved. Tests either call an event handler or check routine
 * directly, or queue keys, box answers and callbacks on the screen and then let tk::RunApplication
 * play them in order. Boxes need an answer queued beforehand or a key queued to answer them.
 * Queued callbacks refer to locals of the test, so the event loop has to run before those go out
 * of scope. The settings and file names are program globals, which the fixture resets around each
 * test.
 */
#include "core/main_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/main_window_fixture.h"
#include "core/main_window_screen.h"
#include "core/settings_file.h"
#include "toolkit/forms.h"

namespace {

using testing_support::Asked;
using testing_support::MainWindowTest;
using testing_support::MaskDir1;
using testing_support::Message;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// What a first start holds: the defaults, and DisplayBill set on loading.
UserSettingsRecord FreshSettings() {
  UserSettingsRecord settings;
  settings.DisplayBill = 1;
  return settings;
}

// What a fresh start shows: the names derived from file.dxf of the settings.
const std::string FreshScreen = testing_support::MainWindowScreen({"file.dxf", "file.csv", "", ""}) + "\n";

// Colours of the window's rows 3 to 20 (button bar to the lists' bottom),
// one hex digit per cell, Dir1's cells masked.
const char* const FreshBackColours =
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777777777777777777777777777777777777777777777777777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77700000000000000000000000000007.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77700000000000000000000000000007.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77700000000000000000000000000007.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77700000000000000000000000000007.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777\n"
    "77777777777777777777777777777777.................7777777777777777700000000077777";

TEST_F(MainWindowTest, FreshStartShowsTheWindowAndCreatesTheSettingsFile) {
  KestrumForm& k = Start();
  EXPECT_TRUE(screen_.boxes.empty());
  EXPECT_EQ(k.Form.Caption, "Kestrum v96.8");
  EXPECT_EQ(MaskDir1(k, screen_.Text()), FreshScreen);

  // Takes rows 3 to 20 at the full 80 columns. MaskDir1 masks by screen position, so three
  // newlines stand in for rows 0 to 2 while it works, and substr(3) takes them off again.
  std::string back = screen_.BackGrid(0, 3, 80, 18);
  EXPECT_EQ(MaskDir1(k, "\n\n\n" + back).substr(3), FreshBackColours);
  // Text boxes and the unit list light grey on black, labels black on grey,
  // the "Units" label bright white on black.
  EXPECT_EQ(screen_.At(3, 8).fore, 7);
  EXPECT_EQ(screen_.At(3, 7).fore, 0);
  EXPECT_EQ(screen_.At(68, 7), (tk::Cell{U'U', 15, 0}));
  EXPECT_EQ(screen_.At(66, 8), (tk::Cell{U'm', 7, 0}));
  // The focused window's title bar: white on red; the desktop grey.
  EXPECT_EQ(screen_.At(40, 1).back, 4);
  EXPECT_EQ(screen_.At(40, 1).fore, 15);
  EXPECT_EQ(screen_.At(79, 24).back, 7);
  EXPECT_EQ(tk::ScreenColor(2), 0);

  std::vector<std::string> units;
  for (int i = 0; i < k.List1->ListCount(); ++i) units.push_back(k.List1->List(i));
  std::vector<std::string> expected = {"m.", "m2", "m3", "No.", "ft.", "ft2", "ft3"};
  // The unit list has twenty rows, and the thirteen after the named units are empty strings, not
  // absent. Comparing the whole vector therefore checks the row count as well.
  expected.resize(20);
  EXPECT_EQ(units, expected);
  EXPECT_EQ(k.Text3->Text(), "*.DXF");
  EXPECT_EQ(k.File1->Pattern(), "*.DXF");
  EXPECT_EQ(k.Dir1->Path(), std::filesystem::current_path().string());
  // In the user's config folder: the folder started in gets none.
  EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), SettingsFileText(FreshSettings()));
  EXPECT_FALSE(std::filesystem::exists("kestrum.ini"));
  EXPECT_EQ(k.Form.ActiveControl(), k.File1);
}

TEST_F(MainWindowTest, EveryStartHasTextLength30AndTheFileMaskOfTheSettings) {
  // The settings are written into the current directory, so this start reads them instead of
  // making defaults in the config folder. The saved TextLength of 55 must come out as 30, while
  // the mask and the units are kept.
  UserSettingsRecord saved;
  saved.TextLength = 55;
  saved.FileMask = "*.CSV";
  saved.UnitsTable[9] = "kg";
  ASSERT_EQ(WriteSettingsFile("kestrum.ini", saved), 0);
  WriteFileBytes("bill.csv", "x");
  WriteFileBytes("plan.dxf", "x");
  KestrumForm& k = Start();
  EXPECT_EQ(UserSettings.TextLength, 30);
  EXPECT_EQ(k.Text3->Text(), "*.CSV");
  // Both files exist, but only bill.csv fits the mask. It is found although the mask is in
  // capitals, so the pattern is matched without regard to case.
  ASSERT_EQ(k.File1->ListCount(), 1);
  EXPECT_EQ(k.File1->List(0), "bill.csv");
  // List rows count from 0 and UnitsTable from 1: the unit saved at index 9 stands in row 8.
  EXPECT_EQ(k.List1->List(8), "kg");
}

TEST_F(MainWindowTest, TabVisitsTheControlsInTabIndexOrder) {
  KestrumForm& k = Start();
  // The focus is on File1 after a start, so the first Tab wraps round to List1, and the twelfth
  // comes back to File1.
  const std::vector<const tk::Control*> order = {k.List1,       k.Command1[0], k.Command1[1], k.Command1[2],
                                                 k.Command1[3], k.Text1,       k.Text2,       k.Text4,
                                                 k.Text3,       k.Drive1,      k.Dir1,        k.File1};
  std::vector<const tk::Control*> visited;
  // Nothing is pressed yet. Each Tab is queued with a callback that notes the focus right after
  // it, and RunApplication below plays the twelve pairs.
  for (std::size_t i = 0; i < order.size(); ++i) screen_.Tab().Then([&] { visited.push_back(k.Form.ActiveControl()); });
  tk::RunApplication();
  EXPECT_EQ(visited, order);
}

// ---- Make Bill checks

struct ChecksCase {
  const char* what;
  // In either name a leading "$DIR" stands for the test's current directory, which is known only
  // when the test runs.
  std::string text1;
  std::string text2;
  // May be shorter than the list of boxes. A box without an entry gets Yes if it asks Yes or No,
  // and otherwise OK.
  std::vector<int> answers;          // of the boxes, in turn
  std::vector<tk::BoxRecord> boxes;  // shown, in order
  int flag;                          // BillRunFlag afterwards
};

// Lets GoogleTest name the failing case by its description instead of printing the bytes of the
// struct.
std::ostream& operator<<(std::ostream& os, const ChecksCase& c) { return os << c.what; }

const std::string SameName =
    "Error ! input DXF file and output CSV file have the\rsame file name, use a different CSV file name";

class MakeBillChecksTest : public MainWindowTest, public ::testing::WithParamInterface<ChecksCase> {};

// Runs one row of the table against the same small set of files. The expected boxes are compared
// as a whole list, so a second box after the first failing check would fail the test too.
TEST_P(MakeBillChecksTest, ShowsTheFirstFailingCheck) {
  const ChecksCase& c = GetParam();
  WriteFileBytes("plan.dxf", "0\r\nSECTION\r\n");
  WriteFileBytes("Mixed.Dxf", "x");
  WriteFileBytes("empty.dxf", "");
  WriteFileBytes("Old.csv", "old bill");
  // A directory is the name that exists but cannot be used as a file; it serves as the output in
  // one case and as the input in another.
  std::filesystem::create_directory("sub");
  // The link has a name of its own but leads to the input, so comparing the spelling of the two
  // names is not enough to find the clash.
  std::filesystem::create_symlink("plan.dxf", "link.csv");
  KestrumForm& k = Start();
  const std::string here = std::filesystem::current_path().string();
  auto expand = [&](std::string s) {
    if (s.starts_with("$DIR")) s.replace(0, 4, here);
    return s;
  };
  k.Text1->SetText(expand(c.text1));
  k.Text2->SetText(expand(c.text2));
  // Row 7 belongs to UnitsTable[8]. The blanks show that the unit is trimmed when it is taken
  // over, and the table shows whether it was taken over at all.
  k.List1->SetList(7, "  kg  ");
  // Boxes without a given answer get their first button.
  for (std::size_t i = 0; i < c.boxes.size(); ++i)
    screen_.AnswerMsgBox(i < c.answers.size()                ? c.answers[i]
                         : c.boxes[i].buttons == tk::vbYesNo ? tk::vbYes
                                                             : tk::vbOK);
  // Set to 1 beforehand, so that a 0 afterwards must come from the checks and not from the reset
  // in the fixture.
  BillRunFlag = 1;

  MakeBillChecks(k);

  std::vector<tk::BoxRecord> expected = c.boxes;
  for (auto& box : expected) {
    std::string::size_type at;
    while ((at = box.text.find("$DIR")) != std::string::npos) box.text.replace(at, 4, here);
  }
  EXPECT_EQ(Asked(screen_.boxes), expected);
  EXPECT_EQ(BillRunFlag, c.flag);
  // Compared upper-cased, shown and opened as typed.
  EXPECT_EQ(InputDxfPath, expand(c.text1));
  EXPECT_EQ(OutputCsvPath, expand(c.text2));
  // The edited unit reaches the settings only when the checks pass; after a refusal the table
  // still holds the empty text of a fresh start.
  EXPECT_EQ(UserSettings.UnitsTable[8], c.flag == 1 ? "kg" : "");
  EXPECT_EQ(k.Text1->Text(), expand(c.text1));
}

const tk::BoxRecord FileErrorBox =
    Message("Error occurred while accessing file, \rmay be invalid file name or path", "File Error", tk::vbRetryCancel);

// The rows also fix the order of the checks. With both names empty only the DXF box appears, and
// a.dxf against A.DXF reports the same name although neither file exists, so names are compared
// before files are looked for. The PLAN.DXF row needs a file system that tells upper from lower
// case.
INSTANTIATE_TEST_SUITE_P(
    Table, MakeBillChecksTest,
    ::testing::Values(
        ChecksCase{"both empty", "", "", {}, {Message("No DXF file selected !", "No File")}, 0},
        ChecksCase{"no output", "plan.dxf", "", {}, {Message("No CSV file selected !", "No File")}, 0},
        ChecksCase{"case-blind equal", "a.dxf", "A.DXF", {}, {Message(SameName, "File Error")}, 0},
        ChecksCase{"a link to the input", "plan.dxf", "link.csv", {}, {Message(SameName, "File Error")}, 0},
        ChecksCase{"relative and absolute", "plan.dxf", "$DIR/plan.dxf", {}, {Message(SameName, "File Error")}, 0},
        ChecksCase{"dot spelling", "./plan.dxf", "plan.dxf", {}, {Message(SameName, "File Error")}, 0},
        ChecksCase{"missing input",
                   "missing.dxf",
                   "out.csv",
                   {},
                   {Message("Error ! unable to access input file\r\r missing.dxf\r\rfile may not exist", "No File")},
                   0},
        ChecksCase{"empty input",
                   "empty.dxf",
                   "out.csv",
                   {},
                   {Message("Error ! unable to access input file\r\r empty.dxf\r\rfile may not exist", "No File")},
                   0},
        ChecksCase{"upper-cased name of a lower-case file",
                   "PLAN.DXF",
                   "out.csv",
                   {},
                   {Message("Error ! unable to access input file\r\r PLAN.DXF\r\rfile may not exist", "No File")},
                   0},
        ChecksCase{"new output", "plan.dxf", "out.csv", {}, {}, 1},
        ChecksCase{"mixed-case input as typed", "Mixed.Dxf", "Mixed.csv", {}, {}, 1},
        ChecksCase{"existing output, Yes",
                   "plan.dxf",
                   "Old.csv",
                   {tk::vbYes},
                   {Message("The output CSV file :\r\r Old.csv\r\ralready exists - overwrite it ?", "File Exists",
                            tk::vbYesNo)},
                   1},
        ChecksCase{"existing output, No",
                   "plan.dxf",
                   "Old.csv",
                   {tk::vbNo},
                   {Message("The output CSV file :\r\r Old.csv\r\ralready exists - overwrite it ?", "File Exists",
                            tk::vbYesNo)},
                   0},
        ChecksCase{"output not accessible, Cancel",
                   "plan.dxf",
                   "sub",
                   {tk::vbCancel},
                   {FileErrorBox, Message("Error ! unable to access output file\r\r sub", "File Error")},
                   0},
        ChecksCase{"input not accessible goes on to the output", "sub", "new.csv", {tk::vbCancel}, {FileErrorBox}, 1}));

// Each pair holds the row selected before the click and the row expected after it. With a, b and c
// listed, a selection of row 2 survives the refresh, while row 0 ends as -1, the same as no
// selection.
TEST_F(MainWindowTest, MakeBillRefusedRefreshesTheListAndKeepsALaterSelection) {
  for (const char* name : {"a.dxf", "b.dxf", "c.dxf"}) WriteFileBytes(name, "x");
  KestrumForm& k = Start();
  k.Text2->SetText("");  // the checks fail at once
  for (const auto& [selected, kept] : std::vector<std::pair<int, int>>{{0, -1}, {2, 2}, {-1, -1}}) {
    SCOPED_TRACE(selected);
    // Written after the list was filled, so a count of 4 below proves that the command read the
    // directory again.
    WriteFileBytes("d.dxf", "x");  // listed after the refresh
    // Moves the focus away from the file list, so that finding it there after the click shows that
    // the command put it back.
    k.Text1->SetFocus();
    k.File1->SetListIndex(selected);
    screen_.AnswerMsgBox(tk::vbOK);
    Command1_Click(k, 0);
    EXPECT_EQ(screen_.boxes.back().text, "No CSV file selected !");
    EXPECT_EQ(k.File1->ListCount(), 4);
    EXPECT_EQ(k.File1->ListIndex(), kept);
    EXPECT_EQ(k.Form.ActiveControl(), k.File1);
    std::filesystem::remove("d.dxf");
    // Brings the list back to three files for the next round, which needs d.dxf to be new again.
    k.File1->Refresh();
  }
}

TEST_F(MainWindowTest, ViewFileGetsACopyOfText4) {
  KestrumForm& k = Start();
  // Two blanks count as no file name, yet they must still be in the box afterwards: the command
  // may trim only its own copy.
  k.Text4->SetText("  ");
  screen_.AnswerMsgBox(tk::vbOK);
  Command1_Click(k, 1);
  EXPECT_EQ(Asked(screen_.boxes), std::vector{Message("No file selected !", "No File")});
  EXPECT_EQ(k.Text4->Text(), "  ");
}

// ---- Exit

TEST_F(MainWindowTest, ExitConfirmedSavesTheSettingsAndEndsTheProgram) {
  KestrumForm& k = Start();
  // The start has already written this file. With it gone, whatever is read at the end must have
  // been saved by the exit.
  std::filesystem::remove(config_.SettingsPath());
  k.List1->SetList(0, " cm ");
  k.Text3->SetText("*.CSV");
  // The answer is queued before the key that raises the question. The callback after Alt+X must
  // never run, because the confirmed exit ends the event loop first.
  screen_.AnswerMsgBox(tk::vbOK).Alt('x').Then([] { ADD_FAILURE() << "the program went on"; });
  EXPECT_EQ(tk::RunApplication(), 0);
  EXPECT_EQ(Asked(screen_.boxes), std::vector{Message("Confirm exit to operating system", "Quit", tk::vbOKCancel)});
  EXPECT_FALSE(k.Form.Loaded());
  EXPECT_EQ(screen_.suspends, 1);  // the forms hidden, the terminal handed back
  UserSettingsRecord expected = FreshSettings();
  expected.FileMask = "*.CSV";
  expected.UnitsTable[1] = "cm";
  EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), SettingsFileText(expected));
}

// A save that fails shows its box on the screen, where it can be seen and
// answered; then the program ends as after a good save.
TEST_F(MainWindowTest, FailedSaveAtExitIsShownBeforeTheScreenIsHandedBack) {
  Start();
  std::filesystem::remove(config_.SettingsPath());
  // A directory in place of the settings file makes the save fail, whatever rights the user
  // running the tests has.
  std::filesystem::create_directory(config_.SettingsPath());
  screen_.AnswerMsgBox(tk::vbOK).Alt('x');
  // Only the exit question has a queued answer, so the error box stays open on the screen. This
  // callback looks at it there, and the Enter queued next closes it with OK.
  screen_.Then([&] {
    EXPECT_TRUE(screen_.Find("Error occured during iNi file save")) << screen_.Text();
    EXPECT_EQ(screen_.suspends, 0);
  });
  screen_.Enter();
  EXPECT_EQ(tk::RunApplication(), 0);
  EXPECT_EQ(Asked(screen_.boxes), (std::vector{Message("Confirm exit to operating system", "Quit", tk::vbOKCancel),
                                               Message("Error occured during iNi file save", "File Error")}));
  EXPECT_EQ(screen_.boxes.back().answer, tk::vbOK);
  EXPECT_EQ(screen_.suspends, 1);
  // An empty queue shows that the Enter was used too, so the program did not end before the error
  // box was answered.
  EXPECT_EQ(screen_.Pending(), 0u);
}

TEST_F(MainWindowTest, ExitCancelledGoesOnAndAsksAgainNextTime) {
  KestrumForm& k = Start();
  const std::string before = ReadFileBytes(config_.SettingsPath());
  k.List1->SetList(1, "kg");
  k.Text3->SetText("*.TXT");
  // By the time the question is cancelled the edits are already in UserSettings, with row 1 of the
  // list in UnitsTable[2], but the file keeps its old bytes. Only a confirmed exit writes it.
  screen_.AnswerMsgBox(tk::vbCancel).Alt('x').Then([&] {
    EXPECT_TRUE(k.Form.IsVisible());
    EXPECT_EQ(UserSettings.UnitsTable[2], "kg");
    EXPECT_EQ(UserSettings.FileMask, "*.TXT");
    EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), before);
  });
  screen_.Alt('x').Escape();  // Esc answers Cancel as well
  tk::RunApplication();
  // Has to stop the test on failure, since the next check reads the second box.
  ASSERT_EQ(screen_.boxes.size(), 2u);
  EXPECT_EQ(screen_.boxes[1].answer, tk::vbCancel);
  EXPECT_TRUE(k.Form.Loaded());
  EXPECT_EQ(screen_.suspends, 0);
}

// ---- Menus

TEST_F(MainWindowTest, MenuEntriesMoveTheFocusOrRunTheirCommand) {
  KestrumForm& k = Start();
  const struct {
    void (*click)(KestrumForm&, std::int16_t);
    std::int16_t index;
    const tk::Control* focused;
  } rows[] = {
      {mnuEdit_Click, 0, k.Text1},    {mnuEdit_Click, 1, k.Text2},  {mnuEdit_Click, 2, k.Text4},
      {mnuChange_Click, 0, k.Drive1}, {mnuChange_Click, 1, k.Dir1}, {mnuChange_Click, 2, k.File1},
      {mnuChange_Click, 3, k.Text3},
  };
  // No entry names the control that already has the focus, neither File1 at the start nor that of
  // the row before, so each click has to move it.
  for (const auto& row : rows) {
    row.click(k, row.index);
    EXPECT_EQ(k.Form.ActiveControl(), row.focused) << row.focused->Name();
  }
  EXPECT_TRUE(screen_.boxes.empty());
  // Help finds no help file in this directory, and Print no file named.
  // Each says so and the window goes on.
  screen_.AnswerMsgBox(tk::vbOK).AnswerMsgBox(tk::vbOK);
  mnuTop_Click(k, 4);
  mnuFile_Click(k, 1);
  EXPECT_EQ(Asked(screen_.boxes), (std::vector{Message("Unable to find Help File in current directory", "Error"),
                                               Message("No file selected !", "No File")}));
  // The File menu's Exit is the Exit command, with its question.
  screen_.AnswerMsgBox(tk::vbCancel);
  mnuFile_Click(k, 2);
  EXPECT_EQ(screen_.boxes.back().title, "Quit");
}

TEST_F(MainWindowTest, MenuBarOpensWithItsAccessKeys) {
  KestrumForm& k = Start();
  // Escape closes the Edit menu before the next access key. In the Change menu, Down goes from the
  // first entry to the second, the one with index 1 in the table above, which leads to Dir1.
  screen_.Alt('e').Then([&] { EXPECT_TRUE(screen_.Find("Units of Measurement")); }).Escape();
  screen_.Alt('c').Down().Enter().Then([&] { EXPECT_EQ(k.Form.ActiveControl(), k.Dir1); });
  tk::RunApplication();
}

}  // namespace
