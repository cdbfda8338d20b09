/*
 * Turns the stored positions of forms and controls into screen rectangles, and tells which
 * controls are visible, usable or focusable and in what order they come. Nothing is cached: the
 * functions read the current fields, so a moved form needs no update here. ControlRect and
 * ContentRect call each other up the container chain until they reach the form's interior.
 */
#include "toolkit/layout.h"

#include <algorithm>

#include "toolkit/display_text.h"

namespace tk {

int BorderSize(const Form& form) { return form.Border == BorderStyle::None ? 0 : 1; }

bool HasMenuBar(const Form& form) {
  for (const Menu* m : form.MenuBar())
    if (m->Visible) return true;
  return false;
}

Rect FormRect(const Form& form) {
  if (form.WindowState == 1 && form.Border != BorderStyle::None) return {form.Left, form.Top, form.Width, 1};
  return {form.Left, form.Top, form.Width, form.Height};
}

// A visible menu bar takes one row: a bordered form at Left 10, Top 5 with such a bar has its
// interior start at 11, 7.
Rect InteriorRect(const Form& form) {
  const int b = BorderSize(form);
  return {form.Left + b, form.Top + b + (HasMenuBar(form) ? 1 : 0), form.ScaleWidth(), form.ScaleHeight()};
}

const Control* AttachedBar(const Form& form, FormEdge edge) {
  for (const auto& c : form.Controls())
    if (c->AttachedEdge() == edge && c->Visible) return c.get();
  return nullptr;
}

Rect ControlRect(const Control& control) {
  const FormEdge edge = control.AttachedEdge();
  // An attached bar lies just outside the interior, in the column or row behind its last cell; its
  // own Left, Top and container play no part.
  if (edge != FormEdge::None) {
    const Rect in = InteriorRect(control.Parent());
    if (edge == FormEdge::Right) return {in.x + in.w, in.y, std::max(1, control.Width), in.h};
    return {in.x, in.y + in.h, in.w, std::max(1, control.Height)};
  }
  const Rect origin =
      control.Container() != nullptr ? ContentRect(*control.Container()) : InteriorRect(control.Parent());
  return {origin.x + control.Left, origin.y + control.Top, control.Width, control.Height};
}

Rect ContentRect(const Control& control) { return ControlRect(control).Inset(control.ContentInset()); }

bool ShownOnScreen(const Control& control) {
  for (const Control* c = &control; c != nullptr; c = c->Container())
    if (!c->Visible) return false;
  return true;
}

bool Usable(const Control& control) {
  for (const Control* c = &control; c != nullptr; c = c->Container())
    if (!c->Visible || !c->Enabled) return false;
  return true;
}

bool CanTakeFocus(const Control& control) { return control.TakesFocus() && Usable(control); }

namespace {
// Goes depth first: a container is pushed before the recursion into it, and siblings keep the
// order of Controls().
void AppendTree(const Form& form, const Control* container, std::vector<Control*>& out) {
  for (const auto& c : form.Controls()) {
    if (c->Container() != container) continue;
    out.push_back(c.get());
    if (c->HoldsControls()) AppendTree(form, c.get(), out);
  }
}
}  // namespace

std::vector<Control*> DrawOrder(const Form& form) {
  std::vector<Control*> out;
  AppendTree(form, nullptr, out);
  return out;
}

std::vector<Control*> ByTabIndex(const Form& form) {
  std::vector<Control*> all;
  for (const auto& c : form.Controls()) all.push_back(c.get());
  std::stable_sort(all.begin(), all.end(),
                   [](const Control* a, const Control* b) { return a->TabIndex < b->TabIndex; });
  return all;
}

AccessCaption ParseAccess(std::string_view caption) {
  AccessCaption result;
  const auto units = DisplayUnits(caption);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The mark is dropped and the unit behind it kept, so "A&&B &Go" gives the text "A&B Go",
    // keyPos 4 and key G. A lone & at the very end stays as text, and of several marked letters
    // the first one wins.
    if (units[i].ch == U'&' && i + 1 < units.size()) {
      ++i;
      if (units[i].ch != U'&' && result.keyPos < 0) {
        result.keyPos = static_cast<int>(result.text.size());
        char32_t k = units[i].ch;
        if (k >= U'a' && k <= U'z') k = k - U'a' + U'A';
        result.key = k;
      }
    }
    result.text.push_back(units[i].ch);
  }
  return result;
}

char32_t KeyLetter(int keyCode) {
  // Relies on the key codes of letters and digits being their ASCII values; other codes give 0.
  if ((keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= '0' && keyCode <= '9')) return static_cast<char32_t>(keyCode);
  return 0;
}

char32_t AsciiUpper(int ascii) {
  if (ascii >= 'a' && ascii <= 'z') return static_cast<char32_t>(ascii - 'a' + 'A');
  return static_cast<char32_t>(ascii);
}

}  // namespace tk
