// How each kind of control looks and behaves, on a form driven headless.
#include <gtest/gtest.h>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"
#include "toolkit/screen_buffer.h"

namespace {

using tk::HeadlessSession;

// A form with one control of every kind, placed as a form designer would.
struct AllControls {
  // The form has to be the first member: members are initialised in declaration order, and the
  // references below bind to what its Add and AddMenu return.
  tk::Form form{"Form1"};
  tk::Label& label = form.Add<tk::Label>("Label1");
  tk::TextBox& text = form.Add<tk::TextBox>("Text1");
  tk::CommandButton& button = form.Add<tk::CommandButton>("Command1");
  tk::CheckBox& check = form.Add<tk::CheckBox>("Check1");
  tk::Frame& frame = form.Add<tk::Frame>("Frame1");
  // Both option buttons share one name and differ by index, and both take the frame as their
  // container. The frame must therefore be declared before them, just as the top menu comes before
  // the item that hangs under it.
  tk::OptionButton& option0 = form.Add<tk::OptionButton>("Option1", 0, &frame);
  tk::OptionButton& option1 = form.Add<tk::OptionButton>("Option1", 1, &frame);
  tk::PictureBox& picture = form.Add<tk::PictureBox>("Picture1");
  tk::ListBox& list = form.Add<tk::ListBox>("List1");
  tk::VScrollBar& vbar = form.Add<tk::VScrollBar>("VScroll1");
  tk::HScrollBar& hbar = form.Add<tk::HScrollBar>("HScroll1");
  tk::Menu& file = form.AddMenu("mnuTop", 0, "&File");
  tk::Menu& exit = form.AddMenu("mnuFile", 0, "E&xit", &file);

  AllControls() {
    form.Caption = "All";
    form.Left = 0;
    form.Top = 0;
    form.Width = 60;
    form.Height = 16;
    form.Border = tk::BorderStyle::Sizable;
    // Tab order follows the order of the place calls. The label gets 0 and the text box 1, and
    // since a label cannot take the focus, the text box has it when the form opens. Moving a place
    // call changes which control starts with the cursor.
    int tab = 0;
    auto place = [&tab](tk::Control& c, int top, int left, int height, int width) {
      c.Top = top;
      c.Left = left;
      c.Height = height;
      c.Width = width;
      c.TabIndex = tab++;
    };
    place(label, 0, 1, 1, 10);
    label.Caption = "&Label";
    place(text, 0, 12, 1, 10);
    text.BackColor = 0;
    text.ForeColor = 15;
    text.SetText("hello");
    place(button, 1, 1, 3, 10);
    button.Caption = "&Go";
    place(check, 4, 1, 1, 12);
    check.Caption = "&Check";
    check.SetValue(1);
    place(frame, 5, 1, 4, 14);
    frame.Caption = "Frame";
    // Top and Left of a control in a frame count from inside the frame's border. The frame starts
    // at screen column 2, its border takes one cell and Left adds one more, so the button's mark
    // begins at column 4.
    place(option0, 0, 1, 1, 8);
    option0.Caption = "One";
    place(option1, 1, 1, 1, 8);
    option1.Caption = "Two";
    option1.SetValue(true);
    place(picture, 0, 24, 4, 12);
    picture.BackColor = 0;
    picture.ForeColor = 7;
    picture.Print("Hi there");
    // Twelve characters go into a box that is ten cells wide inside its border, so the screen
    // check sees the line cut to "second lin".
    picture.Print("second line!");
    // Four items in three rows make the list draw its own scroll bar in its last column. Item 1,
    // "beta", is selected and so ends up on the middle row.
    place(list, 5, 24, 3, 10);
    for (const char* item : {"alpha", "beta", "gamma", "delta"}) list.AddItem(item);
    list.SetListIndex(1);
    place(vbar, 0, 40, 5, 1);
    vbar.Min = 0;
    vbar.Max = 10;
    // Five rows leave three track cells between the two arrows. A value of 5 in the range 0 to 10
    // puts the thumb on the middle one.
    vbar.SetValue(5);
    place(hbar, 9, 1, 1, 12);
    hbar.Max = 10;
  }
};

TEST(ControlsLookTest, EveryKindOfControl) {
  HeadlessSession s;
  AllControls f;
  f.form.Show();
  // The border takes row 0 and column 0, and the menu bar takes row 1. A control at Top 0, Left 12
  // therefore appears at row 2, column 13, and the coordinates in the colour checks below follow
  // from that.
  EXPECT_EQ(s.Text(0, 0, 60, 16),
            "╔[■]═══════════════════════ All ═════════════════════[▼][▲]╗\n"
            "║  File                                                    ║\n"
            "║ Label      hello       ┌──────────┐    ▲                 ║\n"
            "║ ┌────────┐             │Hi there  │    ░                 ║\n"
            "║ │   Go   │             │second lin│    █                 ║\n"
            "║ └────────┘             └──────────┘    ░                 ║\n"
            "║ [X] Check                              ▼                 ║\n"
            "║ ┌ Frame ─────┐         alpha    ▲                        ║\n"
            "║ │ ( ) One    │         beta     █                        ║\n"
            "║ │ (•) Two    │         gamma    ▼                        ║\n"
            "║ └────────────┘                                           ║\n"
            "║ ◄█░░░░░░░░░►                                             ║\n"
            "║                                                          ║\n"
            "║                                                          ║\n"
            "║                                                          ║\n"
            "╚══════════════════════════════════════════════════════════╝");
  // The focused window's title bar (entries 16 and 17), the text box in its
  // own colours, the access letters (entries 5 and 13) and the selection bar
  // of a list without the focus (entry 14).
  EXPECT_EQ(s.BackGrid(0, 0, 8, 1), "11111111");
  EXPECT_EQ(s.ForeGrid(0, 0, 8, 1), "ffffffff");
  // A colour grid holds one hex digit per cell. Column 3 of the menu row is the F of File, so the
  // first digit is the access letter's colour and the other three are the plain text's.
  EXPECT_EQ(s.ForeGrid(3, 1, 4, 1), "4000");
  EXPECT_EQ(s.ForeGrid(2, 2, 5, 1), "40000");
  EXPECT_EQ(s.BackGrid(13, 2, 10, 1), "0000000000");
  EXPECT_EQ(s.ForeGrid(13, 2, 10, 1), "ffffffffff");
  // The list is ten cells wide, but nine are read, which leaves out its scroll bar. The middle row
  // is the selected item.
  EXPECT_EQ(s.BackGrid(25, 7, 9, 3), "777777777\n888888888\n777777777");
  EXPECT_TRUE(s.CursorVisible());
  EXPECT_EQ(s.CursorX(), 13);  // the text box has the focus, cursor at SelStart 0
  EXPECT_EQ(s.CursorY(), 2);
}

}  // namespace

