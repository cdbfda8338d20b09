// Headless tests of the forms toolkit: forms and controls driven through the
// real event loop by scripted input, checked on the virtual screen.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using tk::HeadlessSession;

// The keys are queued first because MsgBox runs its own input loop and returns only when answered.
// Tab moves from OK to Cancel and Enter presses it. The session records the box, with scripted
// false because keys answered it and not a prepared answer.
TEST(MessageBoxTest, TabThenEnterPressesTheSecondButton) {
  HeadlessSession s;
  s.Tab().Enter();
  EXPECT_EQ(tk::MsgBox("Confirm exit to operating system", tk::vbOKCancel, "Quit"), tk::vbCancel);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].answer, tk::vbCancel);
  EXPECT_FALSE(s.boxes[0].scripted);
}

// The longest line has 22 characters; two blanks and a border on each side make the box 28 wide,
// and its rows add up to 9. Centred on 80 by 25 that gives column (80 - 28) / 2 = 26 and row (25 -
// 9) / 2 = 8. The carriage return in the text starts a new line.
TEST(MessageBoxTest, DrawnCentredWithItsLinesAndButtons) {
  HeadlessSession s;
  std::string screen;
  s.Then([&] { screen = s.Text(26, 8, 28, 9); }).Enter();
  EXPECT_EQ(tk::MsgBox("Error ! input DXF file\rsame file name", tk::vbOKOnly, "File Error"), tk::vbOK);
  EXPECT_EQ(screen,
            "┌─────── File Error ───────┐\n"
            "│                          │\n"
            "│  Error ! input DXF file  │\n"
            "│  same file name          │\n"
            "│                          │\n"
            "│        ╔════════╗        │\n"
            "│        ║   OK   ║        │\n"
            "│        ╚════════╝        │\n"
            "└──────────────────────────┘");
}

}  // namespace

namespace {

// The form must stay the first member, since the references below are initialised by adding
// controls to it. Both buttons have the same name and are told apart by their index. The click
// handlers keep this, so an object must stay where it was built.
struct SmallForm {
  tk::Form form{"Form1"};
  tk::Label& label = form.Add<tk::Label>("Label1");
  tk::TextBox& text = form.Add<tk::TextBox>("Text1");
  tk::CommandButton& ok = form.Add<tk::CommandButton>("Command1", 0);
  tk::CommandButton& cancel = form.Add<tk::CommandButton>("Command1", 1);
  SmallForm() {
    form.Caption = "Small";
    form.Left = 2;
    form.Top = 1;
    form.Width = 30;
    form.Height = 9;
    form.Border = tk::BorderStyle::FixedSingle;
    form.ControlBox = form.MinButton = form.MaxButton = false;
    label.Caption = "&Name";
    label.Left = 1;
    label.Width = 6;
    text.Left = 8;
    text.Width = 12;
    text.BackColor = 0;
    text.ForeColor = 15;
    text.TabIndex = 1;
    ok.Caption = "&OK";
    ok.Top = 3;
    ok.Left = 1;
    ok.Width = 10;
    ok.Height = 3;
    ok.TabIndex = 2;
    ok.OnClick = [this] { form.Hide(); };
    cancel.Caption = "&Cancel";
    cancel.Top = 3;
    cancel.Left = 13;
    cancel.Width = 12;
    cancel.Height = 3;
    cancel.TabIndex = 3;
    cancel.Cancel = true;
    cancel.OnClick = [this] { form.Unload(); };
  }
};

// The screen is copied by a step between the typing and the Enter, while the form is still up. Tab
// goes from the text box to OK by TabIndex, and OK hides the form, which ends the modal Show but
// leaves the form loaded, so its text can still be read. Each typed letter raises one Change.
TEST(FormTest, ModalFormTakesTypingAndEndsOnItsButton) {
  HeadlessSession s;
  SmallForm f;
  int changes = 0;
  f.text.OnChange = [&] { ++changes; };
  std::string screen;
  s.Type("ab").Then([&] { screen = s.FormText(f.form); }).Tab().Enter();
  f.form.Show(true);
  EXPECT_EQ(f.text.Text(), "ab");
  EXPECT_EQ(changes, 2);
  EXPECT_FALSE(f.form.IsVisible());
  EXPECT_TRUE(f.form.Loaded());
  EXPECT_EQ(screen,
            "┌────────── Small ───────────┐\n"
            "│ Name   ab                  │\n"
            "│                            │\n"
            "│                            │\n"
            "│ ┌────────┐  ┌──────────┐   │\n"
            "│ │   OK   │  │  Cancel  │   │\n"
            "│ └────────┘  └──────────┘   │\n"
            "│                            │\n"
            "└────────────────────────────┘");
}

}  // namespace

