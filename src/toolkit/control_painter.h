// What a control draws with: a painter clipped to where it shows, the
// screen's colour table, whether it has the focus, and the cursor.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/colour_reduction.h"
#include "toolkit/layout.h"
#include "toolkit/screen_buffer.h"

namespace tk {

struct Colours {
  int fore;
  int back;
};

class ControlPainter {
 public:
  ControlPainter(Painter painter, ScreenBuffer& buffer, const std::array<int, 18>& colours, bool formHasKeys,
                 bool focused)
      : paint(painter), buffer_(buffer), colours_(colours), formHasKeys_(formHasKeys), focused_(focused) {}

  Painter paint;
  // Entry of the screen's colour table (see SetScreenColor).
  int C(int entry) const { return colours_[static_cast<std::size_t>(entry)]; }
  // The control's form is the one in front and no menu is open.
  bool FormHasKeys() const { return formHasKeys_; }
  bool Focused() const { return focused_; }
  void SetCursor(int x, int y) { buffer_.SetCursor(x, y, true); }
  // The control's own colours, the text greyed while it cannot be used
  // (in a grey that still reads on the control's background).
  Colours Own(const Control& c) const {
    return {Usable(c) ? c.ForeColor : GreyedColour(C(8), c.BackColor), c.BackColor};
  }
  // A caption from x on, its access letter marked while usable.
  void Caption(Painter& p, int x, int y, const AccessCaption& caption, Colours colours, bool usable) const;

 private:
  ScreenBuffer& buffer_;
  const std::array<int, 18>& colours_;
  bool formHasKeys_;
  bool focused_;
};

// A text with a blank on either side (captions on border lines).
std::u32string Padded(std::u32string_view text);
// The text in lines of width cells, broken at blanks, at most rows of them
// (one line when rows is 1).
std::vector<std::u32string> WrapWords(const std::u32string& text, int width, int rows);

}  // namespace tk