namespace {

// A plain form for behaviour tests: controls are added by each test.
struct PlainForm {
  tk::Form form{"Form1"};
  PlainForm() {
    form.Left = 0;
    form.Top = 0;
    form.Width = 40;
    form.Height = 12;
    form.Border = tk::BorderStyle::FixedSingle;
  }
  // Sets the geometry straight after adding, so a test can lay out a control in one line. This
  // form has a one-cell border and no menu, so a control placed directly on it appears at column
  // Left + 1 and row Top + 1. Position and size inside a container count from the inside of that
  // container.
  template <class T>
  T& Add(const char* name, int tabIndex, int top, int left, int height = 1, int width = 10,
         tk::Control* container = nullptr, int index = -1) {
    T& c = form.Add<T>(name, index, container);
    c.TabIndex = tabIndex;
    c.Top = top;
    c.Left = left;
    c.Height = height;
    c.Width = width;
    return c;
  }
};

// The controls are added out of tab order on purpose, so that order of creation cannot pass for
// TabIndex. The label (0), the hidden box (2), the disabled check box (4) and the one without a
// tab stop (5) must be passed over, which leaves A (1), C (3) and B (6).
TEST(FocusTest, TabFollowsTabIndexOverControlsThatCanTakeTheFocus) {
  HeadlessSession s;
  PlainForm f;
  auto& c = f.Add<tk::CommandButton>("C", 3, 0, 0, 3);
  auto& a = f.Add<tk::TextBox>("A", 1, 3, 0);
  f.Add<tk::Label>("L", 0, 4, 0);
  auto& hidden = f.Add<tk::TextBox>("H", 2, 5, 0);
  hidden.Visible = false;
  auto& disabled = f.Add<tk::CheckBox>("D", 4, 6, 0);
  disabled.Enabled = false;
  auto& noStop = f.Add<tk::CheckBox>("N", 5, 7, 0);
  noStop.TabStop = false;
  auto& b = f.Add<tk::ListBox>("B", 6, 8, 0);
  std::vector<std::string> seen;
  auto note = [&] { seen.push_back(f.form.ActiveControl()->Name()); };
  // The steps are only queued here and run inside the modal Show(true) below, which returns once a
  // step hides the form. The script must therefore be complete, with Hide as its last step, before
  // the form is shown.
  s.Then(note).Tab().Then(note).Tab().Then(note).Tab().Then(note).ShiftTab().Then(note).ShiftTab().Then(note);
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // The fourth entry is Tab wrapping from the last control to the first, and the fifth is
  // Shift+Tab wrapping back the other way.
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "C", "B", "A", "B", "C"}));
  (void)a;
  (void)c;
  (void)b;
}

TEST(FocusTest, TabStaysOnTheOnlyControlAndReachesItsKeyHandlers) {
  HeadlessSession s;
  PlainForm f;
  auto& view = f.Add<tk::PictureBox>("pctBackground", 0, 3, 0, 5, 30);
  auto& button = f.Add<tk::CommandButton>("cmdButtonBar", 1, 0, 0, 3);
  // Without a tab stop on the button the picture box is the one place Tab can go, so the focus
  // stays and the key events arrive there.
  button.TabStop = false;
  std::vector<std::string> events;
  view.OnKeyDown = [&](int& k, int sh) { events.push_back("down " + std::to_string(k) + "/" + std::to_string(sh)); };
  view.OnKeyUp = [&](int& k, int sh) { events.push_back("up " + std::to_string(k) + "/" + std::to_string(sh)); };
  view.OnKeyPress = [&](int& a) { events.push_back("press " + std::to_string(a)); };
  bool focused = false;
  s.Tab().ShiftTab().Type("c").Then([&] { focused = view.HasFocus(); }).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // Tab raises KeyDown and KeyUp but no KeyPress, and Shift shows as 1 in the second argument. For
  // a letter, KeyDown and KeyUp carry the code of the key, 67 for C, while KeyPress carries the
  // typed character, 99 for a lower-case c, and comes between them.
  EXPECT_EQ(events,
            (std::vector<std::string>{"down 9/0", "up 9/0", "down 9/1", "up 9/1", "down 67/0", "press 99", "up 67/0"}));
  EXPECT_TRUE(focused);
}

TEST(FocusTest, KeyDownHandlerSwallowsAKeyBySettingItToZero) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0);
  text.SetText("abc");
  text.SelStart = 3;
  // Handlers get the key by reference, and what they leave in it is what the control acts on.
  // KeyDown can cancel a cursor key, and KeyPress can cancel a character.
  text.OnKeyDown = [](int& k, int) {
    if (k == tk::key::Left) k = 0;
  };
  text.OnKeyPress = [](int& a) {
    if (a == 'x') a = 0;
  };
  s.Left().Type("xy").Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // Had Left moved the cursor, the y would stand before the c and the text would be "abyc". The x
  // is missing because KeyPress set it to zero.
  EXPECT_EQ(text.Text(), "abcy");
}

TEST(TextBoxTest, EditingKeysAndChangeOnEveryEdit) {
  HeadlessSession s;
  PlainForm f;
  // The box is six cells wide and the typed name has eight characters, so the text has to scroll
  // while it is typed.
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0, 1, 6);
  int changes = 0;
  text.OnChange = [&] { ++changes; };
  std::string shown;
  s.Type("file.dxf").Then([&] { shown = s.Text(1, 1, 6, 1); });
  // Traced from "file.dxf": Home and Delete give "ile.dxf", Right and Backspace "le.dxf", End and
  // Backspace "le.dx". Two steps left put the cursor behind the dot, where X makes "le.Xdx".
  s.Home().Delete().Right().Backspace().End().Backspace().Left().Left().Type("X");
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(shown, "e.dxf");  // scrolled so that the cursor after the text is in view
  EXPECT_EQ(text.Text(), "le.Xdx");
  // Eight typed characters, then one change each for Delete, the two Backspaces and the X. Moving
  // the cursor raises no Change.
  EXPECT_EQ(changes, 8 + 4);
  text.SetText("set");
  // Setting the text from code raises Change as well. That is why tests that count changes fill
  // the box before they attach the handler.
  EXPECT_EQ(changes, 13);
}

TEST(TextBoxTest, MaxLengthStopsTyping) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0);
  text.MaxLength = 3;
  s.Type("abcdef").Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(text.Text(), "abc");
}