namespace {

// A bordered form with one text box (so it takes the focus) at a place.
struct Window {
  // Declared before text, whose initialiser adds the text box to it.
  tk::Form form;
  tk::TextBox& text = form.Add<tk::TextBox>("Text1");
  Window(const char* name, int left, int top, int width = 20, int height = 6) : form(name) {
    form.Caption = name;
    form.Left = left;
    form.Top = top;
    form.Width = width;
    form.Height = height;
    form.Border = tk::BorderStyle::FixedSingle;
    form.ControlBox = form.MinButton = form.MaxButton = false;
    text.Width = 8;
  }
};

// Hide keeps a form loaded, so the second Show does not run Load again; after a completed Unload
// the next Show does, which makes two. A nonzero value left in the argument of the Unload handler
// stops the unloading, and the form stays both loaded and visible.
TEST(FormTest, FirstShowLoadsOnceAndUnloadCanBeCancelled) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  int loads = 0;
  int keep = 1;
  w.form.OnLoad = [&] {
    ++loads;
    w.form.Move(1, 1);  // a Load handler may place its form
  };
  w.form.OnUnload = [&](int& cancel) { cancel = keep; };
  w.form.Show();
  w.form.Hide();
  w.form.Show();
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(w.form.Left, 1);
  w.form.Unload();
  EXPECT_TRUE(w.form.Loaded());
  EXPECT_TRUE(w.form.IsVisible());
  keep = 0;
  w.form.Unload();
  EXPECT_FALSE(w.form.Loaded());
  EXPECT_FALSE(w.form.IsVisible());
  EXPECT_EQ(s.Text(0, 0, 25, 8), "\n\n\n\n\n\n\n");  // only the desktop is left
  w.form.Show();
  EXPECT_EQ(loads, 2);
}

TEST(FormTest, ResizeOnTheFirstShowAfterLoadAndWhenMoveChangesTheSize) {
  HeadlessSession s;
  Window w("Help", 3, 2);
  std::vector<std::string> resizes;
  // Sizes are those inside the border, so a 20 by 6 window reports 18x4. The " hidden" mark would
  // show up if Resize came before the form counted as visible. Moving without a new size raises
  // nothing, while loading again after an Unload raises Resize once more.
  w.form.OnResize = [&] {
    resizes.push_back(std::to_string(w.form.ScaleWidth()) + "x" + std::to_string(w.form.ScaleHeight()) +
                      (w.form.IsVisible() ? "" : " hidden"));
  };
  w.form.Show();
  w.form.Move(0, 0);
  w.form.Hide();
  w.form.Show();  // shown again, not loaded again: no Resize
  w.form.Move(0, 0, 80, 24);
  EXPECT_EQ(resizes, (std::vector<std::string>{"18x4", "78x22"}));
  w.form.Unload();
  w.form.Show();
  EXPECT_EQ(resizes.size(), 3u);
}

TEST(FormTest, ModalShowWaitsTakesAllInputAndGivesTheFocusBack) {
  HeadlessSession s;
  Window main("Main", 0, 0, 40, 10);
  Window dialog("Dialog", 10, 3, 20, 6);
  auto& go = main.form.Add<tk::CommandButton>("Command1");
  go.Top = 2;
  go.Height = 3;
  go.Width = 10;
  go.TabIndex = 1;
  bool returned = false;
  // Show(true) runs a nested loop inside this handler, so returned stays false until the dialog is
  // hidden. The queued steps up to that Hide are taken by the nested loop, and the step that ends
  // the application is left for the outer one.
  go.OnClick = [&] {
    dialog.form.Show(true);
    returned = true;
  };
  int mainClicks = 0;
  main.text.OnClick = [&] { ++mainClicks; };
  main.form.Show();
  go.SetFocus();
  bool dialogOnTop = false;
  s.Enter();
  s.Click(2, 1);  // on the main window's text box, beside the dialog: ignored
  s.Type("x").Then([&] {
    // Checks two things while the dialog is up: its title is drawn over the main window, and the
    // Show in the click handler has not returned yet.
    dialogOnTop = s.Text(10, 3, 20, 1).find("Dialog") != std::string::npos && !returned;
    dialog.form.Hide();
  });
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_TRUE(returned);
  EXPECT_TRUE(dialogOnTop);
  EXPECT_EQ(mainClicks, 0);
  EXPECT_EQ(dialog.text.Text(), "x");
  EXPECT_EQ(main.text.Text(), "");
  EXPECT_TRUE(go.HasFocus());
}

