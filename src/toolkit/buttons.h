// The buttons: command buttons, check boxes and option buttons. Space
// presses the focused one, and a letter typed on one works as Alt+letter.
#pragma once

#include <vector>

#include "toolkit/control.h"

namespace tk {

// Caption "&Help" makes H the access key (Alt+H presses it). Default: Enter
// presses it where the focused control does not use Enter itself. Cancel: Esc
// presses it.
class CommandButton : public Control {
 public:
  using Control::Control;
  bool Default = false;
  bool Cancel = false;

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;
  AccessRole AccessKeyRole() const override;
};

// Value 0 or 1; setting a different Value raises Click (as a user's Space or
// click does).
class CheckBox : public Control {
 public:
  using Control::Control;
  int Value() const { return value_; }
  void SetValue(int value);

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;
  AccessRole AccessKeyRole() const override;

 private:
  int value_ = 0;
};

// Grouped by container: selecting one clears the others of the same
// container. Selecting raises Click. From the keyboard a group is one stop
// in the tab order, whatever its buttons' TabStop: Tab (and Shift+Tab) lands
// on the selected button, or on the first one in TabIndex order when none is
// selected, without choosing it; the arrow keys then move the choice to the
// next or previous usable button of the group (wrapping round), raising its
// Click, and Space chooses the focused button.
class OptionButton : public Control {
 public:
  using Control::Control;
  bool Value() const { return value_; }
  void SetValue(bool value);

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;
  AccessRole AccessKeyRole() const override;
  bool InTabOrder() const override;  // the group's one stop

 private:
  bool ArrowKey(int keyCode);
  bool value_ = false;
};

// The button that Enter (its usable Default button) or Escape (its usable
// Cancel button) presses on the form; nullptr for another key or none.
Control* EnterOrEscapeButton(const Form& form, int ascii);

// The usable option buttons of c's group (its container) in tab order.
std::vector<OptionButton*> OptionGroup(const Control& c);
// A group of option buttons is one tab stop, whatever its buttons' TabStop
// (a group the keyboard could not reach would leave choices to the mouse):
// Tab lands on the selected button, or on the first when none is selected.
bool OptionGroupStop(const OptionButton& option);

}  // namespace tk