TEST(TextBoxTest, ASelectionIsShownInvertedAndReplacedByTypingInOneChange) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0, 1, 8);
  text.BackColor = 0;
  text.ForeColor = 15;
  text.SetText("abcdef");
  text.SelStart = 1;
  text.SelLength = 3;  // "bcd"
  int changes = 0;
  text.OnChange = [&] { ++changes; };
  std::string back;
  int cursor = -1;
  s.Then([&] {
     // This step must run before the typing, because the first typed key replaces the selection
     // and the inverted cells are gone.
     back = s.BackGrid(1, 1, 6, 1);
     cursor = s.CursorX();
   }).Type("XY");
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(back, "0fff00");  // the selected run inverted
  // The text begins at screen column 1 and the selection ends at offset 1 + 3 = 4, so the cursor
  // stands at column 5.
  EXPECT_EQ(cursor, 5);       // the cursor after it
  EXPECT_EQ(text.Text(), "aXYef");
  EXPECT_EQ(changes, 2);  // one per typed key, the replacement included
  EXPECT_EQ(text.SelLength, 0);
}

// A box with ShowEnd shows the end of a long path, marked as cut, while it
// does not have the focus; with the focus the cursor decides, from the start after Home.
TEST(TextBoxTest, ShowEndShowsTheEndOfALongTextWithoutTheFocus) {
  HeadlessSession s;
  PlainForm f;
  auto& first = f.Add<tk::TextBox>("Text1", 0, 0, 0, 1, 12);
  auto& path = f.Add<tk::TextBox>("Text2", 1, 1, 0, 1, 12);
  // The third box holds the same long text without ShowEnd, so each snapshot has a plain box to
  // compare with.
  auto& plain = f.Add<tk::TextBox>("Text3", 2, 2, 0, 1, 12);
  path.ShowEnd = true;
  path.SetText("/home/user/drawings/ac100.dxf");
  plain.SetText("/home/user/drawings/ac100.dxf");
  first.SetText("short");
  std::vector<std::string> shown;
  // Row 2 is the box with ShowEnd and row 3 the plain one. Each snapshot joins the two, so one
  // string shows how they differ at that moment.
  auto note = [&] { shown.push_back(s.Text(1, 2, 12, 1) + "|" + s.Text(1, 3, 12, 1)); };
  // The three snapshots are taken with the focus on the first box, on the ShowEnd box after Home,
  // and on the plain box. Out of focus, twelve cells hold the mark and the last eleven characters,
  // "s/ac100.dxf".
  s.Then(note).Tab().Home().Then(note).Type("~").Tab().Then(note);
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // Cut at its front: a mark says so.
  EXPECT_EQ(shown, (std::vector<std::string>{"…s/ac100.dxf|/home/user/d", "/home/user/d|/home/user/d",
                                             "…s/ac100.dxf|/home/user/d"}));
  // The mark belongs to the display and never enters the text. The typed character went in at the
  // front, where Home had put the cursor.
  EXPECT_EQ(path.Text(), "~/home/user/drawings/ac100.dxf");
}

// Wide characters take two cells: in a text box (scrolled and clicked by
// cells), a list, a label and a picture box; a cut never shows half of one.
TEST(WideCharacterTest, TakeTwoCellsAndAreNeverCutInHalf) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0, 1, 7);
  auto& list = f.Add<tk::ListBox>("List1", 1, 1, 0, 2, 7);
  auto& label = f.Add<tk::Label>("Label1", 2, 3, 0, 1, 7);
  auto& box = f.Add<tk::PictureBox>("Picture1", 3, 4, 0, 4, 7);
  box.Border = tk::BorderStyle::FixedSingle;
  text.SetText("図面a.dxf");
  list.AddItem("日本語の図面.dxf");
  list.AddItem("plan.dxf");
  label.Caption = "Ｐ図面";
  // The box has five cells inside its border. The two wide characters and the space fill them, so
  // "ok" falls outside.
  box.Print("進捗 ok");
  box.Print("abcd進");  // the last character does not fit: a blank
  std::vector<std::string> shown;
  std::vector<int> cursors;
  auto note = [&] {
    shown.push_back(s.Text(1, 1, 7, 1));
    cursors.push_back(s.CursorX());
  };
  std::string others;
  s.Then([&] {
    // Seven rows are read at once: two of the list, one of the label and four of the bordered
    // picture box.
    others = s.Text(1, 2, 7, 7);
    // A wide character is stored in two cells: the left one holds the character itself and the
    // right one the marker kRightHalf.
    EXPECT_EQ(s.At(2, 6).ch, U'進');
    EXPECT_EQ(s.At(3, 6).ch, tk::kRightHalf);
  });
  s.Then(note).End().Then(note).Home().Right().Then(note);
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // After End the cursor needs a cell of its own behind the text. Starting at the second character
  // would take 2 + 5 + 1 = 8 cells, one too many for the box, so the view starts at "a".
  EXPECT_EQ(shown, (std::vector<std::string>{"図面a.d", "a.dxf", "図面a.d"}));
  // The cursor column counts cells. After End it is 1 + 5 = 6, and after Home and Right it is 1 +
  // 2 = 3, since one step passes over a whole wide character.
  EXPECT_EQ(cursors, (std::vector<int>{1, 6, 3}));
  // In the list the fourth character would stand half outside.
  EXPECT_EQ(others, "日本語\nplan.dx\nＰ図面\n┌─────┐\n│進捗 │\n│abcd │\n└─────┘");
  // A click on either half of a character puts the cursor before it.
  std::vector<int> starts;
  // The same form is shown a second time with a new script. Home and Right left the text
  // unscrolled, so columns 1 and 2 are the first character, 3 belongs to the second and 5 is the
  // "a".
  for (int x : {1, 2, 3, 5}) s.Click(x, 1).Then([&] { starts.push_back(text.SelStart); });
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // SelStart is an offset in bytes of the UTF-8 text. Each of the two wide characters takes three
  // bytes, so the second starts at 3 and the "a" at 6, although on screen they are two cells
  // apart.
  EXPECT_EQ(starts, (std::vector<int>{0, 0, 3, 6}));
}

// Writing over half of a wide character blanks its other half.
TEST(WideCharacterTest, OverwritingHalfOfOneBlanksTheOtherHalf) {
  tk::ScreenBuffer buffer;
  buffer.Resize(6, 1);
  tk::Painter p(buffer, {0, 0, 6, 1});
  p.Text(0, 0, U"図面", 7, 0);
  // Cell 0 held the left half of this character, so it has to turn blank. Otherwise a two-cell
  // glyph would remain with only one cell to stand in.
  p.Put(1, 0, U'a', 7, 0);  // the right half of 図
  p.Put(2, 0, U'b', 7, 0);  // the left half of 面
  std::u32string row;
  for (int x = 0; x < 6; ++x) row.push_back(buffer.At(x, 0).ch);
  // Cells 0 and 3 are the halves left behind by the two writes and are now blank. Cells 4 and 5
  // were never written.
  EXPECT_EQ(row, U" ab   ");
}

