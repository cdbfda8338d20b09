/*
 * Holds what a form owns and hands what concerns the whole screen to the one Application object. A
 * Form registers itself there when built and leaves when destroyed; its controls and menus live in
 * its own vectors, while Show, Hide, Unload and Move pass through to Application, as do the free
 * functions at the end.
 */
#include "toolkit/forms.h"

#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/layout.h"
#include "toolkit/screen_place.h"

namespace tk {

Form::Form(std::string name) : name_(std::move(name)) { Application::Get().Register(*this); }

Form::~Form() { Application::Get().Unregister(*this); }

int Form::ScaleWidth() const {
  if (WindowState == 1) return 0;
  // A bar counts as at least one cell wide: a form of width 40 with a border size of 1 and a
  // one-cell bar keeps 37. The result stops at 0 for a form too narrow for its own edges.
  const Control* bar = AttachedBar(*this, FormEdge::Right);
  return std::max(0, Width - 2 * BorderSize(*this) - (bar != nullptr ? std::max(1, bar->Width) : 0));
}

int Form::ScaleHeight() const {
  if (WindowState == 1) return 0;
  const Control* bar = AttachedBar(*this, FormEdge::Bottom);
  return std::max(0, Height - 2 * BorderSize(*this) - (HasMenuBar(*this) ? 1 : 0) -
                         (bar != nullptr ? std::max(1, bar->Height) : 0));
}

Control& Form::AddControl(std::unique_ptr<Control> control) {
  // Only the pointer moves when the vector grows, so references handed out earlier stay valid.
  controls_.push_back(std::move(control));
  return *controls_.back();
}

Menu& Form::AddMenu(std::string name, int index, std::string caption, Menu* parent) {
  menus_.push_back(std::make_unique<Menu>(*this, std::move(name), index, std::move(caption), parent));
  Menu& menu = *menus_.back();
  // The form owns the items as well as the top-level entries; a parent's list holds plain
  // pointers, in the order they were added.
  if (parent != nullptr) parent->items_.push_back(&menu);
  return menu;
}

Control* Form::Find(std::string_view name, int index) const {
  for (const auto& c : controls_)
    if (c->Name() == name && c->Index() == index) return c.get();
  return nullptr;
}

std::vector<Menu*> Form::MenuBar() const {
  std::vector<Menu*> bar;
  for (const auto& m : menus_)
    if (m->Parent() == nullptr) bar.push_back(m.get());
  return bar;
}

void Form::Show(bool modal) { Application::Get().ShowForm(*this, modal); }
void Form::Hide() { Application::Get().HideForm(*this); }
void Form::Unload() { Application::Get().UnloadForm(*this); }
void Form::Move(int left, int top, int width, int height) {
  // Cleared first, so that a handler raised by the move already finds Maximized() false.
  maximized_ = false;
  Application::Get().MoveForm(*this, left, top, width, height);
}

Menu::Menu(Form& form, std::string name, int index, std::string caption, Menu* parent)
    : Caption(std::move(caption)), form_(form), name_(std::move(name)), index_(index), parent_(parent) {}

void SetScreenColor(int entry, int colour) { Application::Get().SetColour(entry, colour); }
int ScreenColor(int entry) { return Application::Get().Colour(entry); }
// While the terminal is too small the windows keep to the smallest screen.
int ScreenWidth() { return Application::Get().TooSmall() ? kScreenColumns : Application::Get().ScreenRect().w; }
int ScreenHeight() { return Application::Get().TooSmall() ? kFewestScreenRows : Application::Get().ScreenRect().h; }
void HideAllForms() { Application::Get().HideAll(); }
void ShowAllForms() { Application::Get().ShowAll(); }
int RunApplication() { return Application::Get().Run(); }
void EndApplication(int status) { Application::Get().End(status); }
bool ApplicationEnding() { return Application::Get().Ending(); }

}  // namespace tk
