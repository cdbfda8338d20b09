/*
 * Paints the two caption controls and answers what the toolkit asks about their focus and content.
 * Each Draw first fills the whole rectangle in the control's own colours, so nothing drawn earlier
 * shows through, and then lays the caption over it. The label wraps and aligns its lines itself
 * and colours the access key cell by cell; the frame hands its single line to the painter.
 */
#include "toolkit/frame_label.h"

#include <algorithm>

#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"

namespace tk {

void Label::Draw(ControlPainter& painter) const {
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  Painter p = painter.paint.Clipped(r);  // a long caption ends at the label's edge
  p.Fill(r, U' ', colours.fore, colours.back);
  const AccessCaption caption = ParseAccess(Caption);
  const auto lines = WrapWords(caption.text, r.w, r.h);
  int offset = 0;  // position of the line's first character in caption.text
  for (int row = 0; row < static_cast<int>(lines.size()) && row < r.h; ++row) {
    const auto& line = lines[static_cast<std::size_t>(row)];
    // Searching from the end of the previous line keeps repeated words apart: if "to be to" wraps
    // into three lines, they start at 0, 3 and 6.
    offset = static_cast<int>(caption.text.find(line, static_cast<std::size_t>(offset)));
    const int len = static_cast<int>(line.size());
    const int cells = CellCount(line);
    int x = r.x;
    if (Align == Alignment::Right) x = r.x + r.w - cells;
    if (Align == Alignment::Center) x = r.x + (r.w - cells) / 2;
    // A line wider than the label keeps its beginning and loses its end, whatever the alignment.
    x = std::max(x, r.x);
    for (int k = 0; k < len; ++k) {
      const bool key = offset + k == caption.keyPos && Usable(*this);
      x = p.Put(x, r.y + row, line[static_cast<std::size_t>(k)], key ? painter.C(13) : colours.fore, colours.back);
    }
    offset += len;
  }
}

void Frame::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  p.Fill(r, U' ', colours.fore, colours.back);
  p.Box(r, false, colours.fore, colours.back);
  if (!Caption.empty()) {
    AccessCaption caption = ParseAccess(Caption);
    caption.text = Padded(caption.text);
    // The padding shifts the text by one; a negative position means no access key and must stay
    // negative.
    if (caption.keyPos >= 0) ++caption.keyPos;
    Painter top = p.Clipped({r.x + 1, r.y, r.w - 2, 1});
    painter.Caption(top, r.x + 1, r.y, caption, colours, Usable(*this));
  }
}

bool Label::TakesFocus() const { return false; }
AccessRole Label::AccessKeyRole() const { return AccessRole::FocusNext; }

bool Frame::TakesFocus() const { return false; }
bool Frame::HoldsControls() const { return true; }
int Frame::ContentInset() const { return 1; }
AccessRole Frame::AccessKeyRole() const { return AccessRole::FocusNext; }

}  // namespace tk