TEST(ButtonTest, EnterSpaceEscAndAccessKeys) {
  struct Row {
    const char* name;
    // Each row queues its own keys on a fresh session. No row hides the form itself: the click
    // handlers do that, so a row has to end in a button press for Show(true) to return.
    std::function<void(HeadlessSession&)> keys;
    std::string expected;
  };
  const Row rows[] = {
      {"Enter on a text box presses Default", [](HeadlessSession& s) { s.Enter(); }, "ok"},
      {"Enter on a focused button presses it", [](HeadlessSession& s) { s.Tab().Tab().Enter(); }, "cancel"},
      {"Space on a focused button presses it", [](HeadlessSession& s) { s.Tab().Space(); }, "ok"},
      {"Esc presses Cancel", [](HeadlessSession& s) { s.Escape(); }, "cancel"},
      {"Alt+letter presses its button", [](HeadlessSession& s) { s.Alt('c'); }, "cancel"},
      {"a plain letter on a button acts as its access key", [](HeadlessSession& s) { s.Tab().Type("c"); }, "cancel"},
      {"a plain letter in a text box types", [](HeadlessSession& s) { s.Type("c").Enter(); }, "ok"},
  };
  for (const Row& row : rows) {
    HeadlessSession s;
    PlainForm f;
    f.Add<tk::TextBox>("Text1", 0, 0, 0);
    auto& ok = f.Add<tk::CommandButton>("Command1", 1, 1, 0, 3, 10, nullptr, 0);
    ok.Caption = "&OK";
    ok.Default = true;
    // Both buttons share a name and differ by index. Their TabIndex values follow the text box, so
    // one Tab reaches OK and two reach Cancel, which the rows rely on.
    auto& cancel = f.Add<tk::CommandButton>("Command1", 2, 1, 12, 3, 10, nullptr, 1);
    cancel.Caption = "&Cancel";
    cancel.Cancel = true;
    std::string pressed;
    ok.OnClick = [&] {
      pressed = "ok";
      f.form.Hide();
    };
    cancel.OnClick = [&] {
      pressed = "cancel";
      f.form.Hide();
    };
    // The keys are queued before the form is shown, because Show(true) works through them and
    // returns only after a handler has hidden the form.
    row.keys(s);
    f.form.Show(true);
    EXPECT_EQ(pressed, row.expected) << row.name;
  }
}

TEST(ButtonTest, LabelAccessKeyFocusesTheNextControlInTabOrder) {
  HeadlessSession s;
  PlainForm f;
  auto& first = f.Add<tk::TextBox>("Text1", 0, 0, 12);
  auto& label = f.Add<tk::Label>("Label1", 1, 1, 0);
  label.Caption = "&Mask";
  auto& second = f.Add<tk::TextBox>("Text2", 2, 1, 12);
  bool focusedSecond = false;
  // A label cannot take the focus, so its access key passes it on. The label has TabIndex 1, and
  // the box with TabIndex 2 is next.
  s.Alt('m').Then([&] { focusedSecond = second.HasFocus(); }).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_TRUE(focusedSecond);
  EXPECT_FALSE(first.HasFocus());
}

TEST(CheckBoxTest, SpaceAndClickToggleAndRaiseClick) {
  HeadlessSession s;
  PlainForm f;
  auto& check = f.Add<tk::CheckBox>("Check1", 0, 2, 3, 1, 4);
  int clicks = 0;
  check.OnClick = [&] { ++clicks; };
  std::vector<int> values;
  s.Space().Then([&] { values.push_back(check.Value()); });
  s.ClickControl(check).Then([&] { values.push_back(check.Value()); });
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(values, (std::vector<int>{1, 0}));
  EXPECT_EQ(clicks, 2);
  // SetValue raises Click too, but only when the value really changes. The mouse click has left
  // the box at 0, so this call adds nothing and the next one brings the count to three.
  check.SetValue(0);  // no change: no Click
  check.SetValue(1);
  EXPECT_EQ(clicks, 3);
}

TEST(OptionButtonTest, GroupedByContainerAndMovedByArrows) {
  HeadlessSession s;
  PlainForm f;
  auto& frame = f.Add<tk::Frame>("Frame1", 0, 0, 0, 5, 12);
  auto& lpt1 = f.Add<tk::OptionButton>("Option1", 1, 0, 1, 1, 9, &frame);
  auto& lpt2 = f.Add<tk::OptionButton>("Option2", 2, 1, 1, 1, 9, &frame);
  auto& file = f.Add<tk::OptionButton>("Option3", 3, 2, 1, 1, 9, &frame);
  auto& picture = f.Add<tk::PictureBox>("Picture1", 4, 6, 0, 1, 20);
  // A picture box can hold option buttons just as a frame can. Without a border its contents start
  // at its own first cell.
  picture.Border = tk::BorderStyle::None;
  auto& other0 = f.Add<tk::OptionButton>("Other", 5, 0, 0, 1, 4, &picture, 0);
  auto& other1 = f.Add<tk::OptionButton>("Other", 6, 0, 5, 1, 4, &picture, 1);
  other1.SetValue(true);
  // Selecting a button clears the others in the same container and leaves other containers alone.
  // The checks that follow look at both sides of this from code, before any key is involved.
  file.SetValue(true);
  EXPECT_FALSE(lpt1.Value());
  EXPECT_TRUE(other1.Value());  // another container, another group
  lpt1.SetValue(true);
  EXPECT_FALSE(file.Value());
  EXPECT_TRUE(other1.Value());
  std::vector<std::string> clicks;
  // The handlers are attached after the selections made from code, so the list holds only the
  // clicks raised by the arrow keys.
  for (tk::OptionButton* o : {&lpt1, &lpt2, &file, &other0, &other1})
    o->OnClick = [&clicks, o] { clicks.push_back(o->Name()); };
  s.Down().Down().Down().Up().Then([&] { f.form.Hide(); });
  lpt1.SetFocus();
  f.form.Show(true);
  // Two steps down select the second and third buttons, the third wraps round to the first, and Up
  // wraps back to the last. The group in the picture box is never entered.
  EXPECT_EQ(clicks, (std::vector<std::string>{"Option2", "Option3", "Option1", "Option3"}));
  EXPECT_TRUE(file.Value());
  EXPECT_TRUE(file.HasFocus() || !f.form.IsVisible());
  EXPECT_TRUE(other1.Value());
  (void)other0;
}

