// Mouse input: which form and control lie under a cell, double clicks, and
// the press and release handed to the control.
#include <cstdint>

#include "toolkit/application.h"
#include "toolkit/layout.h"
#include "toolkit/menus.h"

namespace tk {

// Walks the drawing order backwards, so where forms overlap the one drawn last, on top, wins. Null
// means the cell lies on no form.
Form* Application::FormAt(int x, int y) {
  const auto order = DrawingOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (FormRect(**it).Contains(x, y)) return *it;
  return nullptr;
}

Control* Application::ControlAt(Form& form, int x, int y) {
  const auto order = DrawOrder(form);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Control& c = **it;
    if (!ShownOnScreen(c) || !ControlRect(c).Contains(x, y)) continue;
    // A control inside a container counts only within the container.
    bool inside = true;
    // Every ancestor's content area must hold the cell, not just the nearest one, so a part
    // clipped by an outer container cannot be hit.
    for (const Control* k = c.Container(); k != nullptr; k = k->Container())
      inside = inside && ContentRect(*k).Contains(x, y);
    if (inside) return &c;
  }
  return nullptr;
}

void Application::HandleMouse(const InputEvent& event) {
  const int x = event.x;
  const int y = event.y;
  // Releases come before the menu and modal checks, so the pressed control gets its MouseUp even
  // if a menu or modal form opened since, or the pointer has moved off it.
  if (event.kind == InputEvent::Kind::MouseRelease) {
    Control* control = pressed_;
    pressed_ = nullptr;
    if (control != nullptr) ControlRelease(*control, event);
    return;
  }
  if (menu_.form != nullptr) {
    MenuPress(x, y);
    return;
  }
  Form* form = FormAt(x, y);
  if (form == nullptr) return;
  Form* front = FrontForm();
  // Tested before BringToFront, so a press on another form cannot raise it over the modal one.
  if (!modal_.empty() && form != front) return;  // a modal form takes all input
  BringToFront(*form);
  const Rect r = FormRect(*form);
  const int b = BorderSize(*form);
  if (b == 1 && y == r.y) {
    TitleBarPress(*form, x);
    return;
  }
  if (form->WindowState == 1) return;
  if (HasMenuBar(*form) && y == r.y + b) {
    const auto entries = VisibleMenus(*form, nullptr);
    for (int i = 0; i < static_cast<int>(entries.size()); ++i)
      if (MenuBarEntryRect(*form, i).Contains(x, y) && entries[static_cast<std::size_t>(i)]->Enabled) {
        ChooseMenu(*entries[static_cast<std::size_t>(i)]);
        return;
      }
    // A press on the menu row ends here even on a gap or a disabled entry, and never reaches a
    // control.
    return;
  }
  Control* control = ControlAt(*form, x, y);
  if (control == nullptr || !Usable(*control)) return;
  const std::int64_t now = NowMs();
  const bool doubleClick = now - lastPressTime_ <= pacing.doubleClickMs && x == lastPressX_ && y == lastPressY_ &&
                           event.button == lastPressButton_ && control == lastPressControl_;
  // With a 500 ms limit, presses at 1000, 1200 and 1400 give single, double, single: the second
  // stores -1000000, so the third sees a gap of 1001400.
  lastPressTime_ = doubleClick ? -1000000 : now;  // a third press starts again
  lastPressX_ = x;
  lastPressY_ = y;
  lastPressButton_ = event.button;
  lastPressControl_ = control;
  if (CanTakeFocus(*control)) FocusControl(*control);
  pressed_ = control;
  control->React({ControlInput::Kind::MouseDown, 0, x, y, doubleClick});
}

void Application::ControlRelease(Control& control, const InputEvent& event) {
  // Measured before the handlers run, which may move the control. With content.x 10, a release at
  // 14 reports 4; one left of the content is negative.
  const Rect content = ContentRect(control);
  control.React({ControlInput::Kind::MouseUp, 0, event.x, event.y});
  if (control.OnMouseUp)
    control.OnMouseUp(event.button, event.shift, static_cast<double>(event.x - content.x),
                      static_cast<double>(event.y - content.y));
  // Checked after OnMouseUp, which may disable the control. Dragging off before releasing gives
  // MouseUp but no Click.
  if (!Usable(control) || !ControlRect(control).Contains(event.x, event.y)) return;
  control.React({ControlInput::Kind::Click, 0, event.x, event.y});
}

}  // namespace tk
