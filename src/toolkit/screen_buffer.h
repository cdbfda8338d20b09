// The toolkit's picture of the screen. Controls draw here, never into a
// terminal; Flush hands the backend only the cells that differ from what it
// was last given. The buffer may lie anywhere in a larger terminal: Flush
// then shifts every cell and the cursor there, and fills the cells around
// it with the margin cell. Its cells may also reach left of and above its
// (0, 0), for a window that takes the whole terminal around a screen that
// lies in the middle of it.
#pragma once

#include <string_view>
#include <vector>

#include "toolkit/backend.h"

namespace tk {

struct Rect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  Rect Intersect(const Rect& o) const;
  Rect Inset(int by) const { return {x + by, y + by, w - 2 * by, h - 2 * by}; }
  bool Empty() const { return w <= 0 || h <= 0; }
};

class ScreenBuffer {
 public:
  void Resize(int width, int height) { Resize({0, 0, width, height}); }
  void Resize(Rect area);  // the cells held, in the buffer's coordinates
  const Rect& Area() const { return area_; }
  int Width() const { return area_.w; }
  int Height() const { return area_.h; }
  void Clear(const Cell& cell);
  void Put(int x, int y, const Cell& cell);
  const Cell& At(int x, int y) const { return cells_[Index(x, y)]; }
  void SetCursor(int x, int y, bool visible);
  // Where the buffer's top-left cell lies in a terminal of the given size,
  // and what the cells outside the buffer show.
  void Place(int left, int top, int terminalWidth, int terminalHeight, const Cell& margin);
  int Left() const { return left_; }
  int Top() const { return top_; }
  // Makes the next Flush send every cell (after a resize or a resume).
  void Invalidate();
  // Sends the changed cells and the cursor; returns the number of cells sent.
  int Flush(Backend& backend);

 private:
  std::size_t Index(int x, int y) const { return static_cast<std::size_t>((y - area_.y) * area_.w + (x - area_.x)); }
  void FillMargin(Backend& backend) const;
  Rect area_;
  int left_ = 0, top_ = 0;
  int terminalWidth_ = 0, terminalHeight_ = 0;
  Cell margin_{};
  std::vector<Cell> cells_;
  std::vector<Cell> sent_;
  bool allStale_ = true;
  int cursorX_ = 0, cursorY_ = 0;
  bool cursorVisible_ = false;
  int sentCursorX_ = -1, sentCursorY_ = -1;
  bool sentCursorVisible_ = false;
};

// Draws into a ScreenBuffer, clipped to a rectangle.
class Painter {
 public:
  Painter(ScreenBuffer& buffer, Rect clip);
  Painter Clipped(Rect r) const { return Painter(buffer_, clip_.Intersect(r)); }
  // Puts a display character at x (a wide one over two cells, or a blank
  // where its right half would be cut off); returns the x after it.
  int Put(int x, int y, char32_t ch, int fore, int back);
  void Fill(Rect r, char32_t ch, int fore, int back);
  // Writes text (already display characters) from x on; returns the x after it.
  int Text(int x, int y, std::u32string_view text, int fore, int back);
  // A box of line characters around r; double lines when doubled.
  void Box(Rect r, bool doubled, int fore, int back);

 private:
  ScreenBuffer& buffer_;
  Rect clip_;
};

}  // namespace tk