TEST(OptionButtonTest, AGroupWithoutTabStopsIsOneStopAtItsSelectedButtonAndArrowsMoveTheChoice) {
  HeadlessSession s;
  PlainForm f;
  auto& ok = f.Add<tk::CommandButton>("Command1", 0, 0, 25, 3, 12);
  auto& frame = f.Add<tk::Frame>("Frame1", 2, 0, 0, 6, 24);
  std::vector<tk::OptionButton*> options;
  const char* captions[] = {"LPT1", "LPT2", "LPT3", "File"};
  for (int i = 0; i < 4; ++i) {
    auto& option = f.Add<tk::OptionButton>(("Option" + std::to_string(i + 1)).c_str(), 3 + i, i, 1, 1, 9, &frame);
    option.Caption = captions[i];
    // With no tab stop on any of its buttons, the group would be unreachable if Tab looked at
    // TabStop alone. The group itself counts as one stop instead.
    option.TabStop = false;
    options.push_back(&option);
  }
  f.Add<tk::TextBox>("Text1", 7, 3, 10, 1, 12, &frame);
  f.Add<tk::CheckBox>("Check1", 8, 7, 0, 1, 15);
  options[0]->SetValue(true);
  options[2]->Enabled = false;  // the arrows pass over a disabled button
  std::vector<std::string> clicks;
  for (tk::OptionButton* o : options) o->OnClick = [&clicks, o] { clicks.push_back(o->Caption); };
  std::vector<std::string> focus;
  auto note = [&] { focus.push_back(f.form.ActiveControl()->Name()); };
  std::string mark;
  // The frame starts at column 1, its border and the button's Left add two, so columns 3 to 5 of
  // row 2 are the round mark of the first option.
  s.Tab().Then(note).Then([&] { mark = s.BackGrid(3, 2, 3, 1); });
  s.Down().Then(note).Down().Then(note).Down().Then(note).Up().Then(note);
  s.Tab().Then(note).ShiftTab().Then(note).Tab().Tab().Then(note).Tab().Then(note);
  // Clearing the selected button leaves the group with no choice. Three steps back from the OK
  // button pass the check box and the text box and then reach the group, which has to pick a
  // button without a selection to guide it.
  s.Then([&] { options[3]->SetValue(false); }).ShiftTab().ShiftTab().ShiftTab().Then(note);  // none selected: the first
  s.Then([&] { f.form.Hide(); });
  ok.SetFocus();
  f.form.Show(true);
  EXPECT_EQ(focus, (std::vector<std::string>{"Option1", "Option2", "Option4", "Option1", "Option4", "Text1", "Option4",
                                             "Check1", "Command1", "Option1"}));
  // The third option is missing because it is disabled, and the arrows wrap in both directions.
  // Entering the group by Tab or Shift+Tab, and clearing a button from code, add no click.
  EXPECT_EQ(clicks, (std::vector<std::string>{"LPT2", "File", "LPT1", "File"}));
  EXPECT_EQ(mark, "333");             // the focus mark on the selected button
  EXPECT_FALSE(options[0]->Value());  // reaching a group by Tab chooses nothing
}

TEST(ListBoxTest, SortedAddItemIsCaseBlindAndStable) {
  HeadlessSession s;
  PlainForm f;
  auto& list = f.Add<tk::ListBox>("lstSearch", 0, 0, 0, 5, 20);
  list.Sorted = true;
  for (const char* name : {"Zeta", "alpha", "Contents", "Alpha", "beta"}) list.AddItem(name);
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  // Items that differ only in case count as equal and keep the order they were added in, so
  // "alpha" stays before "Alpha". Comparing by character code would have put the capitals first.
  EXPECT_EQ(items, (std::vector<std::string>{"alpha", "Alpha", "beta", "Contents", "Zeta"}));
  // An index outside the list, on either side, gives an empty string and not an error.
  EXPECT_EQ(list.List(5), "");
  EXPECT_EQ(list.List(-1), "");
}

TEST(ListBoxTest, AddItemsPlacesItemsAsAddItemDoesOneByOne) {
  HeadlessSession s;
  PlainForm f;
  const std::vector<std::string> first{"beta", "Zeta", "alpha"};
  const std::vector<std::string> more{"Beta", "omega", "ALPHA", "a", "beta"};
  for (const bool sorted : {true, false}) {
    // Both rounds add to the same form, so the names differ between them.
    auto& byOne = f.Add<tk::ListBox>(sorted ? "List1" : "List3", 0, 0, 0, 5, 20);
    auto& inBulk = f.Add<tk::ListBox>(sorted ? "List2" : "List4", 0, 0, 0, 5, 20);
    for (auto* list : {&byOne, &inBulk}) {
      list->Sorted = sorted;
      for (const auto& item : first) list->AddItem(item);
      // In the sorted list item 1 is "beta". The additions put "a" and "ALPHA" ahead of it, so its
      // index has to move from 1 to 3; in the unsorted list new items go to the end and the index
      // stays 1.
      list->SetListIndex(1);
    }
    for (const auto& item : more) byOne.AddItem(item);
    inBulk.AddItems(more);
    ASSERT_EQ(inBulk.ListCount(), byOne.ListCount());
    for (int i = 0; i < byOne.ListCount(); ++i) EXPECT_EQ(inBulk.List(i), byOne.List(i)) << sorted << i;
    EXPECT_EQ(inBulk.ListIndex(), byOne.ListIndex()) << sorted;  // the selected item stays selected
  }
}

TEST(ListBoxTest, ArrowsMoveTheSelectionAndScrollTheList) {
  HeadlessSession s;
  PlainForm f;
  auto& list = f.Add<tk::ListBox>("List1", 0, 0, 0, 3, 10);
  for (const char* u : {"m.", "m2", "m3", "No.", "ft."}) list.AddItem(u);
  int clicks = 0;
  list.OnClick = [&] { ++clicks; };
  std::string shown;
  s.Down().Down().Down().Down().Then([&] { shown = s.Text(1, 1, 10, 3); }).Home().End().Down();
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // After four steps down item 3 is selected, and the three rows have scrolled just far enough to
  // show it at the bottom, so item 1 is on top.
  EXPECT_EQ(shown, "m2       ▲\nm3       █\nNo.      ▼");
  EXPECT_EQ(list.ListIndex(), 4);
  EXPECT_EQ(list.TopIndex, 2);
  // Four steps down, Home and End make six changes. At the last item, Down has nowhere to go and
  // raises no Click.
  EXPECT_EQ(clicks, 6);  // the first Down selects item 0; the last Down changes nothing
  list.RemoveItem(4);
  // Removing the selected item leaves nothing selected; the selection does not pass to a
  // neighbour.
  EXPECT_EQ(list.ListIndex(), -1);
}

