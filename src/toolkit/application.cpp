/*
 * Drives the toolkit's event loop: it takes input events one at a time, routes each to the open
 * menu, the front form or that form's focused control, and redraws before waiting for the next.
 * Run is the outer loop, and ShowForm with modal set nests a further loop inside whichever handler
 * called it. Both work on the same lists of forms, so a handler that hides, unloads or shows a
 * form changes what the loops see on their next turn. End sets a flag that unwinds the nested
 * loops first and Run last.
 */
#include "toolkit/application.h"

#include <algorithm>
#include <utility>

#include "toolkit/display_text.h"
#include "toolkit/layout.h"
#include "toolkit/screen_place.h"

namespace tk {
namespace {

constexpr std::array<int, 18> kDefaultColours = {15, 1, 7, 7, 0, 4, 2, 15, 8, 7, 0, 3, 0, 4, 8, 7, 1, 15};

// Controls take the Tab key in TabIndex order; an option group takes it once.
bool TabCandidate(const Control& c) { return CanTakeFocus(c) && c.InTabOrder(); }

}  // namespace

Application& Application::Get() {
  static Application app;
  return app;
}

Application::Application() : colours_(kDefaultColours) {}

int Application::Colour(int entry) const {
  if (entry < 0 || entry >= static_cast<int>(colours_.size())) return 0;
  return colours_[static_cast<std::size_t>(entry)];
}

// An entry outside the table is ignored, and only the low four bits of the colour are kept, so 17
// is stored as 1.
void Application::SetColour(int entry, int colour) {
  if (entry < 0 || entry >= static_cast<int>(colours_.size())) return;
  colours_[static_cast<std::size_t>(entry)] = colour & 15;
}

void Application::Register(Form& form) { forms_.push_back(&form); }

// The pressed controls are asked for their Parent(), so a form must unregister while its controls
// still exist.
void Application::Unregister(Form& form) {
  std::erase(forms_, &form);
  std::erase(stack_, &form);
  std::erase(modal_, &form);
  if (menu_.form == &form) menu_ = {};
  if (pressed_ != nullptr && &pressed_->Parent() == &form) pressed_ = nullptr;
  if (lastPressControl_ != nullptr && &lastPressControl_->Parent() == &form) lastPressControl_ = nullptr;
}

// Forms stay registered but end up hidden and unloaded, without OnUnload being raised.
void Application::Reset() {
  for (Form* f : forms_) {
    f->visible_ = false;
    f->loaded_ = false;
    f->active_ = nullptr;
  }
  stack_.clear();
  modal_.clear();
  menu_ = {};
  ending_ = false;
  exitStatus_ = 0;
  suspendDepth_ = 0;
  pressed_ = nullptr;
  lastPressControl_ = nullptr;
  lastPressTime_ = -1000000;
  // The next clock may start behind the last one (a new test's clock), so
  // the next DoEvents must look for input and flush whatever the time.
  doEventsCalls_ = 0;
  jobStopAsked_ = false;
  heldForWindows_.clear();
  lastInputCheck_ = kLongAgoMs;
  lastFlush_ = kLongAgoMs;
  colours_ = kDefaultColours;
  buffer_.Invalidate();
}

// ---------------------------------------------------------------- forms

Form* Application::FrontForm() const {
  // The innermost modal form that is still showing wins. One that was hidden or unloaded, but
  // whose loop has not ended yet, is passed over.
  for (auto it = modal_.rbegin(); it != modal_.rend(); ++it)
    if ((*it)->visible_ && (*it)->loaded_) return *it;
  return stack_.empty() ? nullptr : stack_.back();
}

std::vector<Form*> Application::DrawingOrder() const {
  std::vector<Form*> order;
  // A modal form is normally in stack_ as well, so it is left out here and added above the others
  // below.
  for (Form* f : stack_)
    if (std::find(modal_.begin(), modal_.end(), f) == modal_.end()) order.push_back(f);
  for (Form* f : modal_)
    if (f->visible_ && std::find(order.begin(), order.end(), f) == order.end()) order.push_back(f);
  return order;
}

void Application::BringToFront(Form& form) {
  // Keeps hidden forms out of stack_, whose last entry FrontForm returns without checking that it
  // is visible.
  if (!form.visible_) return;
  std::erase(stack_, &form);
  stack_.push_back(&form);
}

void Application::ShowForm(Form& form, bool modal) {
  const bool loading = !form.loaded_;
  if (loading) {
    // Set before OnLoad runs, so a handler that shows its own form does not raise Load a second
    // time.
    form.loaded_ = true;
    Raise(form.OnLoad);
    if (!form.loaded_) return;  // unloaded by its own Load handler
  }
  form.visible_ = true;
  BringToFront(form);
  // A form shown again keeps its earlier focus as long as that control can still take it.
  if (form.active_ == nullptr || !CanTakeFocus(*form.active_)) form.active_ = NextInTabOrder(form, nullptr, 1);
  // A window lays itself out for the size it first shows at.
  if (loading && form.loaded_ && form.visible_) Raise(form.OnResize);
  // Does not return until the modal loop ends. A form that already has a loop gets no second one.
  if (modal && std::find(modal_.begin(), modal_.end(), &form) == modal_.end()) RunModal(form);
}

void Application::RunModal(Form& form) {
  // Read before the push. With no modal form showing, ShowForm has already put this form on top,
  // so previous is the form itself and nothing is raised at the end; otherwise it is the outer
  // modal form.
  Form* previous = FrontForm();
  modal_.push_back(&form);
  // The form leaves the modal stack however the loop ends (a test's script
  // running out throws through it).
  struct Pop {
    std::vector<Form*>& modal;
    Form* form;
    ~Pop() { std::erase(modal, form); }
  } pop{modal_, &form};
  if (menu_.form != nullptr) CloseMenu();
  // ending_ is left set here, so after End each enclosing modal loop stops as well, and Run clears
  // it.
  while (form.loaded_ && form.visible_ && !ending_) {
    FlushNow();
    InputEvent event;
    if (NextEvent(event, -1)) Dispatch(event);
  }
  if (previous != nullptr && previous != &form && previous->visible_) BringToFront(*previous);
}

// The form stays loaded and keeps its focus. Its entry in modal_ is left to RunModal, whose loop
// ends once it sees visible_ is false.
void Application::HideForm(Form& form) {
  form.visible_ = false;
  std::erase(stack_, &form);
  if (menu_.form == &form) menu_ = {};
}

void Application::UnloadForm(Form& form) {
  if (!form.loaded_) {
    HideForm(form);
    return;
  }
  int cancel = 0;
  if (form.OnUnload) form.OnUnload(cancel);
  // A handler that sets cancel to non-zero keeps the form loaded and as visible as it was.
  if (cancel != 0) return;
  form.loaded_ = false;
  HideForm(form);
}

void Application::MoveForm(Form& form, int left, int top, int width, int height) {
  // Compared before the fields are overwritten. A negative width or height means keep the present
  // one, so passing -1 for both moves the form without raising OnResize.
  const bool resized = (width >= 0 && width != form.Width) || (height >= 0 && height != form.Height);
  form.Left = left;
  form.Top = top;
  if (width >= 0) form.Width = width;
  if (height >= 0) form.Height = height;
  if (resized && form.loaded_) Raise(form.OnResize);
}

void Application::FocusControl(Control& control) {
  if (!CanTakeFocus(control)) return;
  Form& form = control.Parent();
  form.active_ = &control;
  const Form* front = FrontForm();
  // While a modal form is in front, another form may change its focused control but must not rise
  // in the z-order.
  const bool blocked = !modal_.empty() && front != nullptr && front != &form;
  if (form.visible_ && !blocked) BringToFront(form);
}

Control* Application::NextInTabOrder(Form& form, Control* from, int direction) {
  const auto order = ByTabIndex(form);
  if (order.empty()) return nullptr;
  const int n = static_cast<int>(order.size());
  // Starting values that make the first step land on an end: with four controls, forward goes from
  // -1 to 0, and backward from 0 to -1, which wraps to 3.
  int start = direction > 0 ? -1 : 0;
  if (from != nullptr) {
    const auto it = std::find(order.begin(), order.end(), from);
    if (it != order.end()) start = static_cast<int>(it - order.begin());
  }
  for (int step = 1; step <= n; ++step) {
    // The remainder of a negative number is negative in C++, hence the added n. The last step
    // reaches from itself, so every other control is tried first.
    const int i = ((start + direction * step) % n + n) % n;
    if (TabCandidate(*order[static_cast<std::size_t>(i)])) return order[static_cast<std::size_t>(i)];
  }
  return from;
}

// ---------------------------------------------------------------- the loop

int Application::Run() {
  ending_ = false;
  while (!ending_) {
    bool any = false;
    for (const Form* f : forms_) any = any || f->loaded_;
    // A loaded form keeps the program running even while hidden.
    if (!any) break;
    FlushNow();
    InputEvent event;
    if (NextEvent(event, -1)) Dispatch(event);
  }
  ending_ = false;
  FlushNow();
  return exitStatus_;
}

void Application::End(int status) {
  exitStatus_ = status;
  ending_ = true;
}

bool Application::TooSmall() const {
  const Backend& b = CurrentBackend();
  return PlaceScreen(b.Width(), b.Height()).tooSmall;
}

Rect Application::ScreenRect() const {
  const Backend& b = CurrentBackend();
  return PlaceScreen(b.Width(), b.Height()).screen;
}

Rect Application::DrawingArea() const {
  const Rect screen = ScreenRect();
  if (!TooSmall())
    for (const Form* form : forms_)
      if (form->loaded_ && form->visible_ && form->maximized_ && form->MaximizeToTerminal) return MaximizedRect(*form);
  return {0, 0, screen.w, screen.h};
}

void Application::FlushNow() {
  if (suspendDepth_ > 0) return;
  Backend& backend = CurrentBackend();
  const Rect screen = ScreenRect();
  buffer_.Resize(DrawingArea());
  // The filler cell takes its foreground from entry 2 and its background from entry 1, which are 7
  // and 1 in the default table.
  buffer_.Place(screen.x, screen.y, backend.Width(), backend.Height(),
                Cell{U' ', static_cast<std::uint8_t>(Colour(2)), static_cast<std::uint8_t>(Colour(1))});
  Renderer::DrawScreen(*this);
  buffer_.Flush(backend);
  lastFlush_ = NowMs();
}

void Application::HideAll() {
  // Calls nest: only the first HideAll suspends the terminal and only the matching last ShowAll
  // resumes it.
  if (suspendDepth_++ > 0) return;
  if (menu_.form != nullptr) CloseMenu();
  CurrentBackend().Suspend();
}

void Application::ShowAll() {
  if (suspendDepth_ == 0 || --suspendDepth_ > 0) return;
  CurrentBackend().Resume();
  // The terminal may show anything by now, so the cells last sent can't serve as a base for
  // sending only changes.
  buffer_.Invalidate();
  FlushNow();
}

void Application::Dispatch(const InputEvent& event) {
  switch (event.kind) {
    case InputEvent::Kind::Key:
      if (!TooSmall()) HandleKey(event);
      break;
    case InputEvent::Kind::MousePress:
    case InputEvent::Kind::MouseRelease:
      if (!TooSmall()) {
        // From terminal cells to the screen's.
        const Rect screen = ScreenRect();
        InputEvent onScreen = event;
        onScreen.x -= screen.x;
        onScreen.y -= screen.y;
        HandleMouse(onScreen);
      }
      break;
    case InputEvent::Kind::Resize:
      buffer_.Invalidate();
      FitMaximized();
      break;
    case InputEvent::Kind::Hangup: End(1); break;
    case InputEvent::Kind::None: break;
  }
}

// ---------------------------------------------------------------- keys

void Application::HandleKey(const InputEvent& event) {
  if (menu_.form != nullptr) {
    MenuKey(event);
    return;
  }
  // Windows that live side by side are reached from the keyboard too: F6
  // (or Ctrl+F6) brings the window at the back to the front, Shift+F6 sends
  // the front one to the back, so either key visits every window in turn.
  if (event.keyCode == key::F6 && (event.shift & ~(CtrlMask | ShiftMask)) == 0 && modal_.empty()) {
    if ((event.shift & ShiftMask) != 0) {
      if (stack_.size() > 1) std::rotate(stack_.begin(), stack_.end() - 1, stack_.end());
      return;
    }
    for (Form* f : stack_)
      if (f != FrontForm() && f->visible_ && f->loaded_) {
        // The loop must stop here, because this call reorders the stack_ it is walking. From A, B,
        // C the order becomes B, C, A.
        BringToFront(*f);
        break;
      }
    return;
  }
  Form* form = FrontForm();
  if (form == nullptr) return;
  const int code = event.keyCode;
  const int shift = event.shift;
  // What a click on the control box does, for the keyboard (also minimized).
  if (code == key::F4 && (shift & (CtrlMask | AltMask)) != 0 && form->ControlBox && form->Border != BorderStyle::None) {
    UnloadForm(*form);
    return;
  }
  // Comes before the minimized check, so that window commands still work on a minimized form
  // instead of just restoring it.
  if (WindowKey(*form, code, shift)) return;
  if (form->WindowState == 1) {  // a key restores it, as a click on its title does
    Restore(*form);
    return;
  }
  // Alt combinations end here even when no access key matches, so the control gets no KeyDown for
  // them.
  if ((shift & AltMask) != 0) {
    const char32_t letter = KeyLetter(code);
    if (letter != 0) AccessKey(*form, letter, true);
    return;
  }
  if (code == key::F10 && shift == 0 && HasMenuBar(*form)) {
    OpenMenu(*form, 0);
    return;
  }
  Control* control = form->active_;
  if (control == nullptr || !CanTakeFocus(*control)) {
    control = NextInTabOrder(*form, nullptr, 1);
    form->active_ = control;
  }
  if (code == key::Tab && (shift & CtrlMask) == 0) {
    Control* next = NextInTabOrder(*form, control, (shift & ShiftMask) != 0 ? -1 : 1);
    // When no other control can take the focus, Tab carries on as an ordinary key for the current
    // one.
    if (next != nullptr && next != control) {
      FocusControl(*next);
      return;
    }
  }
  if (control == nullptr) {
    // A form without any control that takes the focus still has its
    // Default and Cancel buttons.
    if (Control* button = EnterOrEscapeButton(*form, event.ascii)) button->React({ControlInput::Kind::Press});
    return;
  }
  if (code == key::Enter) control->React({ControlInput::Kind::EnterArrives});
  int down = code;
  if (control->OnKeyDown) control->OnKeyDown(down, shift);
  // A KeyDown handler that sets the code to 0 swallows the key: neither React nor KeyPress
  // follows, though KeyUp still does.
  bool handled = down == 0;
  if (!handled && event.ascii == 0) handled = control->React({ControlInput::Kind::Key, down}) != Reaction::Ignored;
  // The character comes from the event, so a code changed in KeyDown does not alter what is typed.
  if (!handled && event.ascii != 0 && code != key::Tab) {
    int ascii = event.ascii;
    if (control->OnKeyPress) control->OnKeyPress(ascii);
    if (ascii != 0) CharacterKey(control->Parent(), *control, ascii);
  }
  // Input events report no key release, so KeyUp follows at once, with the original code.
  int up = code;
  if (control->OnKeyUp) control->OnKeyUp(up, shift);
}

void Application::CharacterKey(Form& form, Control& control, int ascii) {
  const Reaction reaction = control.React({ControlInput::Kind::Character, ascii});
  // The control has first claim: a control that uses Enter itself keeps the Default button from
  // being pressed.
  if (reaction == Reaction::Used) return;
  if (ascii == key::Enter || ascii == key::Escape) {
    if (Control* button = EnterOrEscapeButton(form, ascii)) button->React({ControlInput::Kind::Press});
    return;
  }
  if (reaction == Reaction::AccessKey) AccessKey(form, AsciiUpper(ascii), false);
}

bool Application::AccessKey(Form& form, char32_t letter, bool menus) {
  for (tk::Menu* m : VisibleMenus(form, nullptr)) {
    if (!menus || ParseAccess(m->Caption).key != letter || !m->Enabled) continue;
    ChooseMenu(*m);
    return true;
  }
  const auto order = ByTabIndex(form);
  for (std::size_t i = 0; i < order.size(); ++i) {
    Control& c = *order[i];
    if (!Usable(c) || ParseAccess(c.Caption).key != letter) continue;
    // A control without a role does not end the search, so a later one with the same letter can
    // still answer.
    switch (c.AccessKeyRole()) {
      case AccessRole::Press:
        FocusControl(c);
        c.React({ControlInput::Kind::Press});
        return true;
      case AccessRole::FocusNext:
        for (std::size_t j = i + 1; j < order.size(); ++j)
          if (CanTakeFocus(*order[j])) {
            FocusControl(*order[j]);
            return true;
          }
        // The letter counts as handled even when no later control can take the focus.
        return true;
      case AccessRole::None: break;
    }
  }
  return false;
}

void FlushScreen() { Application::Get().FlushNow(); }
void ResetToolkit() { Application::Get().Reset(); }

}  // namespace tk