TEST(FormTest, TheFormShownOrClickedLastIsOnTop) {
  HeadlessSession s;
  Window a("A", 0, 0, 20, 6);
  Window b("B", 10, 2, 20, 6);
  a.form.Show();
  b.form.Show();
  EXPECT_EQ(s.Text(0, 0, 30, 8),
            "┌─────── A ────────┐\n"
            "│                  │\n"
            "│         ┌─────── B ────────┐\n"
            "│         │                  │\n"
            "│         │                  │\n"
            "└─────────│                  │\n"
            "          │                  │\n"
            "          └──────────────────┘");
  // The form with the focus has the focus colours in its title bar.
  EXPECT_EQ(s.BackGrid(12, 2, 1, 1), "1");
  EXPECT_EQ(s.BackGrid(2, 0, 1, 1), "7");
  // Column 1 belongs to A alone, since B starts at column 10. The click brings A forward and the
  // letter reaches its text box. In row 2 A then covers the left half of B's title bar, leaving
  // only the part from column 20 on.
  s.Click(1, 3).Type("a").Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(a.text.Text(), "a");
  EXPECT_EQ(s.Text(0, 2, 30, 1), "│                  │ ────────┐");
}

TEST(FormTest, F6AndShiftF6TakeTheWindowsInTurnAndAClickBringsOneToTheFront) {
  HeadlessSession s;
  Window a("A", 0, 0, 20, 6);
  Window b("B", 10, 2, 20, 6);
  Window c("C", 40, 0, 20, 6);
  a.form.Show();
  b.form.Show();
  c.form.Show();
  std::vector<std::string> typedInto;
  // Records all three texts after each step, so a digit that went to the wrong window shows in its
  // place.
  auto note = [&] { typedInto.push_back(a.text.Text() + "|" + b.text.Text() + "|" + c.text.Text()); };
  // C was shown last and has the focus, so F6 goes round to A, then B, then C. Ctrl+F6 acts like
  // F6, and with Shift the turn runs backwards to B and A. The turn keeps the order A, B, C
  // although each window taken comes to the front.
  s.Key(tk::key::F6).Type("1").Then(note).Ctrl(tk::key::F6).Type("2").Then(note).Key(tk::key::F6).Type("3").Then(note);
  s.Key(tk::key::F6, tk::ShiftMask).Type("4").Then(note).Key(tk::key::F6, tk::ShiftMask).Type("5").Then(note);
  s.Click(25, 4).Type("6").Then(note);  // on the part of B that A does not cover
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(typedInto, (std::vector<std::string>{"1||", "1|2|", "1|2|3", "1|24|3", "15|24|3", "15|246|3"}));
  // B is on top, whole, with the title colours of the front window; A's
  // title shows in the colours of a window at the back.
  EXPECT_EQ(s.Text(0, 2, 30, 1), "│         ┌─────── B ────────┐");
  EXPECT_EQ(s.BackGrid(12, 2, 1, 1) + s.BackGrid(2, 0, 1, 1), "17");
}

TEST(FormTest, KeysAndBorderButtonsMinimizeMaximizeAndRestoreWithResize) {
  HeadlessSession s;
  Window help("Help", 3, 2, 68, 21);
  help.form.Border = tk::BorderStyle::Sizable;
  help.form.ControlBox = help.form.MinButton = help.form.MaxButton = true;
  std::vector<std::string> resizes;
  // The size is logged together with the state at that moment. "0x0 min max" means minimized from
  // maximized: the form still remembers that it was maximized.
  help.form.OnResize = [&] {
    resizes.push_back(std::to_string(help.form.ScaleWidth()) + "x" + std::to_string(help.form.ScaleHeight()) +
                      (help.form.WindowState == 1 ? " min" : "") + (help.form.Maximized() ? " max" : ""));
  };
  help.form.Show();
  // Ctrl+F10 switches between maximized and restored, Ctrl+F9 minimizes and Ctrl+F5 restores.
  // Inside the border the 68 by 21 window measures 66x19, and the maximized one, 80 by 25,
  // measures 78x23.
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F10).Ctrl(tk::key::F9).Ctrl(tk::key::F5);
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F9).Ctrl(tk::key::F10);  // restored from minimized to maximized
  // Neither change of the terminal adds an entry to the log. On 100 by 30 the 80 by 25 screen
  // starts at ((100 - 80) / 2, (30 - 25) / 2) = (10, 2), and the mouse positions below include
  // that offset.
  s.ResizeTo(79, 30).ResizeTo(100, 30);  // a maximized window keeps to the screen, centred at (10, 2)
  s.Ctrl(tk::key::F5);
  // The restored window has its corner at (3 + 10, 2 + 2) = (13, 4) and its right edge in column
  // 80, so 76 falls on the minimize button and 79 on the maximize button. Maximized, it spans
  // columns 10 to 89 in row 2, which puts the button that restores it at 87.
  s.Click(76, 4).Click(50, 4).Click(79, 4).Click(87, 2);  // minimize, restore, maximize, restore by mouse
  s.Then([&] { help.form.MaxButton = help.form.MinButton = false; });
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F9);  // without the buttons, nor their keys
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(resizes,
            (std::vector<std::string>{"66x19", "78x23 max", "66x19", "0x0 min", "66x19", "78x23 max", "0x0 min max",
                                      "78x23 max", "66x19", "0x0 min", "66x19", "78x23 max", "66x19"}));
  EXPECT_EQ(help.form.Left, 3);
  EXPECT_EQ(help.form.Top, 2);
  EXPECT_EQ(help.form.Width, 68);
  EXPECT_EQ(help.form.Height, 21);
}