TEST(ListBoxTest, EnterGoesToKeyDownThenTheDefaultButtonAndDoubleClickRaisesDblClick) {
  HeadlessSession s;
  PlainForm f;
  auto& list = f.Add<tk::ListBox>("lstSearch", 0, 0, 0, 4, 10);
  for (const char* t : {"Alpha", "Contents", "Zeta"}) list.AddItem(t);
  list.SetListIndex(0);
  auto& ok = f.Add<tk::CommandButton>("cmdOK", 1, 0, 12, 3, 10);
  ok.Default = true;
  std::vector<std::string> events;
  list.OnKeyDown = [&](int& k, int) { events.push_back("keydown " + std::to_string(k)); };
  list.OnDblClick = [&] { events.push_back("dblclick " + list.List(list.ListIndex())); };
  ok.OnClick = [&] { events.push_back("ok"); };
  // Row 2 is item 1 and row 3 is item 2. The two single clicks on row 3 have two seconds between
  // them, which is too long to count as a double click, so only the first pair raises DblClick.
  s.Enter().DoubleClick(2, 2).Click(2, 3).Wait(2000).Click(2, 3).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // The list sees Enter in KeyDown before the Default button is pressed. The handler leaves the
  // key as it is, so the button still gets it.
  EXPECT_EQ(events, (std::vector<std::string>{"keydown 13", "ok", "dblclick Contents"}));
  EXPECT_EQ(list.ListIndex(), 2);
}

// The button that Enter would press wears the double border: the focused
// button, else the Default one; a focused list shows the cursor on its
// selected line, or on its first line before anything is selected.
TEST(FocusLookTest, EnterButtonIsMarkedAndAFocusedListShowsTheCursor) {
  HeadlessSession s;
  PlainForm f;
  auto& list = f.Add<tk::ListBox>("List1", 0, 0, 0, 4, 10);
  for (const char* t : {"one", "two", "three", "four", "five"}) list.AddItem(t);
  auto& ok = f.Add<tk::CommandButton>("cmdOK", 1, 0, 12, 3, 8);
  ok.Caption = "OK";
  ok.Default = true;
  auto& other = f.Add<tk::CommandButton>("cmdOther", 2, 0, 22, 3, 8);
  other.Caption = "Other";
  struct Seen {
    std::string buttons;
    bool cursor;
    int x, y;
  };
  std::vector<Seen> seen;
  // The eighteen cells from column 13 cover the top edges of both buttons and the gap between
  // them, enough to tell a double border from a single one.
  auto note = [&] { seen.push_back({s.Text(13, 1, 18, 1), s.CursorVisible(), s.CursorX(), s.CursorY()}); };
  s.Then(note).Down().Down().Then(note).Tab().Tab().Then(note).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].buttons, "╔══════╗  ┌──────┐");  // the list has the focus: Enter presses the Default
  EXPECT_TRUE(seen[0].cursor);
  EXPECT_EQ(std::pair(seen[0].x, seen[0].y), std::pair(1, 1));  // nothing selected: the first line
  EXPECT_EQ(std::pair(seen[1].x, seen[1].y), std::pair(1, 2));  // on the selected line
  EXPECT_EQ(seen[2].buttons, "┌──────┐  ╔══════╗");             // another button has the focus
  EXPECT_FALSE(seen[2].cursor);
}

TEST(ScrollBarTest, ValueIsClampedAndChangedByKeysAndClicks) {
  HeadlessSession s;
  PlainForm f;
  auto& bar = f.Add<tk::VScrollBar>("vscHelp", 0, 0, 0, 6, 1);
  bar.Min = 1;
  bar.Max = 20;
  bar.SmallChange = 1;
  bar.LargeChange = 5;
  bar.SetValue(1);
  std::vector<int> values;
  bar.OnChange = [&] { values.push_back(bar.Value()); };
  // The bar is already at 1, so clamping 0 to Min leaves the value unchanged and no Change is
  // raised. The next call, 99, is clamped to 20 and does raise one.
  bar.SetValue(0);  // clamped to Min: no change
  bar.SetValue(99);
  bar.SetValue(1);
  s.Down().PageDown().End().Home().Up();
  // The bar covers rows 1 to 6. Row 6 is the lower arrow (1 to 2), row 1 the upper arrow (2 to 1),
  // and row 5 is track below the thumb, which moves by LargeChange (1 to 6).
  s.Click(1, 6).Click(1, 1).Click(1, 5).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(values, (std::vector<int>{20, 1, 2, 7, 20, 1, 2, 1, 6}));
}

TEST(ScrollBarTest, TheThumbDraggedAlongTheTrackSetsTheValueWhereItIsReleased) {
  HeadlessSession s;
  PlainForm f;
  auto& bar = f.Add<tk::HScrollBar>("hscHelp", 0, 0, 0, 1, 22);  // cells 1 to 22 of row 1
  bar.Min = 1;
  bar.Max = 41;
  bar.LargeChange = 20;
  bar.SetValue(1);
  std::vector<int> values;
  bar.OnChange = [&] { values.push_back(bar.Value()); };
  std::vector<std::string> screens;
  auto note = [&] { screens.push_back(s.Text(1, 1, 22, 1)); };
  // The track is cells 2 to 21, so cell 12 is 10 of 19 steps along it. That is about 21.05 of the
  // 40 values above Min, and the bar takes the next whole one, 23.
  s.Press(2, 1).Release(12, 1).Then(note);   // to the middle of the track, under the pointer
  s.Press(12, 1).Release(30, 3).Then(note);  // past the right end and off the bar: Max
  s.Press(21, 1).Release(0, 1).Then(note);   // past the left end: Min
  // The press on the arrow counts as one small step, 1 to 2, and the release elsewhere is ignored.
  // At 2 the thumb is still drawn on cell 2, which is why the next press finds it there.
  s.Press(22, 1).Release(10, 1);             // an arrow, not the thumb: no drag
  s.Press(2, 1).Release(2, 1);               // the thumb put back where it was
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(values, (std::vector<int>{23, 41, 1, 2}));
  EXPECT_EQ(screens,
            (std::vector<std::string>{"◄░░░░░░░░░░█░░░░░░░░░►", "◄░░░░░░░░░░░░░░░░░░░█►", "◄█░░░░░░░░░░░░░░░░░░░►"}));
}

