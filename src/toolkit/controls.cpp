#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"
#include "toolkit/layout.h"

namespace tk {

Control::Control(Form& form, ControlType type, std::string name, int index, Control* container)
    : form_(form), type_(type), name_(std::move(name)), index_(index), container_(container) {}

Control::~Control() = default;

void Control::SetFocus() { Application::Get().FocusControl(*this); }

bool Control::HasFocus() const { return Application::Get().FrontForm() == &form_ && form_.active_ == this; }

void Control::Refresh() { Application::Get().FlushNow(); }

void Control::Move(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  if (width >= 0) Width = width;
  if (height >= 0) Height = height;
}

Reaction Control::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::Press:
    case ControlInput::Kind::Click: Raise(OnClick); return Reaction::Used;
    case ControlInput::Kind::MouseDown:
      if (input.doubleClick) Raise(OnDblClick);
      return Reaction::Used;
    default: return Reaction::Ignored;
  }
}

void Control::Draw(ControlPainter&) const {}

int Control::ScreenTop() const { return ControlRect(*this).y; }
int Control::ScreenLeft() const { return ControlRect(*this).x; }

PictureBox::PictureBox(Form& form, ControlType type, std::string name, int index, Control* container)
    : Control(form, type, std::move(name), index, container) {}

int PictureBox::ScaleWidth() const {
  const bool border = Border != BorderStyle::None && Width >= 3 && Height >= 3;
  return std::max(0, Width - (border ? 2 : 0));
}

int PictureBox::ScaleHeight() const {
  const bool border = Border != BorderStyle::None && Width >= 3 && Height >= 3;
  return std::max(0, Height - (border ? 2 : 0));
}

void PictureBox::Cls() {
  Renderer::FitCells(*this);
  std::fill(cells_.begin(), cells_.end(), Cell{U'\0', 0, 0});
  CurrentX = 0;
  CurrentY = 0;
}

void PictureBox::Print(std::string_view text, bool newline) {
  Renderer::FitCells(*this);
  const auto fore = static_cast<std::uint8_t>(ForeColor & 15);
  const auto back = static_cast<std::uint8_t>(BackColor & 15);
  auto put = [&](int x, char32_t ch) {
    if (x >= 0 && CurrentY >= 0 && x < cellsWidth_ && CurrentY < cellsHeight_)
      cells_[static_cast<std::size_t>(CurrentY * cellsWidth_ + x)] = Cell{ch, fore, back};
  };
  // Walked unit by unit, with no list of them: a run prints every line it
  // finds here.
  for (std::size_t at = 0; at < text.size();) {
    const DisplayUnit unit = DisplayUnitAt(text, at);
    at += unit.length;
    if (CellWidth(unit.ch) == 2) {
      // A wide character cut by the right edge shows as a blank.
      const bool fits = CurrentX + 1 < cellsWidth_;
      put(CurrentX, fits ? unit.ch : U' ');
      if (fits) put(CurrentX + 1, kRightHalf);
      CurrentX += 2;
      continue;
    }
    put(CurrentX, unit.ch);
    ++CurrentX;
  }
  if (newline) {
    CurrentX = 0;
    ++CurrentY;
  }
}

Cell PictureBox::CellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= cellsWidth_ || y >= cellsHeight_)
    return Cell{U' ', static_cast<std::uint8_t>(ForeColor & 15), static_cast<std::uint8_t>(BackColor & 15)};
  Cell cell = cells_[static_cast<std::size_t>(y * cellsWidth_ + x)];
  if (cell.ch == U'\0')
    cell = Cell{U' ', static_cast<std::uint8_t>(ForeColor & 15), static_cast<std::uint8_t>(BackColor & 15)};
  return cell;
}

}  // namespace tk
