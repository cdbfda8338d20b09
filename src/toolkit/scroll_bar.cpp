/*
 * Turns keys and mouse presses into a new value, and the value into a thumb cell to draw. React
 * passes keys straight to SetValue and sends a press through PositionOf to Press. The release of a
 * pressed thumb goes through ValueAtCell, with thumbPressed_ carrying the state between the two
 * events. ThumbCell serves both hit testing and drawing, so a press is judged against the thumb as
 * drawn.
 */
#include "toolkit/scroll_bar.h"

#include <algorithm>
#include <utility>

#include "toolkit/backend.h"
#include "toolkit/control_painter.h"

namespace tk {

FormEdge ScrollBar::AttachedEdge() const {
  if (!Attached || Container() != nullptr) return FormEdge::None;
  return Vertical() ? FormEdge::Right : FormEdge::Bottom;
}

void ScrollBar::SetValue(int value) {
  // std::clamp needs its lower bound first, so the ends are sorted: a bar with Min 10 and Max 0
  // still accepts 0 to 10.
  value = std::clamp(value, std::min(Min, Max), std::max(Min, Max));
  if (value == value_) return;
  value_ = value;
  Raise(OnChange);
}

Reaction ScrollBar::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::Key:
      switch (input.code) {
        case key::Up:
        case key::Left: SetValue(value_ - SmallChange); return Reaction::Used;
        case key::Down:
        case key::Right: SetValue(value_ + SmallChange); return Reaction::Used;
        case key::PageUp: SetValue(value_ - LargeChange); return Reaction::Used;
        case key::PageDown: SetValue(value_ + LargeChange); return Reaction::Used;
        case key::Home: SetValue(Min); return Reaction::Used;
        case key::End: SetValue(Max); return Reaction::Used;
        default: return Reaction::Ignored;
      }
    case ControlInput::Kind::MouseDown: Press(PositionOf(input.x, input.y)); return Reaction::Used;
    case ControlInput::Kind::MouseUp: {
      const int pos = PositionOf(input.x, input.y);
      // The exchange ends the drag wherever the release falls. Releasing on the thumb's own cell
      // must keep the value: with 12 cells and 0 to 100, value 5 lies in cell 1, which ValueAtCell
      // would turn into 0.
      if (std::exchange(thumbPressed_, false) && pos != ThumbCell(*this, Length()))
        SetValue(ValueAtCell(*this, Length(), pos));
      return Reaction::Used;
    }
    case ControlInput::Kind::Click: return Reaction::Used;  // a bar is no button
    default: return Control::React(input);
  }
}

int ScrollBar::PositionOf(int x, int y) const {
  const Rect r = ControlRect(*this);
  return Vertical() ? y - r.y : x - r.x;
}

int ScrollBar::Length() const {
  const Rect r = ControlRect(*this);
  return Vertical() ? r.h : r.w;
}

// An arrow moves by SmallChange, the track beside the thumb by LargeChange.
void ScrollBar::Press(int pos) {
  const int length = Length();
  const int thumb = ThumbCell(*this, length);
  thumbPressed_ = false;
  if (pos == 0) SetValue(value_ - SmallChange);
  else if (pos == length - 1) SetValue(value_ + SmallChange);
  else if (pos < thumb) SetValue(value_ - LargeChange);
  else if (pos > thumb) SetValue(value_ + LargeChange);
  else thumbPressed_ = true;
}

void ScrollBar::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  const bool vertical = Vertical();
  const int length = vertical ? r.h : r.w;
  p.Fill(r, U'░', colours.fore, colours.back);
  if (length < 2) return;
  auto put = [&](int pos, char32_t ch, Colours k) {
    if (vertical) p.Fill({r.x, r.y + pos, r.w, 1}, ch, k.fore, k.back);
    else p.Fill({r.x + pos, r.y, 1, r.h}, ch, k.fore, k.back);
  };
  put(0, vertical ? U'▲' : U'◄', colours);
  put(length - 1, vertical ? U'▼' : U'►', colours);
  if (length > 2)
    put(ThumbCell(*this, length), U'█', painter.Focused() ? Colours{painter.C(12), painter.C(11)} : colours);
}

// With 12 cells, 0 to 100 and value 50, the track is 10 and 50 * 9 / 100 gives 4, so the thumb is
// at cell 5.
int ThumbCell(const ScrollBar& bar, int length) {
  const int track = std::max(1, length - 2);
  // The difference of two ints may not fit an int, hence the wider type.
  const long long span = static_cast<long long>(bar.Max) - bar.Min;
  if (span == 0) return 1;
  const long long at = (static_cast<long long>(bar.Value()) - bar.Min) * (track - 1) / span;
  return 1 + static_cast<int>(std::clamp<long long>(at, 0, track - 1));
}

int ValueAtCell(const ScrollBar& bar, int length, int pos) {
  const int track = std::max(1, length - 2);
  // A track of one cell cannot tell values apart, and track - 1 would divide by zero below.
  if (track == 1) return bar.Value();
  const long long at = std::clamp(pos - 1, 0, track - 1);
  const long long span = static_cast<long long>(bar.Max) - bar.Min;
  // Rounded away from Min, so the thumb of the value found lies at pos.
  const long long step = (at * span + (span >= 0 ? track - 2 : -(track - 2))) / (track - 1);
  return static_cast<int>(bar.Min + step);
}

}  // namespace tk