TEST(ScrollBarTest, AttachedBarsLieOnTheRightAndBottomEdgesAtAnySize) {
  HeadlessSession s;
  PlainForm f;
  f.form.Border = tk::BorderStyle::Sizable;
  auto& v = f.Add<tk::VScrollBar>("vscHelp", 0, 3, 70, 18, 1);
  auto& h = f.Add<tk::HScrollBar>("hscHelp", 1, 22, 4, 1, 65);
  // Once attached, a bar takes its place from the form's edges and not from the numbers given
  // above. The horizontal one starts at column 1 in spite of its Left of 4.
  v.Attached = h.Attached = true;
  v.TabStop = h.TabStop = false;
  // The space for other controls loses two cells to the border and one to the bar, in each
  // direction.
  EXPECT_EQ(f.form.ScaleWidth(), 40 - 2 - 1);
  EXPECT_EQ(f.form.ScaleHeight(), 12 - 2 - 1);
  f.form.Move(0, 0, 80, 24);
  // With 80 columns the right border is column 79, so the bar lies at 78. With 24 rows the bottom
  // border is row 23, so the other bar lies at 22.
  EXPECT_EQ(v.ScreenLeft(), 78);
  EXPECT_EQ(v.ScreenTop(), 1);
  EXPECT_EQ(h.ScreenTop(), 22);
  EXPECT_EQ(h.ScreenLeft(), 1);
  f.form.Show();
  EXPECT_EQ(s.Text(78, 1, 1, 2), "▲\n█");
  EXPECT_EQ(s.Text(0, 22, 3, 1), "║◄█");
}

TEST(PictureBoxTest, PrintClipsAtTheEdgesInForeColorAndClsClears) {
  HeadlessSession s;
  PlainForm f;
  auto& box = f.Add<tk::PictureBox>("Picture1", 0, 0, 0, 4, 8);
  box.BackColor = 0;
  box.ForeColor = 7;
  box.Print("Searching - Please Wait");
  // Each printed cell keeps the colour in force when it was printed. The first line stays in 7
  // although ForeColor changes here.
  box.ForeColor = 15;
  // With false as its second argument Print stays on the line, so the next call continues it and
  // the two make "abcd".
  box.Print("ab", false);
  box.Print("cd");
  box.CurrentX = 4;
  box.CurrentY = 5;  // below the box: nothing shows
  box.Print("lost");
  f.form.Show();
  EXPECT_EQ(s.Text(1, 1, 8, 4), "┌──────┐\n│Search│\n│abcd  │\n└──────┘");
  // Eleven characters are the six digits of the first row, the line break and the four cells of
  // "abcd". The two empty cells after them are left out of the check.
  EXPECT_EQ(s.ForeGrid(2, 2, 6, 2).substr(0, 11), "777777\nffff");
  EXPECT_EQ(box.ScaleWidth(), 6);
  EXPECT_EQ(box.ScaleHeight(), 2);
  EXPECT_EQ(box.CellAt(1, 1).ch, U'b');
  box.Cls();
  EXPECT_EQ(box.CurrentX, 0);
  EXPECT_EQ(box.CurrentY, 0);
  // Blanks at the end of a row are dropped from the text, so two empty rows come back as a lone
  // line break.
  EXPECT_EQ(s.Text(2, 2, 6, 2), "\n");
}

TEST(PictureBoxTest, WithTheFocusItShowsTheCursorWhereItPrintsNext) {
  HeadlessSession s;
  PlainForm f;
  auto& box = f.Add<tk::PictureBox>("Picture1", 0, 0, 0, 4, 8);
  f.form.Show();
  std::vector<std::pair<int, int>> cursor;
  auto note = [&] {
    (void)s.Text();
    // The form is shown without a modal loop, so no script runs here. The screen text is asked for
    // first for its effect, and its result is thrown away.
    cursor.emplace_back(s.CursorVisible() ? s.CursorX() : -1, s.CursorY());
  };
  note();
  box.Print("ab", false);
  note();
  box.Print("a line longer than the box");
  box.Print("");
  // The box has two rows inside its border. After these two prints the next line would be a third
  // row, so the cursor is held on the last one, screen row 3, at its first column.
  note();  // below its last row: kept on it
  EXPECT_EQ(cursor, (std::vector<std::pair<int, int>>{{2, 2}, {4, 2}, {2, 3}}));
}

TEST(MouseTest, ClickFocusesAndClicksAndMouseUpCountsFromInsideTheBorder) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0);
  auto& box = f.Add<tk::PictureBox>("Picture1", 1, 2, 0, 5, 20);
  std::vector<std::string> events;
  box.OnMouseUp = [&](int button, int shift, double x, double y) {
    events.push_back("up " + std::to_string(button) + " " + std::to_string(shift) + " " +
                     std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
  };
  box.OnClick = [&] { events.push_back(box.HasFocus() ? "click focused" : "click"); };
  s.Click(5, 5, 2).Then([&] { f.form.Hide(); });
  f.form.Show(true);
  // The box's border is at column 1 and row 3, so its inside begins at (2, 4) and a click at (5,
  // 5) is (3, 1) there. MouseUp comes before Click, and by then the box already has the focus.
  EXPECT_EQ(events, (std::vector<std::string>{"up 2 0 3,1", "click focused"}));
  EXPECT_FALSE(text.HasFocus());
}

}  // namespace

