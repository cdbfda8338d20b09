// The print destination dialog on a headless screen, with the printer ports
// as files in a temporary directory (KESTRUM_LPT1 to KESTRUM_LPT3).
#include "print/print_to_dialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "print/print_channel.h"
#include "print/printer_helpers.h"
#include "support/print_ports.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"
#include "toolkit/headless_backend.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedPrinterPorts;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// An expected box is compared whole with the recorded one, so it carries the answer given too;
// scripted is set because these boxes are answered through AnswerMsgBox.
tk::BoxRecord Box(std::string text, std::string title, int buttons, int answer) {
  tk::BoxRecord box;
  box.text = std::move(text);
  box.title = std::move(title);
  box.buttons = buttons;
  box.answer = answer;
  box.scripted = true;
  return box;
}

// Where the lines-per-page box lies on the screen: the form at 16, 4, its
// frame at 1, 6 and the box at 29, 0 inside the frame.
constexpr int LinesPerPageX = 48;
// The form and the frame each add one cell of border: column 16 + 1 + 1 + 1 + 29 = 48, row 4 + 1 +
// 6 + 1 + 0 = 12.
constexpr int LinesPerPageY = 12;

// Steps such as ClickText, Type and Then are queued on screen_ and played once ShowPrintTo runs
// the dialog, so a test writes its script first, calls ShowPrintTo, and checks the globals
// afterwards.
class PrintToTest : public ::testing::Test {
 protected:
  // Replaces the text of the box that shows shown with text.
  tk::HeadlessBackend& Retype(const std::string& shown, const std::string& text) {
    // End puts the cursor behind the text, so the backspaces clear all of it; 16 is more than the
    // 7 characters of OUT.DOC, and the surplus does nothing.
    screen_.ClickText(shown).End();
    for (int i = 0; i < 16; ++i) screen_.Backspace();
    return screen_.Type(text);
  }
  tk::HeadlessBackend& RetypeLinesPerPage(const std::string& text) {
    // This box is clicked by position because its text, a number, changes with the kept settings.
    screen_.Click(LinesPerPageX, LinesPerPageY).End();
    for (int i = 0; i < 8; ++i) screen_.Backspace();
    return screen_.Type(text);
  }
  bool Shows(const std::string& text) { return screen_.Find(text).has_value(); }

  // Declared first because cwd_ and ports_ are built from it; members are destroyed in reverse
  // order, so the directory outlives both.
  ScopedTempDir dir_;
  ScopedCurrentDir cwd_{dir_.path()};
  tk::HeadlessSession screen_;
  ScopedPrinterPorts ports_{dir_};
};

// Esc is not Cancel here: the dialog stays until a button closes it.
TEST_F(PrintToTest, EscLeavesTheDialogOpen) {
  screen_.Escape().Then([&] { EXPECT_TRUE(Shows("Epson Printer Options")); }).ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(PrintChannel, 0);
}

TEST_F(PrintToTest, FirstOpeningShowsLpt1ABlankAndZeroAndNoOptions) {
  screen_.Then([&] {
    EXPECT_EQ(screen_.Text(16, 4, 50, 16),
              "┌─────────────────── Printer ────────────────────┐\n"
              "│ ┌ Print To ───────────────────┐ ╔════════════╗ │\n"
              "│ │ (•) LPT1                    │ ║     OK     ║ │\n"
              "│ │ ( ) LPT2                    │ ╚════════════╝ │\n"
              "│ │ ( ) LPT3                    │ ┌────────────┐ │\n"
              "│ │ ( ) File OUT.DOC            │ │   Cancel   │ │\n"
              "│ └─────────────────────────────┘ └────────────┘ │\n"
              "│ ┌ Epson Printer Options ─────────────────────┐ │\n"
              "│ │ Lines to print each page     0             │ │\n"
              "│ │ 10 Min  99 Max  0=continuous feed          │ │\n"
              "│ │                                            │ │\n"
              "│ │ [ ] Letter Quality      [ ] Elite 12 cpi   │ │\n"
              "│ │ [ ] Condensed On        [ ] Pica 10 cpi    │ │\n"
              "│ │ [ ] Condensed Off                          │ │\n"
              "│ └────────────────────────────────────────────┘ │\n"
              "└────────────────────────────────────────────────┘");
    // Both name boxes white on black, the rest black on light grey.
    EXPECT_EQ(screen_.BackGrid(28, 9, 17, 1), "70000000000000007");
    // Each strip takes in one cell of the frame on either side of the box, so its width is checked
    // too: 15 black cells for the file name above, 8 cells with white text here.
    EXPECT_EQ(screen_.ForeGrid(47, 12, 10, 1), "0ffffffff0");
  });
  screen_.ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_EQ(PrintDestinationKind, 0);
  // Cancel also stores what the dialog shows; untouched, that is the same as a fresh record.
  EXPECT_EQ(PrintToSettings, PrintToSettingsRecord{});
}