TEST(FormTest, AltSpaceOpensTheWindowMenuOfTheCommandsThatApply) {
  HeadlessSession s;
  Window main("Main", 0, 0, 10, 3);  // keeps the program running when Help closes
  Window help("Help", 3, 2, 68, 21);
  help.form.Border = tk::BorderStyle::Sizable;
  help.form.ControlBox = help.form.MinButton = help.form.MaxButton = true;
  main.form.Show();
  help.form.Show();
  std::vector<std::string> menus;
  // Reads the position from the form at the time of the call, because maximizing moves the window
  // and the menu opens just inside its corner.
  auto note = [&] { menus.push_back(s.Text(help.form.Left + 1, help.form.Top + 1, 12, 5)); };
  std::vector<std::string> states;
  auto state = [&] {
    states.push_back(std::to_string(help.form.Width) + "x" + std::to_string(help.form.Height) +
                     (help.form.Loaded() ? "" : " unloaded"));
  };
  // The menu leaves out the command for the state the window is in, so Down reaches Maximize the
  // first time, while plain Enter takes Restore the second time. End goes to the last command,
  // Close, and the form keeps its size of 68x21 after unloading.
  s.Key(tk::key::Space, tk::AltMask).Then(note).Down().Enter().Then(state);  // Maximize
  s.Key(tk::key::Space, tk::AltMask).Then(note).Enter().Then(state);         // Restore
  s.Key(tk::key::Space, tk::AltMask).Escape().Then(state);                   // nothing
  s.Key(tk::key::Space, tk::AltMask).End().Enter().Then(state);              // Close
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(menus, (std::vector<std::string>{"┌──────────┐\n│Minimize  │\n│Maximize  │\n│Close     │\n└──────────┘",
                                             "┌──────────┐\n│Restore   │\n│Minimize  │\n│Close     │\n└──────────┘"}));
  EXPECT_EQ(states, (std::vector<std::string>{"80x25", "68x21", "68x21", "68x21 unloaded"}));
}

// A window that asks for it is maximized to the whole of a larger terminal,
// with its title buttons, mouse and window menu there; the others keep to
// the centred screen.
TEST(FormTest, AWindowMaximizedToTheTerminalTakesEveryCellOfIt) {
  HeadlessSession s(100, 30);  // the screen lies at (10, 2)
  Window main("Main", 0, 0, 80, 24);
  Window help("Help", 3, 2, 40, 10);
  help.form.Border = tk::BorderStyle::Sizable;
  help.form.ControlBox = help.form.MinButton = help.form.MaxButton = true;
  help.form.MaximizeToTerminal = true;
  main.form.Show();
  help.form.Show();
  const std::string before = s.Text();
  std::vector<std::string> shown;
  auto note = [&] { shown.push_back(s.Text(0, 0, 14, 3) + "|" + s.Text(s.Width() - 3, s.Height() - 1, 3, 1)); };
  s.Ctrl(tk::key::F10).Then(note);
  s.Key(tk::key::Space, tk::AltMask).Then([&] { shown.push_back(s.Text(1, 1, 12, 5)); }).Escape();
  s.Ctrl(tk::key::F10).Then([&] { shown.push_back(s.Text() == before ? "as before" : s.Text()); });
  s.Ctrl(tk::key::F10).ResizeTo(90, 26).Then(note);
  s.Click(88, 0);  // its restore button at the terminal's right edge
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "╔[■]══════════\n║\n║|══╝",
                       "┌──────────┐\n│Restore   │\n│Minimize  │\n│Close     │\n└──────────┘",
                       "as before",
                       "╔[■]══════════\n║\n║|══╝",
                   }));
  EXPECT_EQ((std::vector{help.form.Left, help.form.Top, help.form.Width, help.form.Height}),
            (std::vector{3, 2, 40, 10}));
  EXPECT_EQ((std::vector{main.form.Left, main.form.Top}), (std::vector{0, 0}));
}