namespace {

TEST(LabelTest, AlignmentAndWordWrapWithinItsRows) {
  struct Row {
    tk::Alignment align;
    int height;
    const char* caption;
    const char* shown;
  };
  // The label is nine cells wide: centring five letters leaves (9 - 5) / 2 = 2 blanks in front.
  // "Values and" needs ten cells, so the wrap falls after "Values", and words that would need a
  // third row are dropped. Blanks at the right end do not appear in the expected text.
  const Row rows[] = {
      {tk::Alignment::Left, 1, "Units", "Units"},
      {tk::Alignment::Center, 1, "Units", "  Units"},
      {tk::Alignment::Right, 1, "Units", "    Units"},
      {tk::Alignment::Left, 1, "Input DXF File Name", "Input DXF"},
      {tk::Alignment::Left, 2, "Remove Values and Units", "Remove\nValues"},
      {tk::Alignment::Center, 2, "Remove Values", " Remove\n Values"},
  };
  for (const Row& row : rows) {
    HeadlessSession s;
    PlainForm f;
    auto& label = f.Add<tk::Label>("Label1", 0, 0, 0, row.height, 9);
    label.Align = row.align;
    label.Caption = row.caption;
    f.form.Show();
    EXPECT_EQ(s.Text(1, 1, 9, row.height), row.shown) << row.caption;
  }
}

TEST(ListBoxTest, OneRowListShowsTheSelectionLikeADropDown) {
  HeadlessSession s;
  PlainForm f;
  auto& drives = f.Add<tk::ListBox>("Drive1", 0, 0, 0, 1, 12);
  for (const char* d : {"/", "/media/usb", "/mnt/data"}) drives.AddItem(d);
  drives.SetListIndex(0);
  int clicks = 0;
  drives.OnClick = [&] { ++clicks; };
  std::vector<std::string> shown;
  auto look = [&] { shown.push_back(s.Text(1, 1, 12, 1)); };
  std::string arrow;  // back and fore of the arrow's cell
  s.Then([&] { arrow = s.BackGrid(12, 1, 1, 1) + s.ForeGrid(12, 1, 1, 1); });
  // With one row there is no list to point at, so a click on the box moves on to the next item.
  // The third Down is already at the end and changes nothing, which is why four clicks are counted
  // and not five.
  s.Then(look).Down().Then(look).Down().Down().Then(look).Up().Then(look).Click(3, 1).Then(look);
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(shown,
            (std::vector<std::string>{"/          ↓", "/media/usb ↓", "/mnt/data  ↓", "/media/usb ↓", "/mnt/data  ↓"}));
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(f.form.Height, 12);
  // The arrow in the box's colours reversed, apart from what follows the box.
  const char* digits = "0123456789abcdef";
  // Reversed means the arrow's background digit is the list's ForeColor and its text digit the
  // list's BackColor. Masking with 15 keeps the index within the sixteen digits.
  EXPECT_EQ(arrow, (std::string{digits[drives.ForeColor & 15], digits[drives.BackColor & 15]}));
}

TEST(EnabledTest, DisabledAndHiddenControlsNeitherShowNorAct) {
  HeadlessSession s;
  PlainForm f;
  auto& text = f.Add<tk::TextBox>("Text1", 0, 0, 0);
  auto& back = f.Add<tk::CommandButton>("cmdButtonBar", 1, 1, 0, 3, 10, nullptr, 2);
  back.Caption = "&Back";
  back.Enabled = false;
  auto& hidden = f.Add<tk::CommandButton>("cmdButtonBar", 2, 1, 12, 3, 10, nullptr, 3);
  hidden.Caption = "His&tory";
  hidden.Visible = false;
  int pressed = 0;
  back.OnClick = hidden.OnClick = [&] { ++pressed; };
  std::string shown;
  std::string colours;
  // The access keys and the click all aim at a disabled or hidden button and must do nothing. The
  // typed letter at the end shows where the focus is after Tab.
  s.Alt('b').Alt('t').ClickControl(back, 2, 1).Tab().Type("x");
  s.Then([&] {
    shown = s.Text(1, 2, 24, 3);
    colours = s.ForeGrid(4, 3, 4, 1);
    f.form.Hide();
  });
  f.form.Show(true);
  EXPECT_EQ(pressed, 0);
  EXPECT_EQ(text.Text(), "x");  // Tab found no other control to go to
  EXPECT_EQ(shown, "┌────────┐\n│  Back  │\n└────────┘");
  EXPECT_EQ(colours, "8888");  // disabled text (entry 8)
  // Find still returns a hidden control. Asking by name without an index does not match the
  // members of an indexed group.
  EXPECT_EQ(f.form.Find("cmdButtonBar", 3), &hidden);
  EXPECT_EQ(f.form.Find("cmdButtonBar"), nullptr);
}

TEST(FormLookTest, BorderStylesControlBoxAndMinimized) {
  HeadlessSession s;
  tk::Form none("Plain");
  none.Border = tk::BorderStyle::None;
  none.Left = 0;
  none.Top = 0;
  none.Width = 10;
  none.Height = 2;
  none.BackColor = 2;
  none.Caption = "not shown";
  tk::Form help("frmHelpMain");
  help.Caption = "Help";
  help.Left = 20;
  help.Top = 0;
  help.Width = 30;
  help.Height = 4;
  none.Show();
  help.Show();
  // Without a border nothing is taken off, so the inner size is the full size. The caption has no
  // title bar to appear in either.
  EXPECT_EQ(none.ScaleWidth(), 10);
  EXPECT_EQ(none.ScaleHeight(), 2);
  EXPECT_EQ(s.Text(0, 0, 50, 4),
            "                    ╔[■]════════ Help ═════[▼][▲]╗\n"
            "                    ║                            ║\n"
            "                    ║                            ║\n"
            "                    ╚════════════════════════════╝");
  EXPECT_EQ(s.BackGrid(0, 0, 10, 2), "2222222222\n2222222222");
  help.WindowState = 1;
  // Minimized, the window keeps just its title row, so the second row reads back empty.
  EXPECT_EQ(s.Text(20, 0, 30, 2), "╔[■]════════ Help ═════[▼][▲]╗\n");
  help.WindowState = 0;
  // The control box closes the window (Unload, with its event).
  int unloads = 0;
  help.OnUnload = [&](int&) { ++unloads; };
  s.Click(21, 0);
  tk::RunApplication();
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(help.Loaded());
}

}  // namespace

namespace {

TEST(FormLookTest, MaxButtonFillsTheScreenAndRestoresAndMinButtonKeepsTheTitle) {
  HeadlessSession s;
  tk::Form help("frmHelpMain");
  help.Caption = "Help";
  help.Left = 3;
  help.Top = 2;
  help.Width = 68;
  help.Height = 21;
  int resizes = 0;
  help.OnResize = [&] { ++resizes; };
  help.Show();
  std::vector<int> sizes;
  auto note = [&] { sizes.insert(sizes.end(), {help.Left, help.Top, help.Width, help.Height, help.WindowState}); };
  // The window covers columns 3 to 70, so its maximize button is at 67 to 69 and its minimize
  // button at 64 to 66. Filling 80 columns moves the maximize button to 76 to 78, hence the click
  // at 78 to restore. The click at column 10 lands on the title of the minimized window and
  // restores it.
  s.Click(69, 2).Then(note).Click(78, 0).Then(note).Click(65, 2).Then(note).Click(10, 2).Then(note);
  s.Click(65, 2).Key(tk::key::Enter, 0, tk::key::Enter).Then(note);  // minimized, then restored by a key
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  // Five numbers for each snapshot: position, size and state. Filling the screen changes the size
  // and leaves WindowState at 0; minimizing sets it to 1 and leaves the stored size alone.
  EXPECT_EQ(sizes,
            (std::vector<int>{0, 0, 80, 25, 0, 3, 2, 68, 21, 0, 3, 2, 68, 21, 1, 3, 2, 68, 21, 0, 3, 2, 68, 21, 0}));
  EXPECT_EQ(resizes, 7);  // the first showing and six changes
}

}  // namespace
