/*
 * Drives the file, folder, mask and unit controls of the main form through a scripted screen and
 * checks what the widgets, globals and message boxes hold afterwards. A test writes its files into
 * the current folder, calls Start for a form, and queues clicks, keys and box answers on screen_.
 * tk::RunApplication then plays that queue, so answers have to be queued before it runs, and
 * checks in a Then callback see the form in the middle of the script. The boxes that opened are
 * compared as a whole list, so an unexpected one fails the test too.
 */
#include "core/file_panel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/main_window_fixture.h"
#include "core/trimmed.h"

namespace {

using testing_support::Asked;
using testing_support::Input;
using testing_support::MainWindowTest;
using testing_support::Message;
using testing_support::WriteFileBytes;
namespace fs = std::filesystem;

TEST(CsvNameFor, ReplacesTheExtensionOfTheFileNameOnly) {
  const struct {
    const char* dxf;
    const char* csv;
  } cases[] = {
      {"/home/ann/plan.dxf", "/home/ann/plan.csv"},
      {"/home/ann/PLAN.DXF", "/home/ann/PLAN.CSV"},
      {"/home/ann/Plan.Dxf", "/home/ann/Plan.CSV"},  // mixed case: the system's own upper case
      {"/home/ann/.local/plan.dxf", "/home/ann/.local/plan.csv"},
      {"/work/plans.v2/PLAN.DXF", "/work/plans.v2/PLAN.CSV"},
      {"/work/plans.v2/PLAN", "/work/plans.v2/PLAN"},  // no extension: the same name
      {"/work/plan.v1.dxf", "/work/plan.v1.csv"},
      {"/work/.plan", "/work/.plan"},
      {"/work/plan.", "/work/plan.CSV"},
      {"/work/plan.001", "/work/plan.CSV"},
      {"/PLAN.DXF", "/PLAN.CSV"},
      {"plan.dxf", "plan.csv"},
      {"PLAN", "PLAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvNameFor(c.dxf), c.csv) << c.dxf;
}

std::vector<std::string> Lines(const tk::ListBox& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.ListCount(); ++i) lines.push_back(list.List(i));
  return lines;
}

using FilePanelTest = MainWindowTest;

// The dot in plans.v2 must not be taken for the start of an extension when the CSV name is
// derived.
TEST_F(FilePanelTest, PickingAFileInADottedFolderFillsTheNameBoxes) {
  fs::create_directory("plans.v2");
  WriteFileBytes("plans.v2/Plan.DXF", "x");
  WriteFileBytes("plans.v2/notes.txt", "x");
  KestrumForm& k = Start();
  const std::string folder = fs::current_path().string() + "/plans.v2";
  k.Dir1->SetPath("plans.v2");
  EXPECT_EQ(k.File1->Path(), folder);
  ASSERT_EQ(Lines(*k.File1), std::vector<std::string>{"Plan.DXF"});

  // A single click fills only Text4 and InputDxfName, which is upper-cased with its folder; Text1
  // keeps its starting name until Enter.
  screen_.ClickControl(*k.File1).Then([&] {
    EXPECT_EQ(k.Text4->Text(), folder + "/Plan.DXF");
    EXPECT_EQ(k.Text1->Text(), "file.dxf");
    EXPECT_EQ(InputDxfName, UpperCased(folder) + "/PLAN.DXF");
  });
  // Clearing both boxes afterwards makes the double click below prove that it fills them by
  // itself.
  screen_.Enter().Then([&] {
    EXPECT_EQ(k.Text1->Text(), folder + "/Plan.DXF");
    EXPECT_EQ(k.Text2->Text(), folder + "/Plan.CSV");
    k.Text1->SetText("");
    k.Text2->SetText("");
  });
  screen_.DoubleClick(k.File1->ScreenLeft(), k.File1->ScreenTop()).Then([&] {
    EXPECT_EQ(k.Text1->Text(), folder + "/Plan.DXF");
    EXPECT_EQ(k.Text2->Text(), folder + "/Plan.CSV");
  });
  tk::RunApplication();
  EXPECT_TRUE(screen_.boxes.empty());
}

TEST_F(FilePanelTest, TheFileListFollowsTheMaskAtEveryKeystroke) {
  for (const char* name : {"plan.dxf", "bill.csv", "clip.c", "README"}) WriteFileBytes(name, "x");
  KestrumForm& k = Start();
  k.Text3->SetText("");
  k.Text3->SetFocus();
  // The mask grows by one key a step: "*." matches only the name without an extension, "*.C" finds
  // clip.c despite the case, "*.CS" finds nothing, and "*.CSV" finds bill.csv.
  const std::vector<std::pair<char, std::vector<std::string>>> steps = {
      {'*', {}},  // "*" lists every file (the four above), checked below
      {'.', {"README"}}, {'C', {"clip.c"}}, {'S', {}}, {'V', {"bill.csv"}},
  };
  std::vector<std::vector<std::string>> seen;
  for (const auto& step : steps)
    screen_.Type(std::string(1, step.first)).Then([&] { seen.push_back(Lines(*k.File1)); });
  tk::RunApplication();
  // Stops here if a callback did not run, because the lines below index seen.
  ASSERT_EQ(seen.size(), steps.size());
  EXPECT_EQ(seen[0].size(), 4u);
  for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_EQ(seen[i], steps[i].second) << i;
  EXPECT_EQ(k.File1->Pattern(), "*.CSV");
}

TEST_F(FilePanelTest, TheMaskBoxRefusesADoubleQuote) {
  KestrumForm& k = Start();
  k.Text3->SetText("");
  k.Text3->SetFocus();
  // The answer is queued ahead of the typing that opens the box. The letters after the refused
  // quote still arrive, so only the quote is lost.
  screen_.AnswerMsgBox(tk::vbOK).Type("*\".DXF");
  tk::RunApplication();
  EXPECT_EQ(k.Text3->Text(), "*.DXF");
  EXPECT_EQ(Asked(screen_.boxes),
            std::vector{Message("A double quote (\") cannot be kept in the settings file", "File Mask")});
}

// The drive box keeps the bad name while the folder and file lists stay on the old path, and no
// message appears.
TEST_F(FilePanelTest, AFailingDriveChangeLeavesTheListsAsTheyWere) {
  WriteFileBytes("plan.dxf", "x");
  KestrumForm& k = Start();
  const std::string dir = k.Dir1->Path();
  k.Drive1->SetDrive("/no/such/drive");
  EXPECT_EQ(k.Drive1->Drive(), "/no/such/drive");
  EXPECT_EQ(k.Dir1->Path(), dir);
  EXPECT_EQ(k.File1->Path(), dir);
  EXPECT_EQ(Lines(*k.File1), std::vector<std::string>{"plan.dxf"});
  EXPECT_TRUE(screen_.boxes.empty());
}

// erased says whether the path is gone at the end, whoever removed it. The vanished file therefore
// has both erased and failureBox set, and its stale row stays in the list.
struct EraseCase {
  const char* what;
  int answer;
  void (*beforeAnswer)(const std::string& path);  // what happens to the file meanwhile
  bool erased;
  bool failureBox;
};

TEST_F(FilePanelTest, DeleteErasesTheSelectedFileAfterTheQuestion) {
  const EraseCase cases[] = {
      {"Yes", tk::vbYes, nullptr, true, false},
      {"No", tk::vbNo, nullptr, false, false},
      {"vanished", tk::vbYes, [](const std::string& p) { fs::remove(p); }, true, true},
      {"read-only", tk::vbYes, [](const std::string& p) { ::chmod(p.c_str(), 0444); }, false, true},
      {"a link: the link goes, its file stays", tk::vbYes,
       [](const std::string& p) {
         // Swaps the file for a link to a.dxf. The later fs::exists follows links, so a link left
         // behind would count as existing, and the check on a.dxf shows that the target survived.
         fs::remove(p);
         fs::create_symlink("a.dxf", p);
       },
       true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written anew for every case, since the previous round removed Plan.dxf.
    WriteFileBytes("a.dxf", "x");
    WriteFileBytes("Plan.dxf", "x");
    KestrumForm& k = Start();
    const std::string path = fs::current_path().string() + "/Plan.dxf";
    screen_.boxes.clear();
    // Row 1 is Plan.dxf, listed after a.dxf.
    k.File1->SetListIndex(1);
    k.File1->SetFocus();
    if (c.beforeAnswer != nullptr) screen_.Then([&] { c.beforeAnswer(path); });
    screen_.AnswerMsgBox(c.answer);
    if (c.failureBox) screen_.AnswerMsgBox(tk::vbOK);
    screen_.Delete();
    tk::RunApplication();

    std::vector expected{Message("Erase the file :\r\r" + path, "Erase File", tk::vbYesNo)};
    if (c.failureBox) expected.push_back(Message("Unknown Error while Erasing file !", "File Erase Error"));
    EXPECT_EQ(Asked(screen_.boxes), expected);
    EXPECT_EQ(fs::exists(path), !c.erased);
    EXPECT_TRUE(fs::exists("a.dxf"));
    // The list is refreshed only after a successful erase.
    EXPECT_EQ(k.File1->ListCount(), c.erased && !c.failureBox ? 1 : 2);
    ::chmod(path.c_str(), 0644);
    // Removes what a refused erase left; a path already gone is no error for fs::remove.
    fs::remove(path);
  }
}

// An empty answer means Cancel and keeps the old unit, which is why blanking a unit takes a single
// space.
struct UnitEditCase {
  const char* what;
  std::string answer;  // "" is Cancel
  std::string line;    // line 2 afterwards
  bool refused;
};

// Every case runs by key and by mouse on a newly started form, so row 2 holds m3 again each time.
// The five characters in the prompt are not enforced: metres is kept whole.
TEST_F(FilePanelTest, EnterOrADoubleClickEditsTheSelectedUnit) {
  const UnitEditCase cases[] = {
      {"new unit", "kg", "kg", false},      {"longer than five, taken whole", "metres", "metres", false},
      {"a blank", " ", " ", false},         {"cancel", "", "m3", false},
      {"double quote", "in\"", "m3", true},
  };
  const std::string prompt = "Enter Units of Masurement, 5 characters maximum\r\rUse a single space to blank a unit";
  for (const bool byMouse : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (byMouse ? " (double click)" : " (Enter)"));
      KestrumForm& k = Start();
      k.List1->SetFocus();
      k.List1->SetListIndex(2);
      screen_.boxes.clear();
      screen_.AnswerInputBox(c.answer);
      if (c.refused) screen_.AnswerMsgBox(tk::vbOK);
      if (byMouse) {
        // Two screen rows below the top of the list is the row with index 2.
        screen_.DoubleClick(k.List1->ScreenLeft(), k.List1->ScreenTop() + 2);
      } else {
        screen_.Enter();
      }
      tk::RunApplication();
      std::vector expected{Input(prompt, "Edit Units", "m3")};
      if (c.refused)
        expected.push_back(Message("A double quote (\") cannot be kept in the settings file", "Edit Units"));
      EXPECT_EQ(Asked(screen_.boxes), expected);
      EXPECT_EQ(k.List1->List(2), c.line);
      // The edit replaces a row and neither adds nor removes one, even for a blank unit.
      EXPECT_EQ(k.List1->ListCount(), 20);
    }
  }
}

// An index of -1 means no row is selected, so both handlers have to leave before asking for a
// unit.
TEST_F(FilePanelTest, NoSelectedUnitAsksNothing) {
  KestrumForm& k = Start();
  k.List1->SetListIndex(-1);
  int enter = tk::key::Enter;
  List1_KeyDown(k, enter, 0);
  List1_DblClick(k);
  EXPECT_TRUE(screen_.boxes.empty());
}

}  // namespace
