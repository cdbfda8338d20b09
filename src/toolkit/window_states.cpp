// A window's size commands: minimize, maximize and restore, from the title
// bar's buttons and from their keys, and a maximized window following the
// terminal's size. Each change raises the window's Resize.
#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/layout.h"

namespace tk {

void Application::Minimize(Form& form) {
  if (form.WindowState == 1) return;
  form.WindowState = 1;
  Raise(form.OnResize);
}

void Application::Restore(Form& form) {
  if (form.WindowState == 1) {
    form.WindowState = 0;  // back to the size it had, maximized or not
    Raise(form.OnResize);
    return;
  }
  if (!form.maximized_) return;
  form.maximized_ = false;
  MoveForm(form, form.restoreLeft_, form.restoreTop_, form.restoreWidth_, form.restoreHeight_);
}

void Application::Maximize(Form& form) {
  if (form.WindowState == 1) {
    form.WindowState = 0;
    if (form.maximized_) {
      Raise(form.OnResize);
      return;
    }
  }
  if (form.maximized_) return;
  form.maximized_ = true;
  form.restoreLeft_ = form.Left;
  form.restoreTop_ = form.Top;
  form.restoreWidth_ = form.Width;
  form.restoreHeight_ = form.Height;
  MoveForm(form, 0, 0, CurrentBackend().Width(), CurrentBackend().Height());
}

void Application::FitMaximized() {
  for (Form* form : forms_)
    if (form->loaded_ && form->maximized_) MoveForm(*form, 0, 0, CurrentBackend().Width(), CurrentBackend().Height());
}

bool Application::WindowKey(Form& form, int keyCode, int shift) {
  if (shift != CtrlMask || form.Border == BorderStyle::None) return false;
  switch (keyCode) {
    case key::F5:
      if (form.WindowState != 1 && !form.maximized_) return false;
      Restore(form);
      return true;
    case key::F9:
      if (!form.MinButton) return false;
      Minimize(form);
      return true;
    case key::F10:
      if (!form.MaxButton) return false;
      if (form.maximized_ && form.WindowState != 1) Restore(form);
      else Maximize(form);
      return true;
    default: return false;
  }
}

void Application::TitleBarPress(Form& form, int x) {
  const Rect r = FormRect(form);
  if (form.WindowState == 1) {
    Restore(form);
    return;
  }
  if (form.ControlBox && x >= r.x + 1 && x <= r.x + 3) {
    UnloadForm(form);
    return;
  }
  const int right = r.x + r.w - 1;
  if (form.MaxButton && x >= right - 3 && x <= right - 1) {
    if (form.maximized_) Restore(form);
    else Maximize(form);
    return;
  }
  const int minRight = form.MaxButton ? right - 3 : right;
  if (form.MinButton && x >= minRight - 3 && x <= minRight - 1) Minimize(form);
}

}  // namespace tk
