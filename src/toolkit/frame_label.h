// The controls that only show: the label (a caption, wrapped at blanks)
// and the frame (a box with a caption that holds other controls). Neither
// takes the focus; an access key in their caption moves it to the next
// control in the tab order.
#pragma once

#include "toolkit/control.h"

namespace tk {

class Label : public Control {
 public:
  using Control::Control;
  Alignment Align = Alignment::Left;
  BorderStyle Border = BorderStyle::None;

  void Draw(ControlPainter& painter) const override;
  bool TakesFocus() const override;
  AccessRole AccessKeyRole() const override;
};

class Frame : public Control {
 public:
  using Control::Control;

  void Draw(ControlPainter& painter) const override;
  bool TakesFocus() const override;
  bool HoldsControls() const override;
  int ContentInset() const override;
  AccessRole AccessKeyRole() const override;
};

}  // namespace tk