// The parts of a scrolling text window: a view that its Resize handler
// fits between a button row and two attached scroll bars.
struct ViewWindow {
  tk::Form form{"frmView"};
  tk::VScrollBar& vertical = form.Add<tk::VScrollBar>("vscView");
  tk::HScrollBar& horizontal = form.Add<tk::HScrollBar>("hscView");
  tk::PictureBox& view = form.Add<tk::PictureBox>("pctView");
  int resizes = 0;
  ViewWindow() {
    form.Caption = "View";
    form.Left = 3;
    form.Top = 2;
    form.Width = 30;
    form.Height = 10;
    form.BackColor = 2;
    // Attached bars sit on the right and bottom edges and are left out of the form's scale size.
    // At 30 by 10 the inside is 30 - 2 - 1 = 27 wide and 10 - 2 - 1 = 7 high, which leaves 4 rows
    // under the 3 kept for buttons.
    vertical.Attached = horizontal.Attached = true;
    vertical.TabStop = horizontal.TabStop = false;
    vertical.Min = horizontal.Min = 1;
    // Set before OnChange is attached, so these first values do not call Draw.
    vertical.SetValue(1);
    horizontal.SetValue(1);
    view.Border = tk::BorderStyle::None;
    view.BackColor = 0;
    view.ForeColor = 7;
    form.OnResize = [this] {
      ++resizes;
      // With 3 rows or fewer nothing is left for the view and its height would be zero or
      // negative. The call has been counted by then.
      if (form.ScaleHeight() <= 3) return;
      view.Top = 3;
      view.Left = 0;
      view.Width = form.ScaleWidth();
      view.Height = form.ScaleHeight() - 3;
      // Makes a click on the track scroll by exactly one view, so no line is skipped or shown
      // twice.
      vertical.LargeChange = view.Height;
      Draw();
    };
    vertical.OnChange = [this] { Draw(); };
  }
  // Repaints the whole view from the bar's value, which is the number of the top line. The colour
  // is set before each Print and stays with the text already printed, so even lines remain bright
  // when the next one is drawn.
  void Draw() {
    view.Cls();
    for (int row = 0; row < view.ScaleHeight(); ++row) {
      const int line = vertical.Value() + row;
      view.ForeColor = line % 2 == 0 ? 15 : 7;
      view.Print("line " + std::to_string(line) + " of a text wider than any view of it");
    }
  }
};

TEST(FormTest, AViewLaidOutByResizeFillsTheWindowBesideItsScrollBars) {
  HeadlessSession s;
  ViewWindow w;
  w.form.Show();
  EXPECT_EQ(w.resizes, 1);
  EXPECT_EQ(s.FormText(w.form),
            "╔[■]════════ View ═════[▼][▲]╗\n"
            "║                           ▲║\n"
            "║                           █║\n"
            "║                           ░║\n"
            "║line 1 of a text wider than░║\n"
            "║line 2 of a text wider than░║\n"
            "║line 3 of a text wider than░║\n"
            "║line 4 of a text wider than▼║\n"
            "║◄█░░░░░░░░░░░░░░░░░░░░░░░░► ║\n"
            "╚════════════════════════════╝");
  EXPECT_EQ(s.ForeGrid(4, 6, 1, 4), "7\nf\n7\nf");  // each line in the colour it was printed in
  // Maximized by its button: the view grows with the window, the bars stay
  // on its edges and their arrows and track scroll it.
  std::vector<std::string> rows;
  auto note = [&] { rows.push_back(s.Row(4)); };
  s.Click(30, 2).Then(note).Click(78, 22).Then(note).Click(78, 15).Then(note);
  std::string release;
  w.view.OnMouseUp = [&](int button, int shift, double x, double y) {
    release = std::to_string(button) + " " + std::to_string(shift) + " " + std::to_string(x) + "," + std::to_string(y);
  };
  s.Click(11, 6);  // in cells from the borderless view's corner at (1, 4)
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(release, "1 0 10.000000,2.000000");
  EXPECT_EQ(w.view.Width, 77);
  EXPECT_EQ(w.view.Height, 19);
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "║line 1 of a text wider than any view of it                                   ░║",
                      "║line 2 of a text wider than any view of it                                   ░║",
                      "║line 21 of a text wider than any view of it                                  ░║"}));
  EXPECT_EQ(s.Text(0, 22, 80, 3),
            "║line 39 of a text wider than any view of it                                  ▼║\n"
            "║◄█░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░► ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝");
}

