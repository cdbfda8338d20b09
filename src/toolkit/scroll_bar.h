// The scroll bars: a value between Min and Max, set by its arrows, track
// and thumb.
#pragma once

#include "toolkit/control.h"

namespace tk {

// Value between Min and Max. With the mouse: a click on an arrow moves it by
// SmallChange, a click in the track beside the thumb by LargeChange, and the
// thumb pressed and released elsewhere sets the Value for the cell where it
// is released (clamped to the ends); each change raises Change. With the
// focus, the arrows, PgUp/PgDn and Home/End do the same. Min and Max are
// plain fields: a Value outside a new range stays until the next SetValue
// (and is drawn at the nearer end). Attached keeps a vertical bar on the
// form's right interior edge and a horizontal one on its bottom edge at any
// size.
class ScrollBar : public Control {
 public:
  using Control::Control;
  int Min = 0;
  int Max = 32767;
  int SmallChange = 1;
  int LargeChange = 1;
  bool Attached = false;
  int Value() const { return value_; }
  void SetValue(int value);  // clamped to Min..Max; a change raises Change

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;
  FormEdge AttachedEdge() const override;  // when Attached on the form itself

 private:
  bool Vertical() const { return Type() == ControlType::VScrollBar; }
  // The bar's position of a screen cell, and its length, in cells.
  int PositionOf(int x, int y) const;
  int Length() const;
  void Press(int pos);
  int value_ = 0;
  bool thumbPressed_ = false;  // the release says where it was dragged to
};
class HScrollBar : public ScrollBar {
 public:
  using ScrollBar::ScrollBar;
};
class VScrollBar : public ScrollBar {
 public:
  using ScrollBar::ScrollBar;
};

// A scroll bar of length cells (arrows at both ends, the track between):
// the cell of its thumb counted from the first arrow, and the value whose
// thumb lies at cell pos (clamped to the track).
int ThumbCell(const ScrollBar& bar, int length);
int ValueAtCell(const ScrollBar& bar, int length, int pos);

}  // namespace tk