TEST_F(PrintToTest, AFileNameHoldingLptIsRefusedAndTheDialogStaysOpen) {
  screen_.ClickText("File");
  // helptext.doc holds lpt in lower case in the middle of the name, so the search ignores case and
  // position.
  Retype("OUT.DOC", "helptext.doc").ClickText("OK");
  screen_.AnswerMsgBox(tk::vbOK);
  screen_.Then([&] { EXPECT_TRUE(Shows("Epson Printer Options")); }).ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(screen_.boxes, (std::vector{Box(Lines("LPT must not be used in a file name|Please select a different name"),
                                            "Bad File Name", tk::vbOKOnly, tk::vbOK)}));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "helptext.doc"));
  EXPECT_EQ(PrintChannel, 0);
}

TEST_F(PrintToTest, FileWithAnEmptyNamePrintsToLpt1WithThePrinterCodes) {
  screen_.ClickText("File");
  Retype("OUT.DOC", "").ClickText("Condensed On").ClickText("OK");
  ShowPrintTo();
  // OK leaves the channel open for the caller, who prints with PrintLine and then closes it.
  EXPECT_NE(PrintChannel, 0);
  EXPECT_EQ(PrintDestination, "LPT1");
  EXPECT_EQ(PrintDestinationKind, PrinterPortKind);
  ASSERT_TRUE(PrintLine("first"));
  ClosePrintChannel();
  // The literal is split because an f right after \x0f would be read as one more hex digit of the
  // escape.
  EXPECT_EQ(ports_.Received(1),
            "\x0f"
            "first\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "OUT.DOC"));
}

TEST_F(PrintToTest, CodesGoToTheChosenPortInTheirOrderBeforeAnyLine) {
  // Elite is ticked before Condensed On, yet \x0f goes out before \x1bM: the order is fixed and
  // does not follow the clicks.
  screen_.ClickText("LPT2").ClickText("Elite 12 cpi").ClickText("Condensed On").ClickText("OK");
  ShowPrintTo();
  ASSERT_TRUE(PrintLine("first"));
  ClosePrintChannel();
  EXPECT_EQ(ports_.Received(2),
            "\x0f\x1bM"
            "first\r\n");
  EXPECT_EQ(ports_.Received(1), "");
  EXPECT_TRUE(screen_.boxes.empty());
}

TEST_F(PrintToTest, AnExistingOutputFileIsOverwrittenAppendedToOrLeftAlone) {
  const tk::BoxRecord overwrite = Box("File already Exists - overwrite it", "File Exists", tk::vbYesNo, tk::vbYes);
  const tk::BoxRecord append = Box("Append new data to end of existing file", "Append to File", tk::vbYesNo, tk::vbYes);
  const auto answered = [](tk::BoxRecord box, int answer) {
    box.answer = answer;
    return box;
  };
  // No to overwriting leads to the question about appending; No to both opens nothing and returns
  // to the dialog.
  const struct {
    const char* name;
    std::vector<int> answers;
    bool opened;
    const char* contents;
    std::vector<tk::BoxRecord> boxes;
  } cases[] = {
      {"overwrite", {tk::vbYes}, true, "new\r\n", {overwrite}},
      {"append", {tk::vbNo, tk::vbYes}, true, "old\r\nnew\r\n", {answered(overwrite, tk::vbNo), append}},
      {"neither", {tk::vbNo, tk::vbNo}, false, "old\r\n", {answered(overwrite, tk::vbNo), answered(append, tk::vbNo)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(dir_ / "OUT.DOC", "old\r\n");
    screen_.boxes.clear();
    screen_.ClickText("File").ClickText("OK");
    for (int answer : c.answers) screen_.AnswerMsgBox(answer);
    // Nothing opened: the dialog is still up.
    if (!c.opened) screen_.Then([&] { EXPECT_TRUE(Shows("Epson Printer Options")); }).ClickText("Cancel");
    ShowPrintTo();
    EXPECT_EQ(PrintChannel != 0, c.opened);
    if (c.opened) {
      EXPECT_EQ(PrintDestinationKind, PrintFileKind);
      EXPECT_EQ(PrintDestination, "OUT.DOC");
      ASSERT_TRUE(PrintLine("new"));
      ClosePrintChannel();
    }
    EXPECT_EQ(ReadFileBytes(dir_ / "OUT.DOC"), c.contents);
    EXPECT_EQ(screen_.boxes, c.boxes);
  }
  // A file that is not there is made, the name trimmed, with no question.
  screen_.boxes.clear();
  screen_.ClickText("File");
  Retype("OUT.DOC", "  new.txt  ").ClickText("OK");
  ShowPrintTo();
  EXPECT_EQ(PrintDestination, "new.txt");
  ASSERT_TRUE(PrintLine("line"));
  ClosePrintChannel();
  EXPECT_EQ(ReadFileBytes(dir_ / "new.txt"), "line\r\n");
  EXPECT_TRUE(screen_.boxes.empty());
}

TEST_F(PrintToTest, LinesPerPageKeepsTenToOneHundredAndNinetyNineOfItsFirstFourCharacters) {
  // Only the first four characters count: 1234567 is read as 1234, which is over 199 and gives 0,
  // while two blanks and 60 just fit and give 60. Values under 10, such as 5, and text also give
  // 0, which the dialog explains as continuous feed.
  const struct {
    const char* typed;
    float kept;
  } cases[] = {{"5", 0},   {"200", 0},   {"letters", 0}, {"10", 10},
               {"99", 99}, {"199", 199}, {"1234567", 0}, {"  60", 60}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Cancel is enough, as the number is stored whichever button closes the dialog.
    RetypeLinesPerPage(c.typed).ClickText("Cancel");
    ShowPrintTo();
    EXPECT_EQ(PrintToSettings.LinesPerPage, c.kept);
  }
}

TEST_F(PrintToTest, SettingsShownAreKeptAfterOkAndAfterCancel) {
  RetypeLinesPerPage("60").ClickText("Condensed On").ClickText("Condensed Off").ClickText("Pica 10 cpi");
  screen_.ClickText("OK");
  ShowPrintTo();
  ClosePrintChannel();
  // No line was printed: these are the codes alone, \x0f for Condensed On, \x12 for Condensed Off
  // and \x1bP for Pica, sent while ShowPrintTo ran.
  EXPECT_EQ(ports_.Received(1), "\x0f\x12\x1bP");
  // The fields run lines, Letter Quality, Condensed On, Elite, Pica; Condensed Off has no field,
  // which is why it comes back unticked.
  EXPECT_EQ(PrintToSettings, (PrintToSettingsRecord{60, 0, 1, 0, 1}));

  // "Condensed Off" is not kept; the rest is shown again, and Cancel keeps
  // what is shown then.
  screen_.Then([&] {
    // The number is shown with a blank before it, so 60 starts one cell inside the box.
    EXPECT_TRUE(Shows("Lines to print each page     60 "));
    EXPECT_TRUE(Shows("[X] Condensed On        [X] Pica 10 cpi"));
    EXPECT_TRUE(Shows("[ ] Condensed Off"));
    EXPECT_TRUE(Shows("[ ] Letter Quality      [ ] Elite 12 cpi"));
  });
  screen_.ClickText("Letter Quality").ClickText("Elite 12 cpi").ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_EQ(PrintToSettings, (PrintToSettingsRecord{60, 1, 1, 1, 1}));
}

TEST_F(PrintToTest, KeyboardReachesTheDestinationGroupAndMovesTheChoice) {
  // OK has the focus; Tab: Cancel, then the group at its chosen button.
  screen_.Tab().Tab().Down().Down().ShiftTab().ShiftTab().Enter();
  ShowPrintTo();
  // Two Downs go from LPT1 to LPT3; two Shift+Tabs lead back to OK, which Enter presses.
  EXPECT_EQ(PrintDestination, "LPT3");
  EXPECT_NE(PrintChannel, 0);
}

TEST_F(PrintToTest, FailuresKeepTheDialogOpenOrCloseItWithNothingOpen) {
  // The folder absent is missing as well. With only the last name missing the port would be made
  // as a file and the open would succeed.
  const std::string absent = dir_ / "absent/lpt3";
  const std::string printerError =
      Lines("Unknown Printer Error|Please insert paper into printer and put|printer on-line or press Cancel to stop|") +
      "LPT3 = " + absent + ": No such file or directory";
  // A port that is not there: Retry, then Cancel, and the dialog stays.
  ports_.PointAt(3, absent);
  screen_.ClickText("LPT3").ClickText("OK");
  screen_.AnswerMsgBox(tk::vbRetry).AnswerMsgBox(tk::vbCancel);
  screen_.Then([&] { EXPECT_TRUE(Shows("Epson Printer Options")); }).ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(screen_.boxes, (std::vector{Box(printerError, "Printer Error", tk::vbRetryCancel, tk::vbRetry),
                                        Box(printerError, "Printer Error", tk::vbRetryCancel, tk::vbCancel)}));
  EXPECT_EQ(PrintChannel, 0);

  // A code that cannot be sent: Cancel closes the dialog with nothing open.
  screen_.boxes.clear();
  screen_.ClickText("LPT3").ClickText("Pica 10 cpi").ClickText("OK");
  // No click on Cancel is scripted after this answer: failing on a code ends the dialog, unlike
  // the failed opening above.
  screen_.AnswerMsgBox(tk::vbCancel);
  ShowPrintTo();
  EXPECT_EQ(screen_.boxes.size(), 1u);
  EXPECT_EQ(PrintChannel, 0);

  // An output name of blanks cannot be opened: the details box, and Cancel
  // leaves the dialog open.
  screen_.boxes.clear();
  screen_.ClickText("File");
  // Blanks are not the same as the empty name, which would go to LPT1: they are taken as a file
  // name and fail with error 53.
  Retype("OUT.DOC", "   ").ClickText("OK");
  screen_.AnswerMsgBox(tk::vbCancel);
  screen_.Then([&] { EXPECT_TRUE(Shows("Epson Printer Options")); }).ClickText("Cancel");
  ShowPrintTo();
  EXPECT_EQ(screen_.boxes, (std::vector{Box(Lines("Description : File not found|Error Type  : 53|Device      : "),
                                            "Error Occurred", tk::vbRetryCancel, tk::vbCancel)}));
  EXPECT_EQ(PrintChannel, 0);
}

}  // namespace