TEST(FormTest, CtrlOrAltF4ClosesAWindowWithAControlBoxLikeAClickOnIt) {
  HeadlessSession s;
  Window plain("Plain", 0, 0);
  Window boxed("Boxed", 30, 0);
  boxed.form.ControlBox = true;
  int keep = 1;
  boxed.form.OnUnload = [&](int& cancel) { cancel = keep; };
  std::vector<bool> loaded;
  auto note = [&] { loaded.push_back(boxed.form.Loaded()); };
  plain.form.Show();
  // Opened from a step because a modal Show does not return until the form closes; the steps after
  // it are then taken by the nested loop.
  s.Then([&] { boxed.form.Show(true); });  // modal, over the plain one
  // The first try runs the Unload handler with keep at 1 and is refused. With keep at 0 Alt+F4
  // closes the form, which ends its modal loop and leaves the plain window to take the next
  // Ctrl+F4.
  s.Ctrl(tk::key::F4).Then(note).Then([&] { keep = 0; }).Key(tk::key::F4, tk::AltMask).Then(note);
  s.Ctrl(tk::key::F4).Then([&] { loaded.push_back(plain.form.Loaded()); });  // no control box: stays
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(loaded, (std::vector<bool>{true, false, true}));
}

TEST(FormTest, HiddenFormsShowAgainAsTheyWere) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  w.text.SetText("kept");
  w.form.Show();
  const std::string before = s.Text();
  w.form.Hide();
  EXPECT_EQ(s.Text(0, 0, 20, 1), "");
  w.form.Show();
  EXPECT_EQ(s.Text(), before);
}

TEST(FormTest, HideAllFormsHandsTheTerminalOverAndShowAllRedrawsEverything) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  w.form.Show();
  const std::string before = s.Text();
  tk::HideAllForms();
  tk::HideAllForms();  // nested: only the outermost pair acts
  EXPECT_EQ(s.suspends, 1);
  tk::ShowAllForms();
  EXPECT_EQ(s.resumes, 0);
  // A child program wrote over the screen meanwhile.
  for (int x = 0; x < 80; ++x) s.WriteCell(x, 0, tk::Cell{U'#', 7, 0});
  tk::ShowAllForms();
  EXPECT_EQ(s.resumes, 1);
  EXPECT_TRUE(w.form.IsVisible());
  EXPECT_EQ(s.Text(), before);
}

TEST(HeadlessScriptTest, ModalLoopThatRunsOutFailsTheTestAndThrows) {
  // Passes only if the block reports exactly one nonfatal failure containing the given text. The
  // session lives inside the block, so whatever it reports on ending is caught as well. Both
  // letters are delivered before the script runs out, and only then does Show throw.
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessSession s;
        Window w("Main", 0, 0);
        s.Type("ab");
        EXPECT_THROW(w.form.Show(true), tk::ScriptExhausted);
        EXPECT_EQ(w.text.Text(), "ab");
      },
      "the script ran out while the modal form \"Main\" waited for input");
}

TEST(HeadlessScriptTest, BoxThatRunsOutInsideAHandlerThatCatchesEverythingStillFails) {
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessSession s;
        Window w("Main", 0, 0);
        w.text.OnKeyPress = [](int&) {
          // Swallows the exception thrown when the script runs out, so the throw alone would go
          // unnoticed; the failure has to be recorded apart from it. RunApplication then finds no
          // more input and returns 0 without adding a second failure.
          try {
            tk::MsgBox("Sure ?", tk::vbYesNo, "Question");
          } catch (...) {
          }
        };
        w.form.Show();
        s.Type("a");
        EXPECT_EQ(tk::RunApplication(), 0);
      },
      "the modal form \"Question\" waited for input");
}

TEST(HeadlessScriptTest, BoxAnswersLeftUnusedFailTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        HeadlessSession s;
        s.AnswerMsgBox(tk::vbYes).AnswerMsgBox(tk::vbNo).AnswerInputBox("7");
        EXPECT_EQ(tk::MsgBox("Sure ?", tk::vbYesNo, "Question"), tk::vbYes);
      },
      "1 message box and 1 input box answer(s) unused");
}

