/*
 * Gives controls their shared behaviour: focus and redraw requests go to the Application,
 * positions come from ControlRect, and input that a family passes on to the base class raises
 * Click or DblClick or is ignored.
 */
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

// active_ belongs to one form, so it counts only while that form is in front.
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
    // A plain MouseDown is used up without an event; OnClick waits for the Click input.
    case ControlInput::Kind::MouseDown:
      if (input.doubleClick) Raise(OnDblClick);
      return Reaction::Used;
    default: return Reaction::Ignored;
  }
}

int Control::ScreenTop() const { return ControlRect(*this).y; }
int Control::ScreenLeft() const { return ControlRect(*this).x; }

}  // namespace tk
