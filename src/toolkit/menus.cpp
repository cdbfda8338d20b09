// The menu bar and its drop-downs: opening, moving through and choosing
// with keys and clicks, and drawing them.
#include "toolkit/menus.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/control_painter.h"
#include "toolkit/layout.h"

namespace tk {

// Lays out, operates and draws a form's menus. The open menu is kept in menu_ as a form, a bar
// entry and an item, both of these being indexes into the lists that VisibleMenus builds afresh,
// so hidden entries are not counted and an index fits only such a list. MenuKey and MenuPress read
// menu_.form without a test and need an open menu; they act through OpenMenu, ChooseMenu and
// CloseMenu. Clicks and drawing share MenuBarEntryRect and DropDownRect.
std::vector<Menu*> VisibleMenus(const Form& form, const Menu* parent) {
  std::vector<Menu*> out;
  if (parent == nullptr) {
    for (Menu* m : form.MenuBar())
      if (m->Visible) out.push_back(m);
  } else {
    for (Menu* m : parent->Items())
      if (m->Visible) out.push_back(m);
  }
  return out;
}

// Entries are their caption without marks plus a blank on either side. On a bordered form at Left
// 0, "&File" starts at column 2 and is 6 wide, so the next entry starts at 8. An index past the
// end gives a rectangle of width 0.
Rect MenuBarEntryRect(const Form& form, int index) {
  const int b = BorderSize(form);
  int x = form.Left + b + 1;
  const auto entries = VisibleMenus(form, nullptr);
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const int w = static_cast<int>(ParseAccess(entries[static_cast<std::size_t>(i)]->Caption).text.size()) + 2;
    if (i == index) return {x, form.Top + b, w, 1};
    x += w;
  }
  return {x, form.Top + b, 0, 1};
}

Rect DropDownRect(const Form& form, int top) {
  const auto entries = VisibleMenus(form, nullptr);
  if (top < 0 || top >= static_cast<int>(entries.size())) return {};
  const auto items = VisibleMenus(form, entries[static_cast<std::size_t>(top)]);
  if (items.empty()) return {};
  int width = 0;
  for (const Menu* m : items) width = std::max(width, static_cast<int>(ParseAccess(m->Caption).text.size()));
  const Rect entry = MenuBarEntryRect(form, top);
  // The 5 extra columns are two borders, the check mark, and a blank before and after the text;
  // DrawDropDown relies on this when it starts captions at column 3. The 2 extra rows are the
  // borders.
  return {entry.x, entry.y + 1, width + 5, static_cast<int>(items.size()) + 2};
}

namespace {
bool Selectable(const Menu& m) { return m.Enabled && m.Caption != "-"; }

int FirstSelectable(const std::vector<Menu*>& items) {
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (Selectable(*items[static_cast<std::size_t>(i)])) return i;
  return -1;
}
}  // namespace

void Application::OpenMenu(Form& form, int top) {
  const auto entries = VisibleMenus(form, nullptr);
  if (entries.empty()) return;
  menu_.form = &form;
  menu_.top = std::clamp(top, 0, static_cast<int>(entries.size()) - 1);
  // The item becomes -1 when the menu has nothing to select, or no items at all.
  menu_.item = FirstSelectable(VisibleMenus(form, entries[static_cast<std::size_t>(menu_.top)]));
}

void Application::CloseMenu() { menu_ = {}; }

void Application::ChooseMenu(tk::Menu& menu) {
  Form& form = menu.form_;
  if (menu.Parent() == nullptr && !VisibleMenus(form, &menu).empty()) {
    const auto entries = VisibleMenus(form, nullptr);
    const auto it = std::find(entries.begin(), entries.end(), &menu);
    OpenMenu(form, static_cast<int>(it - entries.begin()));
    Raise(menu.OnClick);  // a top entry hears of its menu opening
    return;
  }
  // Closing comes before the handler, so a menu that the handler opens stays open. A disabled
  // entry just closes the menu.
  CloseMenu();
  if (menu.Enabled) Raise(menu.OnClick);
}

void Application::MenuKey(const InputEvent& event) {
  Form& form = *menu_.form;
  const auto entries = VisibleMenus(form, nullptr);
  // The entries may have been hidden since the menu was opened.
  if (entries.empty()) {
    CloseMenu();
    return;
  }
  const int n = static_cast<int>(entries.size());
  tk::Menu* top = entries[static_cast<std::size_t>(std::clamp(menu_.top, 0, n - 1))];
  const auto items = VisibleMenus(form, top);
  const int code = event.keyCode;
  if (code == key::Escape || code == key::F10) {
    CloseMenu();
    return;
  }
  // Only events without a character move the selection; one that carries a character goes on to
  // the letter search below.
  if (event.ascii == 0 && (code == key::Left || code == key::Right)) {
    // Adding n before the second remainder keeps the index positive: Left from entry 0 of 3 gives
    // (-1 + 3) % 3 = 2.
    OpenMenu(form, ((menu_.top + (code == key::Left ? -1 : 1)) % n + n) % n);
    return;
  }
  if (event.ascii == 0 && (code == key::Up || code == key::Down) && !items.empty()) {
    const int m = static_cast<int>(items.size());
    const int direction = code == key::Up ? -1 : 1;
    // Without a selected item, Down starts at -1 to reach item 0 first, and Up starts at 0 to wrap
    // to the last.
    int i = menu_.item < 0 ? (direction > 0 ? -1 : 0) : menu_.item;
    // Skips separators and disabled items, for one round at most. If nothing is selectable, it
    // ends on an item that is not, which is why Enter tests Selectable again.
    for (int step = 0; step < m; ++step) {
      i = ((i + direction) % m + m) % m;
      if (Selectable(*items[static_cast<std::size_t>(i)])) break;
    }
    menu_.item = i;
    return;
  }
  if (code == key::Enter) {
    if (items.empty()) ChooseMenu(*top);
    else if (menu_.item >= 0 && Selectable(*items[static_cast<std::size_t>(menu_.item)]))
      ChooseMenu(*items[static_cast<std::size_t>(menu_.item)]);
    return;
  }
  char32_t letter = KeyLetter(code);
  // Lets access keys other than letters and digits be found by their character.
  if (letter == 0 && event.ascii > key::Space) letter = AsciiUpper(event.ascii);
  if (letter == 0) return;
  // Items of the open menu come before bar entries with the same letter; with Alt held only the
  // bar is searched.
  if ((event.shift & AltMask) == 0)
    for (tk::Menu* item : items)
      if (Selectable(*item) && ParseAccess(item->Caption).key == letter) {
        ChooseMenu(*item);
        return;
      }
  for (tk::Menu* entry : entries)
    if (entry->Enabled && ParseAccess(entry->Caption).key == letter) {
      ChooseMenu(*entry);
      return;
    }
}

