// Windows beside each other and sizable windows: taking turns at the front
// by keys and clicks, minimize, maximize and restore with their Resize, and a
// window laid out by its Resize handler, driven headless.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using tk::HeadlessSession;

// A modeless window with a text box that shows which window took a key.
struct Window {
  tk::Form form;
  tk::TextBox& text = form.Add<tk::TextBox>("Text1");
  Window(const char* name, int left, int top, int width, int height) : form(name) {
    form.Caption = name;
    form.Left = left;
    form.Top = top;
    form.Width = width;
    form.Height = height;
    text.Width = 8;
  }
};

TEST(WindowsTest, ThreeModelessWindowsTakeTurnsByF6ShiftF6AndAClick) {
  HeadlessSession s;
  Window main("Main", 0, 0, 40, 8);
  Window layout("Layout", 10, 3, 40, 8);
  Window help("Help", 30, 6, 40, 8);
  main.form.Show();
  layout.form.Show();
  help.form.Show();
  s.Key(tk::key::F6).Type("a").Key(tk::key::F6).Type("b");
  s.Key(tk::key::F6, tk::ShiftMask).Type("c").Key(tk::key::F6, tk::ShiftMask).Type("d");
  s.Click(12, 9).Type("e");  // the part of Layout that no other window covers
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(main.text.Text(), "ac");
  EXPECT_EQ(layout.text.Text(), "be");
  EXPECT_EQ(help.text.Text(), "d");
  // Layout is on top, whole, with the title colours of the front window;
  // Help's title shows beside it in the colours of a window at the back.
  EXPECT_EQ(s.Text(10, 3, 40, 1), "╔[■]════════════ Layout ═════════[▼][▲]╗");
  EXPECT_EQ(s.Text(49, 6, 21, 1), "║lp ══════════[▼][▲]╗");
  EXPECT_EQ(s.BackGrid(10, 3, 1, 1) + s.BackGrid(55, 6, 1, 1) + s.BackGrid(2, 0, 1, 1), "177");
}

TEST(WindowsTest, KeysAndBorderButtonsMinimizeMaximizeAndRestoreWithResize) {
  HeadlessSession s;
  Window help("Help", 3, 2, 68, 21);
  std::vector<std::string> resizes;
  help.form.OnResize = [&] {
    resizes.push_back(std::to_string(help.form.ScaleWidth()) + "x" + std::to_string(help.form.ScaleHeight()) +
                      (help.form.WindowState == 1 ? " min" : "") + (help.form.Maximized() ? " max" : ""));
  };
  help.form.Show();
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F10).Ctrl(tk::key::F9).Ctrl(tk::key::F5);
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F9).Ctrl(tk::key::F10);  // restored from minimized to maximized
  s.ResizeTo(100, 30);                                         // a maximized window follows the terminal
  s.Ctrl(tk::key::F5);
  s.Click(66, 2).Click(40, 2).Click(69, 2).Click(97, 0);  // minimize, restore, maximize, restore by mouse
  s.Then([&] { help.form.MaxButton = help.form.MinButton = false; });
  s.Ctrl(tk::key::F10).Ctrl(tk::key::F9);  // without the buttons, nor their keys
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(resizes, (std::vector<std::string>{"66x19", "78x23 max", "66x19", "0x0 min", "66x19", "78x23 max",
                                               "0x0 min max", "78x23 max", "98x28 max", "66x19", "0x0 min",
                                               "66x19", "98x28 max", "66x19"}));
  EXPECT_EQ(help.form.Left, 3);
  EXPECT_EQ(help.form.Top, 2);
  EXPECT_EQ(help.form.Width, 68);
  EXPECT_EQ(help.form.Height, 21);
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
    vertical.Attached = horizontal.Attached = true;
    vertical.TabStop = horizontal.TabStop = false;
    vertical.Min = horizontal.Min = 1;
    vertical.SetValue(1);
    horizontal.SetValue(1);
    view.Border = tk::BorderStyle::None;
    view.BackColor = 0;
    view.ForeColor = 7;
    form.OnResize = [this] {
      ++resizes;
      if (form.ScaleHeight() <= 3) return;
      view.Top = 3;
      view.Left = 0;
      view.Width = form.ScaleWidth();
      view.Height = form.ScaleHeight() - 3;
      vertical.LargeChange = view.Height;
      Draw();
    };
    vertical.OnChange = [this] { Draw(); };
  }
  void Draw() {
    view.Cls();
    for (int row = 0; row < view.ScaleHeight(); ++row) {
      const int line = vertical.Value() + row;
      view.ForeColor = line % 2 == 0 ? 15 : 7;
      view.Print("line " + std::to_string(line) + " of a text wider than any view of it");
    }
  }
};

TEST(WindowsTest, AViewLaidOutByResizeFillsTheWindowBesideItsScrollBars) {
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
  s.Then([] { tk::EndApplication(); });
  tk::RunApplication();
  EXPECT_EQ(w.view.Width, 77);
  EXPECT_EQ(w.view.Height, 19);
  EXPECT_EQ(rows, (std::vector<std::string>{"║line 1 of a text wider than any view of it                                   ░║",
                                            "║line 2 of a text wider than any view of it                                   ░║",
                                            "║line 21 of a text wider than any view of it                                  ░║"}));
  EXPECT_EQ(s.Text(0, 22, 80, 3),
            "║line 39 of a text wider than any view of it                                  ▼║\n"
            "║◄█░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░► ║\n"
            "╚══════════════════════════════════════════════════════════════════════════════╝");
}

}  // namespace