TEST(FormTest, RunApplicationEndsOnEndApplicationOrHangup) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  w.form.Show();
  // The "b" stays queued when EndApplication stops the first run with code 3. The second run
  // delivers it before it meets the hangup, which shows that input left over from one run goes on
  // to the next.
  s.Type("a").Then([] { tk::EndApplication(3); }).Type("b");
  EXPECT_EQ(tk::RunApplication(), 3);
  EXPECT_EQ(w.text.Text(), "a");
  s.Hangup();
  tk::RunApplication();
  EXPECT_EQ(w.text.Text(), "ab");
  EXPECT_EQ(s.Pending(), 0u);
}

TEST(ScreenTest, SmallTerminalShowsAMessageUntilItIsBigEnough) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  w.form.Show();
  std::string small;
  // At 60 by 20 the message replaces the windows and typed keys are dropped instead of being kept
  // for later, so only "ok" reaches the text box once the screen is large enough.
  s.ResizeTo(60, 20).Then([&] { small = s.Text(); }).Type("ignored").ResizeTo(80, 25).Type("ok");
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_NE(small.find("Kestrum needs a terminal of at least 80 columns and 24 rows."), std::string::npos);
  EXPECT_NE(small.find("This one has 60 columns and 20 rows."), std::string::npos);
  EXPECT_EQ(small.find("Main"), std::string::npos);
  EXPECT_EQ(w.text.Text(), "ok");
  EXPECT_EQ(s.Text(0, 0, 20, 1), "┌────── Main ──────┐");
}

// Counts what reaches the backend.
struct CountingBackend : tk::HeadlessBackend {
  int cells = 0;
  void WriteCell(int x, int y, const tk::Cell& cell) override {
    ++cells;
    // Passes the cell on, so the virtual screen is still kept up to date.
    HeadlessBackend::WriteCell(x, y, cell);
  }
};

TEST(ScreenTest, OnlyChangedCellsReachTheBackendAtABoundedRate) {
  HeadlessSession s;
  CountingBackend counting;
  tk::Backend* previous = tk::SetBackend(&counting);
  tk::EventPacing pacing;
  // With a clock read on each DoEvents, the only thing that can hold back a flush in this test is
  // the 30 ms interval.
  pacing.callsPerClockRead = 1;
  pacing.flushIntervalMs = 30;
  const tk::EventPacing before = tk::SetEventPacing(pacing);
  std::int64_t now = 0;
  const tk::MillisClock clock = tk::SetClock([&] { return now; });
  Window w("Main", 0, 0);
  auto& label = w.form.Add<tk::Label>("Label2");
  label.Top = 2;
  w.form.Show();
  tk::FlushScreen();
  // The first flush sends the whole screen, 2000 cells; the count is then cleared so that later
  // changes stand alone.
  EXPECT_EQ(counting.cells, 80 * 25);
  counting.cells = 0;
  // A thousand new captions are set while the clock stays at 0. At 31 ms a flush is due and sends
  // the last caption only, 999 % 10 = 9, which is one cell.
  for (int i = 0; i < 1000; ++i) {
    label.Caption = std::to_string(i % 10);
    tk::DoEvents();
  }
  EXPECT_EQ(counting.cells, 0);  // the clock stood still: no flush was due
  now = 31;
  tk::DoEvents();
  EXPECT_EQ(counting.cells, 1);  // the label's one changed cell
  // These settings are shared by the whole program. The clock refers to a local variable and the
  // backend is a local object, so both must be put back before the function ends.
  tk::SetClock(clock);
  tk::SetEventPacing(before);
  tk::SetBackend(previous);
}