void Application::MenuPress(int x, int y) {
  Form& form = *menu_.form;
  const auto entries = VisibleMenus(form, nullptr);
  const Rect drop = DropDownRect(form, menu_.top);
  if (drop.Contains(x, y)) {
    // Row 0 of the drop-down is its border, so item 0 lies on row 1. A click on the border, a
    // separator or a disabled item leaves the menu open.
    const int i = y - drop.y - 1;
    const auto items = VisibleMenus(form, entries[static_cast<std::size_t>(menu_.top)]);
    if (i >= 0 && i < static_cast<int>(items.size()) && Selectable(*items[static_cast<std::size_t>(i)]))
      ChooseMenu(*items[static_cast<std::size_t>(i)]);
    return;
  }
  for (int i = 0; i < static_cast<int>(entries.size()); ++i)
    if (MenuBarEntryRect(form, i).Contains(x, y)) {
      // Clicking the entry whose items are showing closes them; an entry without items is chosen
      // instead.
      if (i == menu_.top && !VisibleMenus(form, entries[static_cast<std::size_t>(i)]).empty()) CloseMenu();
      else ChooseMenu(*entries[static_cast<std::size_t>(i)]);
      return;
    }
  CloseMenu();
}

void DrawMenuBar(const Application& app, const Form& form, Painter& p) {
  auto colour = [&](int entry) { return app.Colour(entry); };
  const int b = BorderSize(form);
  const int y = form.Top + b;
  p.Fill({form.Left + b, y, form.Width - 2 * b, 1}, U' ', colour(4), colour(3));
  const auto entries = VisibleMenus(form, nullptr);
  const MenuState& state = app.Menu();
  for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
    const Menu& m = *entries[static_cast<std::size_t>(i)];
    const Rect e = MenuBarEntryRect(form, i);
    // The form is compared too, since an index alone would highlight the same entry on the bars of
    // other forms.
    const bool selected = state.form == &form && state.top == i;
    const Colours colours =
        selected ? Colours{colour(7), colour(6)} : Colours{m.Enabled ? colour(4) : colour(8), colour(3)};
    p.Fill(e, U' ', colours.fore, colours.back);
    const AccessCaption caption = ParseAccess(m.Caption);
    for (int k = 0; k < static_cast<int>(caption.text.size()); ++k) {
      const bool key = k == caption.keyPos && m.Enabled && !selected;
      p.Put(e.x + 1 + k, y, caption.text[static_cast<std::size_t>(k)], key ? colour(5) : colours.fore, colours.back);
    }
  }
}

void DrawDropDown(Application& app, const Form& form) {
  const MenuState& state = app.Menu();
  const Rect r = DropDownRect(form, state.top);
  // An empty rectangle also covers a top that is out of range, so the indexing below needs no
  // check.
  if (r.Empty()) return;
  const auto entries = VisibleMenus(form, nullptr);
  const auto items = VisibleMenus(form, entries[static_cast<std::size_t>(state.top)]);
  // Paints on the whole buffer, because a drop-down may reach beyond its form.
  Painter p(app.Buffer(), app.Buffer().Area());
  const int fore = app.Colour(4);
  const int back = app.Colour(3);
  p.Fill(r, U' ', fore, back);
  p.Box(r, false, fore, back);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const Menu& m = *items[static_cast<std::size_t>(i)];
    const int y = r.y + 1 + i;
    // The line takes the place of the border cells on its row, so that it joins the frame.
    if (m.Caption == "-") {
      p.Fill({r.x + 1, y, r.w - 2, 1}, U'─', fore, back);
      p.Put(r.x, y, U'├', fore, back);
      p.Put(r.x + r.w - 1, y, U'┤', fore, back);
      continue;
    }
    const bool selected = i == state.item;
    const int f = selected ? app.Colour(7) : (m.Enabled ? fore : app.Colour(8));
    const int b = selected ? app.Colour(6) : back;
    p.Fill({r.x + 1, y, r.w - 2, 1}, U' ', f, b);
    if (m.Checked) p.Put(r.x + 1, y, U'√', f, b);
    const AccessCaption caption = ParseAccess(m.Caption);
    for (int k = 0; k < static_cast<int>(caption.text.size()); ++k) {
      const bool key = k == caption.keyPos && m.Enabled && !selected;
      p.Put(r.x + 3 + k, y, caption.text[static_cast<std::size_t>(k)], key ? app.Colour(5) : f, b);
    }
  }
}

}  // namespace tk
