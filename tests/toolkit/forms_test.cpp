// Headless tests of the forms toolkit: forms and controls driven through the
// real event loop by scripted input, checked on the virtual screen.
#include <gtest/gtest.h>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using tk::HeadlessSession;

TEST(MessageBoxTest, TabThenEnterPressesTheSecondButton) {
  HeadlessSession s;
  s.Tab().Enter();
  EXPECT_EQ(tk::MsgBox("Confirm exit to operating system", tk::vbOKCancel, "Quit"), tk::vbCancel);
  ASSERT_EQ(s.boxes.size(), 1u);
  EXPECT_EQ(s.boxes[0].answer, tk::vbCancel);
  EXPECT_FALSE(s.boxes[0].scripted);
}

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

TEST(FormTest, ModalFormTakesTypingAndEndsOnItsButton) {
  HeadlessSession s;
  SmallForm f;
  int changes = 0;
  f.text.OnChange = [&] { ++changes; };
  std::string screen;
  s.Type("ab").Then([&] { screen = s.Text(2, 1, 30, 9); }).Tab().Enter();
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
