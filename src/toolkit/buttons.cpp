/*
 * Turns characters, presses, clicks and arrow keys into new values and Click events for the three
 * kinds of button, and draws them. A typed Space comes back to the same control's React as a
 * Press, so keyboard and mouse end in the same case. Option buttons hold no group object: SetValue
 * goes through the parent form's controls to clear the others, while the arrow keys and the tab
 * order work on the list OptionGroup builds afresh at each call.
 */
#include "toolkit/buttons.h"

#include <algorithm>

#include "toolkit/backend.h"
#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"

namespace tk {
namespace {

// What a typed character does to a button: Space presses it (and Enter a
// command button), a letter is an access key of its form.
Reaction ButtonCharacter(Control& button, int ascii, bool enterPresses) {
  if (ascii == key::Space || (enterPresses && ascii == key::Enter)) {
    // React is virtual, so the Press toggles a check box, selects an option button and raises
    // Click on a command button.
    button.React({ControlInput::Kind::Press});
    return Reaction::Used;
  }
  // Enter on a check box or option button ends here as Ignored, being below Space, which leaves it
  // to the form's Default button.
  return ascii > key::Space ? Reaction::AccessKey : Reaction::Ignored;
}

// A check box's or option button's look: the mark in its brackets, then the
// caption.
void DrawMark(const Control& c, ControlPainter& painter, char32_t open, char32_t mark, char32_t close) {
  Painter& p = painter.paint;
  const Rect r = ControlRect(c);
  const Colours colours = painter.Own(c);
  p.Fill(r, U' ', colours.fore, colours.back);
  const Colours markColours = painter.Focused() ? Colours{painter.C(12), painter.C(11)} : colours;
  p.Put(r.x, r.y, open, markColours.fore, markColours.back);
  p.Put(r.x + 1, r.y, mark, markColours.fore, markColours.back);
  p.Put(r.x + 2, r.y, close, markColours.fore, markColours.back);
  painter.Caption(p, r.x + 4, r.y, ParseAccess(c.Caption), colours, Usable(c));
}

}  // namespace

Reaction CommandButton::React(const ControlInput& input) {
  if (input.kind == ControlInput::Kind::Character) return ButtonCharacter(*this, input.code, true);
  return Control::React(input);
}

void CommandButton::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  // The button that Enter presses wears the focus look: the focused button,
  // else the form's Default button while no other button has the focus.
  const Control* active = Parent().ActiveControl();
  const bool focused = painter.Focused() || (Default && painter.FormHasKeys() && Usable(*this) &&
                                             (active == nullptr || active->Type() != ControlType::CommandButton));
  p.Fill(r, U' ', colours.fore, colours.back);
  const AccessCaption caption = ParseAccess(Caption);
  const int len = CellCount(caption.text);
  if (r.h >= 3) {
    p.Box(r, focused, colours.fore, colours.back);
    painter.Caption(p, r.x + std::max(1, (r.w - len) / 2), r.y + r.h / 2, caption, colours, Usable(*this));
  } else {
    const int x = r.x + std::max(0, (r.w - len) / 2);
    painter.Caption(p, x, r.y, caption, colours, Usable(*this));
    // The marks go on after the caption, so a caption as wide as the button loses its end cells to
    // them while focused.
    if (focused) {
      p.Put(r.x, r.y, U'►', colours.fore, colours.back);
      p.Put(r.x + r.w - 1, r.y, U'◄', colours.fore, colours.back);
    }
  }
}

void CheckBox::SetValue(int value) {
  // Reduced to 0 or 1 before the comparison, so setting 5 on a checked box changes nothing and
  // raises no Click.
  value = value != 0 ? 1 : 0;
  if (value == value_) return;
  value_ = value;
  Raise(OnClick);
}

Reaction CheckBox::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::Character: return ButtonCharacter(*this, input.code, false);
    case ControlInput::Kind::Press:
    case ControlInput::Kind::Click: SetValue(value_ != 0 ? 0 : 1); return Reaction::Used;
    default: return Control::React(input);
  }
}

