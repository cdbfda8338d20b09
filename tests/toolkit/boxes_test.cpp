// The toolkit's message and input boxes, run as real modal forms on
// scripted keys, or answered from the script.
#include <gtest/gtest.h>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using tk::HeadlessSession;

// Runs tk::MsgBox and tk::InputBox against a HeadlessSession and checks what they return, draw and
// record. A box call does not return until the box is answered, so keys, callbacks and scripted
// answers are queued on the session before the call. A queued answer ends a box without drawing
// it; with none left the real form opens and takes the queued keys. Each box, scripted or real,
// leaves a BoxRecord in the session's boxes.
TEST(MessageBoxKeysTest, ButtonsAndTheirAnswers) {
  struct Row {
    int buttons;
    const char* keys;  // E Esc, T Tab, R Enter, letters as typed
    int expected;
  };
  // Esc answers Cancel where there is such a button and OK in a box with OK alone, but does
  // nothing in a Yes/No box: in "EEn" both Escs are swallowed and the n answers. Tab goes round
  // the buttons, so "TTR" passes No and presses Yes again. Space presses the focused button as
  // Enter does.
  const Row rows[] = {
      {tk::vbOKOnly, "R", tk::vbOK},          {tk::vbOKOnly, "E", tk::vbOK},
      {tk::vbOKCancel, "R", tk::vbOK},        {tk::vbOKCancel, "E", tk::vbCancel},
      {tk::vbOKCancel, "TR", tk::vbCancel},   {tk::vbYesNoCancel, "E", tk::vbCancel},
      {tk::vbYesNoCancel, "TR", tk::vbNo},    {tk::vbYesNoCancel, "c", tk::vbCancel},
      {tk::vbYesNo, "EEn", tk::vbNo},         {tk::vbYesNo, "y", tk::vbYes},
      {tk::vbYesNo, "TTR", tk::vbYes},        {tk::vbRetryCancel, "r", tk::vbRetry},
      {tk::vbRetryCancel, "E", tk::vbCancel}, {tk::vbRetryCancel, "TT ", tk::vbRetry},
  };
  for (const Row& row : rows) {
    // A new session for each row, so that keys or records of one row cannot reach the next.
    HeadlessSession s;
    for (const char* k = row.keys; *k != '\0'; ++k) {
      if (*k == 'E') s.Escape();
      else if (*k == 'T') s.Tab();
      else if (*k == 'R') s.Enter();
      else if (*k == ' ') s.Space();
      else s.Type(std::string(1, *k));
    }
    EXPECT_EQ(tk::MsgBox("Question", row.buttons, "Title"), row.expected)
        << "buttons " << row.buttons << ", keys " << row.keys;
    // The answer alone would not show that the box used every key; a key still waiting means it
    // closed too early.
    EXPECT_EQ(s.Pending(), 0u) << "buttons " << row.buttons << ", keys " << row.keys;
  }
}

TEST(MessageBoxLookTest, SizedToItsTextWithLineBreaksAndAllButtons) {
  HeadlessSession s;
  std::string screen;
  std::string colours;
  // The callback takes its turn among the keys, so it sees the box drawn and still open; the y
  // after it closes the box. The strings are captured by reference and are filled during the
  // MsgBox call.
  s.Then([&] {
     screen = s.Text(20, 6, 40, 12);
     colours = s.BackGrid(20, 6, 40, 1);
   }).Type("y");
  const std::string text = "The output CSV file :\r\r C:\\PLAN.CSV\r\ralready exists - overwrite it ?";
  EXPECT_EQ(tk::MsgBox(text, tk::vbYesNoCancel, "File Exists"), tk::vbYes);
  EXPECT_EQ(colours, std::string(40, '1'));  // the box has the focus
  // The three buttons set the width here: 3 * 10 cells and two gaps of 2 make 34, more than the 31
  // of the longest text line, and margins and frame add 6 for 40. Centred on 80 by 25 that starts
  // at column 20, and the 12 rows start at row 6.
  EXPECT_EQ(screen,
            "┌──────────── File Exists ─────────────┐\n"
            "│                                      │\n"
            "│  The output CSV file :               │\n"
            "│                                      │\n"
            "│   C:\\PLAN.CSV                        │\n"
            "│                                      │\n"
            "│  already exists - overwrite it ?     │\n"
            "│                                      │\n"
            "│  ╔════════╗  ┌────────┐  ┌────────┐  │\n"
            "│  ║  Yes   ║  │   No   │  │ Cancel │  │\n"
            "│  ╚════════╝  └────────┘  └────────┘  │\n"
            "└──────────────────────────────────────┘");
  // An assertion that stops the test, because the next check indexes the first record.
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0], (tk::BoxRecord{tk::BoxRecord::Kind::Message, text, "File Exists", tk::vbYesNoCancel, "",
                                       tk::vbYes, "", false}));
}