// A form's Paint comes before every drawing of the screen while it is
// shown, so what it sets there is what is drawn; the calls of DoEvents
// before its next look at the clock can be taken in bulk, and a key then
// waits for the call that looks.
TEST(ScreenTest, PaintBeforeEveryDrawAndIdleDoEventsInBulk) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  auto& label = w.form.Add<tk::Label>("Label2");
  label.Top = 1;
  label.Width = 3;
  int paints = 0;
  w.form.OnPaint = [&] { label.Caption = std::to_string(++paints); };
  tk::FlushScreen();
  EXPECT_EQ(paints, 0);  // not shown: no Paint
  w.form.Show();
  const int before = paints;
  // Reading the text draws the screen first, which raises one more Paint; the label therefore
  // shows before + 1 and not before.
  EXPECT_EQ(s.Text(label.ScreenLeft(), label.ScreenTop(), 3, 1), std::to_string(before + 1));
  w.form.Hide();
  tk::FlushScreen();
  EXPECT_EQ(paints, before + 1);
  w.form.OnPaint = nullptr;

  tk::EventPacing pacing;
  pacing.callsPerClockRead = 8;
  pacing.inputIntervalMs = 0;
  const tk::EventPacing previous = tk::SetEventPacing(pacing);
  w.form.Show();
  w.text.SetFocus();
  // Clears any idle calls left from earlier, so that the next DoEvents is the one that looks. With
  // one look in 8 calls, 7 idle ones remain; taking them all leaves 0 and makes the following call
  // look again.
  tk::TakeIdleDoEvents();
  tk::DoEvents();  // the call that looks
  EXPECT_EQ(tk::TakeIdleDoEvents(), 7);
  EXPECT_EQ(tk::TakeIdleDoEvents(), 0);
  s.Type("k");
  tk::DoEvents();  // the call after the idle ones looks, and takes the key
  EXPECT_EQ(w.text.Text(), "k");
  tk::SetEventPacing(previous);
}

TEST(ScreenTest, DoEventsDeliversPendingInputDuringALongRun) {
  {
    // A session before whose clock ran far ahead must not hold this one back.
    HeadlessSession earlier;
    earlier.Wait(100000).Type("x");
    tk::DoEvents();  // takes the key after the wait: the clock is far ahead
    tk::DoEvents();  // looks for input at that time
  }
  HeadlessSession s;
  Window w("Coptions", 0, 0, 40, 12);
  auto& progress = w.form.Add<tk::PictureBox>("Picture1");
  progress.Top = 2;
  progress.Height = 5;
  progress.Width = 20;
  progress.TabIndex = 1;
  bool stop = false;
  progress.OnKeyPress = [&](int&) { stop = true; };
  w.form.Show();
  progress.SetFocus();
  s.Type("x");
  int lines = 0;
  // The limit ends the loop if the key never arrives. Expecting a single pass means that the first
  // DoEvents of the new session has to look for input.
  while (!stop && lines < 1000) {
    ++lines;
    tk::DoEvents();
  }
  EXPECT_TRUE(stop);
  EXPECT_EQ(lines, 1);
}

// A job without a window (printing) keeps the screen alive and takes only
// what is meant for it: an Esc, a resize, a hang-up. Other input is left
// for the windows after it (a backend that can look ahead keeps it; one
// that cannot hands it over, and it is held), and an Esc voids what was
// typed before it.
TEST(ScreenTest, JobEventsTakeOnlyEscResizeAndHangUp) {
  HeadlessSession s;
  Window w("Main", 0, 0);
  w.form.Show();
  w.text.SetFocus();
  s.ResizeTo(90, 30);
  const int flushes = s.flushes;
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::None);
  EXPECT_GT(s.flushes, flushes);
  EXPECT_EQ(s.Pending(), 0u);
  s.Escape();
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::StopAsked);
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::None);  // asked once
  s.Type("k").Escape();
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::None);
  EXPECT_EQ(s.Pending(), 2u);
  tk::DoEvents();
  tk::DoEvents();
  EXPECT_EQ(w.text.Text(), "k");

  // A terminal hands every event over.
  struct Terminal : tk::Backend {
    int Width() const override { return 90; }
    int Height() const override { return 30; }
    int ColourCount() const override { return 16; }
    void WriteCell(int, int, const tk::Cell&) override {}
    void SetCursor(int, int, bool) override {}
    void Flush() override {}
    bool PollEvent(tk::InputEvent& event, int) override {
      if (events.empty()) return false;
      event = events.front();
      events.erase(events.begin());
      return true;
    }
    bool MaybePending() override { return !events.empty(); }
    void Suspend() override {}
    void Resume() override {}
    std::vector<tk::InputEvent> events;
  } terminal;
  const auto key = [](int ascii) {
    tk::InputEvent event;
    event.kind = tk::InputEvent::Kind::Key;
    event.keyCode = event.ascii = ascii;
    return event;
  };
  tk::Backend* previous = tk::SetBackend(&terminal);
  terminal.events = {key('x'), key(tk::key::Escape)};
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::StopAsked);
  terminal.events = {key('m')};
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::None);
  EXPECT_EQ(w.text.Text(), "k");
  tk::DoEvents();
  EXPECT_EQ(w.text.Text(), "km");
  tk::SetBackend(previous);

  s.Hangup();
  EXPECT_EQ(tk::DoJobEvents(), tk::JobInput::Ending);
}

}  // namespace