void CheckBox::Draw(ControlPainter& painter) const { DrawMark(*this, painter, U'[', value_ != 0 ? U'X' : U' ', U']'); }

void OptionButton::SetValue(bool value) {
  if (value == value_) return;
  value_ = value;
  // Clearing a button raises no Click and selects no other, so a group can be left without a
  // choice.
  if (!value) return;
  // The others are cleared through value_, not SetValue, and before Click is raised, so they raise
  // no Click of their own and the handler finds one choice. Unlike OptionGroup this covers
  // unusable buttons too, which may still hold the old choice.
  for (const auto& c : Parent().Controls())
    if (c.get() != this && c->Type() == ControlType::OptionButton && c->Container() == Container())
      static_cast<OptionButton&>(*c).value_ = false;
  Raise(OnClick);
}

Reaction OptionButton::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::Key: return ArrowKey(input.code) ? Reaction::Used : Reaction::Ignored;
    case ControlInput::Kind::Character: return ButtonCharacter(*this, input.code, false);
    case ControlInput::Kind::Press:
    case ControlInput::Kind::Click:
      if (!value_) SetValue(true);
      return Reaction::Used;
    default: return Control::React(input);
  }
}

// The arrows move the choice to the next or previous usable button of the
// group, wrapping round.
bool OptionButton::ArrowKey(int keyCode) {
  int direction = 0;
  if (keyCode == key::Up || keyCode == key::Left) direction = -1;
  if (keyCode == key::Down || keyCode == key::Right) direction = 1;
  if (direction == 0) return false;
  const auto group = OptionGroup(*this);
  const auto it = std::find(group.begin(), group.end(), this);
  // With nowhere to go the arrow still counts as used. The button itself is absent from the group
  // when it is not usable.
  if (group.size() < 2 || it == group.end()) return true;
  const int n = static_cast<int>(group.size());
  // The remainder of a negative number is negative in C++, hence the added n: from index 0 of 3,
  // Up gives -1, then 2, the last button.
  const int i = ((static_cast<int>(it - group.begin()) + direction) % n + n) % n;
  OptionButton* next = group[static_cast<std::size_t>(i)];
  next->SetFocus();
  next->SetValue(true);
  return true;
}

void OptionButton::Draw(ControlPainter& painter) const { DrawMark(*this, painter, U'(', value_ ? U'•' : U' ', U')'); }

Control* EnterOrEscapeButton(const Form& form, int ascii) {
  for (const auto& c : form.Controls()) {
    if (c->Type() != ControlType::CommandButton || !Usable(*c)) continue;
    const auto& b = static_cast<const CommandButton&>(*c);
    if ((ascii == key::Enter && b.Default) || (ascii == key::Escape && b.Cancel)) return c.get();
  }
  return nullptr;
}

std::vector<OptionButton*> OptionGroup(const Control& c) {
  std::vector<OptionButton*> group;
  for (Control* other : ByTabIndex(c.Parent()))
    if (other->Type() == ControlType::OptionButton && other->Container() == c.Container() && Usable(*other))
      group.push_back(static_cast<OptionButton*>(other));
  return group;
}

// A selected button that is not usable is not in the group, so the first usable one becomes the
// stop. The test for an empty group must come before front(), which an empty vector does not
// allow.
bool OptionGroupStop(const OptionButton& option) {
  const auto group = OptionGroup(option);
  for (const OptionButton* other : group)
    if (other->Value()) return other == &option;
  return !group.empty() && group.front() == &option;
}

bool OptionButton::InTabOrder() const { return OptionGroupStop(*this); }

AccessRole CommandButton::AccessKeyRole() const { return AccessRole::Press; }
AccessRole CheckBox::AccessKeyRole() const { return AccessRole::Press; }
AccessRole OptionButton::AccessKeyRole() const { return AccessRole::Press; }

}  // namespace tk