TEST(MessageBoxLookTest, ALineOfAMebibyteLeavesTheQuestionAndButtonsOnTheScreen) {
  HeadlessSession s;
  std::string screen;
  s.Then([&] { screen = s.Text(0, 0, 80, 25); }).Type("n");
  // Blanks but no line breaks, so the candidate is one line that has to wrap: 87382 copies of 12
  // characters, just over 2^20.
  std::string candidate;
  while (candidate.size() < (std::size_t{1} << 20U)) candidate += "PIPE 100 MM ";
  const std::string text =
      "Found DXF text item -\r\r \"" + candidate + "\"\r\rIs this valid text that was used in the drawing ?";
  EXPECT_EQ(tk::MsgBox(text, tk::vbYesNoCancel, "Verify Text"), tk::vbNo);
  // The box takes all 25 rows. Frame, margins, buttons and the other text lines need 11, which
  // leaves 14 for the candidate. Its lines have 72 cells; a full one stops at 71, as another " MM"
  // would need 74, and the ellipsis takes the last cell of the final one.
  EXPECT_EQ(screen,
            " ┌─────────────────────────────── Verify Text ────────────────────────────────┐\n"
            " │                                                                            │\n"
            " │  Found DXF text item -                                                     │\n"
            " │                                                                            │\n"
            " │   \"PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100    │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100   │\n"
            " │  MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100 MM PIPE 100…  │\n"
            " │                                                                            │\n"
            " │  Is this valid text that was used in the drawing ?                         │\n"
            " │                                                                            │\n"
            " │                     ╔════════╗  ┌────────┐  ┌────────┐                     │\n"
            " │                     ║  Yes   ║  │   No   │  │ Cancel │                     │\n"
            " │                     ╚════════╝  └────────┘  └────────┘                     │\n"
            " └────────────────────────────────────────────────────────────────────────────┘");
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].text, text);  // the box shows a part; the program's text is whole
}

TEST(MessageBoxScriptTest, QueuedAnswersAreRecordedWithoutDrawing) {
  HeadlessSession s;
  // Message and input answers are queued separately by kind, and each call below takes the one of
  // its own kind.
  s.AnswerMsgBox(tk::vbNo).AnswerInputBox("2");
  EXPECT_EQ(tk::MsgBox("Overwrite ?", tk::vbYesNo, "File Exists"), tk::vbNo);
  EXPECT_EQ(tk::InputBox("Line ?", "Verify Text", "1"), "2");
  s.Enter();  // no answer left: the real box runs on the keys
  EXPECT_EQ(tk::MsgBox("Done", tk::vbOKOnly, "Statistics"), tk::vbOK);
  ASSERT_EQ(s.boxes.size(), 3u);
  EXPECT_TRUE(s.boxes[0].scripted);
  // For an input box the button set and the button answer stay 0; the default "1" and the returned
  // "2" have fields of their own.
  EXPECT_EQ(s.boxes[1], (tk::BoxRecord{tk::BoxRecord::Kind::Input, "Line ?", "Verify Text", 0, "1", 0, "2", true}));
  EXPECT_FALSE(s.boxes[2].scripted);
  EXPECT_EQ(s.flushes, 1);  // only the real box reached the screen
}

TEST(InputBoxTest, OkGivesTheTextCancelAndEscAnEmptyOne) {
  struct Row {
    // A function rather than a string of keys, since the session it fills is made later, in the
    // loop.
    std::function<void(HeadlessSession&)> keys;
    std::string expected;
  };
  // The focus starts in the text field and Tab goes on to OK, then Cancel. End puts the 5 after
  // "30" for "305"; Left steps back from the end to between 3 and 0, for "350". Delete removes the
  // whole selected default, so 7 stands alone. Esc drops even what was typed.
  const Row rows[] = {
      {[](HeadlessSession& s) { s.Enter(); }, "30"},
      {[](HeadlessSession& s) { s.Backspace().Backspace().Type("45").Enter(); }, "45"},
      // The default answer starts selected: typing replaces it, a cursor key keeps it.
      {[](HeadlessSession& s) { s.Type("5").Tab().Enter(); }, "5"},
      {[](HeadlessSession& s) { s.End().Type("5").Enter(); }, "305"},
      {[](HeadlessSession& s) { s.Left().Type("5").Enter(); }, "350"},
      {[](HeadlessSession& s) { s.Delete().Type("7").Enter(); }, "7"},
      {[](HeadlessSession& s) { s.Type("5").Escape(); }, ""},
      {[](HeadlessSession& s) { s.Tab().Tab().Enter(); }, ""},
  };
  for (const Row& row : rows) {
    HeadlessSession s;
    row.keys(s);
    EXPECT_EQ(tk::InputBox("Enter text length", "Text Length", "30"), row.expected);
  }
}

TEST(InputBoxTest, CentredWithPromptLinesTitleAndDefault) {
  HeadlessSession s;
  std::string screen;
  // The 50 by 11 box is centred on 80 by 25: (80 - 50) / 2 = 15 and (25 - 11) / 2 = 7. The picture
  // is taken before Enter closes it.
  s.Then([&] { screen = s.Text(15, 7, 50, 11); }).Enter();
  tk::InputBox("Line 1 of 2\rEnter unit", "Units", "m2");
  // OK has the double frame although the focus is in the text field: it marks the button that
  // Enter presses from there.
  EXPECT_EQ(screen,
            "┌──────────────────── Units ─────────────────────┐\n"
            "│                                                │\n"
            "│  Line 1 of 2                                   │\n"
            "│  Enter unit                                    │\n"
            "│                                                │\n"
            "│  m2                                            │\n"
            "│                                                │\n"
            "│             ╔════════╗  ┌────────┐             │\n"
            "│             ║   OK   ║  │ Cancel │             │\n"
            "│             ╚════════╝  └────────┘             │\n"
            "└────────────────────────────────────────────────┘");
}

}  // namespace
