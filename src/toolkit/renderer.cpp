/*
 * Draws one complete picture of the screen into the application's ScreenBuffer. Forms are painted
 * in drawing order, so a later one covers those before it, and the drop-down of an open menu goes
 * on top of them all. A FormPainter draws one form from the outside in: frame, title row, menu
 * bar, then the controls, each through a Painter clipped to its surroundings. Nothing is sent to
 * the terminal here.
 */
#include <algorithm>
#include <string>

#include "toolkit/application.h"
#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"
#include "toolkit/layout.h"
#include "toolkit/menus.h"

namespace tk {
namespace {

class FormPainter {
 public:
  FormPainter(Application& app, const Form& form, bool front) : app_(app), form_(form), front_(front) {}
  void Draw();

 private:
  int C(int entry) const { return app_.Colour(entry); }
  // While a menu is open no control counts as focused, not even the active one of the front form.
  bool Focused(const Control& c) const { return front_ && form_.ActiveControl() == &c && app_.Menu().form == nullptr; }
  void TitleRow(Painter& p, Rect r);
  void DrawControl(const Control& c, Painter p);

  Application& app_;
  const Form& form_;
  bool front_;
};

void FormPainter::Draw() {
  const Rect r = FormRect(form_);
  Painter p(app_.Buffer(), r);
  // In this state a form with a border shrinks to its title row. One without a border has no title
  // row to shrink to and is drawn in full.
  if (form_.WindowState == 1 && form_.Border != BorderStyle::None) {
    TitleRow(p, r);
    return;
  }
  p.Fill(r, U' ', form_.ForeColor, form_.BackColor);
  if (form_.Border != BorderStyle::None) {
    p.Box(r, form_.Border == BorderStyle::Sizable, form_.ForeColor, form_.BackColor);
    // Must follow Box, whose top edge and upper corners it overwrites in the title colours.
    TitleRow(p, r);
  }
  if (HasMenuBar(form_)) DrawMenuBar(app_, form_, p);
  const int b = BorderSize(form_);
  // With a border size of 1 and a menu bar, a form at (10, 5) of 40 by 12 leaves {11, 7, 38, 9}.
  const Rect inside{r.x + b, r.y + b + (HasMenuBar(form_) ? 1 : 0), r.w - 2 * b,
                    r.h - 2 * b - (HasMenuBar(form_) ? 1 : 0)};
  for (Control* c : DrawOrder(form_)) {
    if (!ShownOnScreen(*c)) continue;
    Rect clip = inside;
    // Every container up the chain narrows the clip, so a nested control cannot draw outside an
    // outer container either.
    for (const Control* k = c->Container(); k != nullptr; k = k->Container()) clip = clip.Intersect(ContentRect(*k));
    DrawControl(*c, p.Clipped(clip));
  }
}

void FormPainter::TitleRow(Painter& p, Rect r) {
  const bool active = front_;
  const int fore = active ? C(17) : C(10);
  const int back = active ? C(16) : C(9);
  const bool doubled = form_.Border == BorderStyle::Sizable;
  p.Fill({r.x, r.y, r.w, 1}, doubled ? U'═' : U'─', fore, back);
  p.Put(r.x, r.y, doubled ? U'╔' : U'┌', fore, back);
  p.Put(r.x + r.w - 1, r.y, doubled ? U'╗' : U'┐', fore, back);
  int left = r.x + 1;
  int right = r.x + r.w - 1;
  if (form_.ControlBox) left = p.Text(r.x + 1, r.y, U"[■]", fore, back);
  // Text returns the column after the button, and taking 3 off gives the button's first column,
  // the new right limit. In a row from 0 of width 40, this button takes 36 to 38 and the next one
  // 33 to 35.
  if (form_.MaxButton) right = p.Text(right - 3, r.y, U"[▲]", fore, back) - 3;
  if (form_.MinButton) right = p.Text(right - 3, r.y, U"[▼]", fore, back) - 3;
  if (!form_.Caption.empty()) {
    const std::u32string title = Padded(DisplayText(form_.Caption));
    const int width = right - left;
    const int n = std::min(width, CellCount(title));
    const int x = r.x + std::max(0, (r.w - n) / 2);
    // The title is centred on the whole row, then moved clear of the buttons. With width 40, left
    // 4 and right 33, a title of 29 cells would start at 5 and is moved to 4; a longer one also
    // starts at 4 and is cut off by the clip.
    const int at = std::clamp(x, left, std::max(left, right - n));
    Painter(p.Clipped({left, r.y, std::max(0, right - left), 1})).Text(at, r.y, title, fore, back);
  }
}

void FormPainter::DrawControl(const Control& c, Painter p) {
  ControlPainter painter(p, app_.Buffer(), app_.ColourTable(), front_ && app_.Menu().form == nullptr, Focused(c));
  c.Draw(painter);
}

void DrawTooSmall(Application& app) {
  ScreenBuffer& buffer = app.Buffer();
  buffer.Clear(Cell{U' ', 7, 0});
  Painter p(buffer, buffer.Area());
  const std::u32string text = U"Kestrum needs a terminal of at least 80 columns and 24 rows.";
  const std::u32string size = DisplayText("This one has " + std::to_string(buffer.Width()) + " columns and " +
                                          std::to_string(buffer.Height()) + " rows.");
  auto lines = WrapWords(text, buffer.Width(), buffer.Height());
  lines.push_back(U"");
  for (auto& line : WrapWords(size, buffer.Width(), buffer.Height())) lines.push_back(line);
  // Four lines in a height of 10 start at row 3. More lines than rows start at row 0, and the
  // Painter drops the rest.
  const int top = std::max(0, (buffer.Height() - static_cast<int>(lines.size())) / 2);
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const auto& line = lines[static_cast<std::size_t>(i)];
    p.Text(std::max(0, (buffer.Width() - static_cast<int>(line.size())) / 2), top + i, line, 15, 0);
  }
}

}  // namespace

void Renderer::DrawScreen(Application& app) {
  ScreenBuffer& buffer = app.Buffer();
  // Each pass starts with the cursor hidden, so one left from the pass before does not stay unless
  // it is set again.
  buffer.SetCursor(0, 0, false);
  if (app.TooSmall()) {
    DrawTooSmall(app);
    return;
  }
  // The handlers run in a loop of their own, before anything is drawn and before the front form is
  // read, so a change that one makes to another form shows in this same pass.
  for (Form* form : app.DrawingOrder()) {
    if (form->IsVisible() && form->OnPaint) form->OnPaint();
  }
  buffer.Clear(Cell{U' ', static_cast<std::uint8_t>(app.Colour(2)), static_cast<std::uint8_t>(app.Colour(1))});
  const Form* front = app.FrontForm();
  for (const Form* form : app.DrawingOrder()) FormPainter(app, *form, form == front).Draw();
  if (app.Menu().form != nullptr) DrawDropDown(app, *app.Menu().form);
}

}  // namespace tk
