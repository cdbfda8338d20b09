// A window's commands: minimize, maximize, restore and close, from the title
// bar's buttons, from their keys and from the window menu (Alt+Space), and a
// maximized window following the terminal's size (the screen's, or the
// terminal's own for a window that asks for it). Each change of size raises
// the window's Resize.
#include <algorithm>
#include <vector>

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
  const Rect r = MaximizedRect(form);
  MoveForm(form, r.x, r.y, r.w, r.h);
}

void Application::FitMaximized() {
  if (TooSmall()) return;  // the windows are not shown; they keep their size
  for (Form* form : forms_) {
    if (!form->loaded_ || !form->maximized_) continue;
    const Rect r = MaximizedRect(*form);
    MoveForm(*form, r.x, r.y, r.w, r.h);
  }
}

// The screen, or for a window that asks for it the whole terminal, which
// starts left of and above the screen's (0, 0) when the screen is centred.
Rect Application::MaximizedRect(const Form& form) const {
  if (!form.MaximizeToTerminal || TooSmall()) return {0, 0, ScreenWidth(), ScreenHeight()};
  const Backend& backend = CurrentBackend();
  const Rect screen = ScreenRect();
  return {-screen.x, -screen.y, backend.Width(), backend.Height()};
}

bool Application::WindowKey(Form& form, int keyCode, int shift) {
  if (form.Border == BorderStyle::None) return false;
  if (keyCode == key::Space && shift == AltMask) return WindowMenu(form);
  if (shift != CtrlMask) return false;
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

// The window's commands as a small list below its control box, for every
// terminal (Alt+Space is an Esc and a blank, where the Ctrl+function keys
// need the terminal to know them).
bool Application::WindowMenu(Form& form) {
  enum class Command { Restore, Minimize, Maximize, Close };
  struct Entry {
    const char* caption;
    Command command;
  };
  const bool minimized = form.WindowState == 1;
  std::vector<Entry> entries;
  if (minimized || form.maximized_) entries.push_back({"Restore", Command::Restore});
  if (form.MinButton && !minimized) entries.push_back({"Minimize", Command::Minimize});
  if (form.MaxButton && (minimized || !form.maximized_)) entries.push_back({"Maximize", Command::Maximize});
  if (form.ControlBox) entries.push_back({"Close", Command::Close});
  if (entries.empty()) return false;

  Form menu("WindowMenu");
  menu.Border = BorderStyle::FixedSingle;
  menu.ControlBox = menu.MinButton = menu.MaxButton = false;
  menu.BackColor = Colour(3);
  menu.ForeColor = Colour(4);
  const int height = static_cast<int>(entries.size()) + 2;
  const Rect area = DrawingArea();
  menu.Move(std::clamp(form.Left + 1, area.x, std::max(area.x, area.x + area.w - 12)),
            std::clamp(form.Top + 1, area.y, std::max(area.y, area.y + area.h - height)), 12, height);
  auto& list = menu.Add<ListBox>("List1");
  list.Move(0, 0, 10, static_cast<int>(entries.size()));
  list.BackColor = Colour(3);
  list.ForeColor = Colour(4);
  for (const Entry& entry : entries) list.AddItem(entry.caption);
  list.SetListIndex(0);
  int chosen = -1;
  auto choose = [&] {
    chosen = list.ListIndex();
    menu.Hide();
  };
  list.OnKeyDown = [&](int& keyCode, int) {
    if (keyCode == key::Enter) choose();
  };
  list.OnKeyPress = [&](int& ascii) {
    if (ascii == key::Escape) menu.Hide();
  };
  list.OnDblClick = choose;
  menu.Show(true);
  if (chosen < 0 || chosen >= static_cast<int>(entries.size())) return true;
  switch (entries[static_cast<std::size_t>(chosen)].command) {
    case Command::Restore: Restore(form); break;
    case Command::Minimize: Minimize(form); break;
    case Command::Maximize: Maximize(form); break;
    case Command::Close: UnloadForm(form); break;
  }
  return true;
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
