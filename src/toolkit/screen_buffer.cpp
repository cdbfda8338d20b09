/*
 * Holds the screen as a grid of cells and passes on only the changes. Painter clips what is drawn
 * and splits a wide character over two cells, ScreenBuffer::Put stores the cells, and Flush
 * compares them with sent_, the copy of what the backend last got. A new area or placement marks
 * everything stale, so the next Flush sends the margin and every cell. A Painter refers to its
 * buffer and fixes its clip when made, so make a new one after a Resize.
 */
#include "toolkit/screen_buffer.h"

#include <algorithm>

#include "toolkit/display_text.h"

namespace tk {

// {0, 0, 10, 5} and {8, 3, 10, 5} share {8, 3, 2, 2}. Rectangles that do not meet give a width or
// height of 0, never a negative one.
Rect Rect::Intersect(const Rect& o) const {
  const int left = std::max(x, o.x);
  const int top = std::max(y, o.y);
  const int right = std::min(x + w, o.x + o.w);
  const int bottom = std::min(y + h, o.y + o.h);
  return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void ScreenBuffer::Resize(Rect area) {
  area.w = std::max(0, area.w);
  area.h = std::max(0, area.h);
  // The same area again keeps the picture; any other discards it, even one that only moves.
  if (area.x == area_.x && area.y == area_.y && area.w == area_.w && area.h == area_.h) return;
  area_ = area;
  cells_.assign(static_cast<std::size_t>(area_.w * area_.h), Cell{});
  // Flush uses one index for both grids, so they must stay equal in size.
  sent_ = cells_;
  allStale_ = true;
}

void ScreenBuffer::Clear(const Cell& cell) { std::fill(cells_.begin(), cells_.end(), cell); }

void ScreenBuffer::Put(int x, int y, const Cell& cell) {
  if (!area_.Contains(x, y)) return;
  // Half of a wide character that is written over takes the other half with it.
  Cell& old = cells_[Index(x, y)];
  // An 'A' put on the right half at column 6 blanks column 5; put on the left half at column 5, it
  // blanks column 6. The check against area_.x matters because the index before a row's first cell
  // belongs to the row above.
  if (old.ch == kRightHalf && cell.ch != kRightHalf && x > area_.x) cells_[Index(x - 1, y)].ch = U' ';
  if (old.ch != kRightHalf && CellWidth(old.ch) == 2 && area_.Contains(x + 1, y) &&
      cells_[Index(x + 1, y)].ch == kRightHalf)
    cells_[Index(x + 1, y)].ch = U' ';
  old = cell;
}

void ScreenBuffer::SetCursor(int x, int y, bool visible) {
  cursorX_ = x;
  cursorY_ = y;
  cursorVisible_ = visible;
}

void ScreenBuffer::Place(int left, int top, int terminalWidth, int terminalHeight, const Cell& margin) {
  if (left == left_ && top == top_ && terminalWidth == terminalWidth_ && terminalHeight == terminalHeight_ &&
      margin == margin_)
    return;
  left_ = left;
  top_ = top;
  terminalWidth_ = terminalWidth;
  terminalHeight_ = terminalHeight;
  margin_ = margin;
  // The cells are the same but land elsewhere in the terminal, which a comparison with sent_ would
  // not notice.
  Invalidate();
}

void ScreenBuffer::FillMargin(Backend& backend) const {
  for (int y = 0; y < terminalHeight_; ++y)
    for (int x = 0; x < terminalWidth_; ++x)
      if (!area_.Contains(x - left_, y - top_)) backend.WriteCell(x, y, margin_);
}

void ScreenBuffer::Invalidate() {
  allStale_ = true;
  // A cursor at column 0 or further right differs from -1, so it is sent again too.
  sentCursorX_ = -1;
}

int ScreenBuffer::Flush(Backend& backend) {
  int sent = 0;
  if (allStale_) FillMargin(backend);
  for (int y = area_.y; y < area_.y + area_.h; ++y) {
    for (int x = area_.x; x < area_.x + area_.w; ++x) {
      const std::size_t i = Index(x, y);
      if (allStale_ || !(cells_[i] == sent_[i])) {
        backend.WriteCell(left_ + x, top_ + y, cells_[i]);
        sent_[i] = cells_[i];
        ++sent;
      }
    }
  }
  allStale_ = false;
  const bool cursorChanged =
      cursorX_ != sentCursorX_ || cursorY_ != sentCursorY_ || cursorVisible_ != sentCursorVisible_;
  if (cursorChanged) {
    backend.SetCursor(left_ + cursorX_, top_ + cursorY_, cursorVisible_);
    sentCursorX_ = cursorX_;
    sentCursorY_ = cursorY_;
    sentCursorVisible_ = cursorVisible_;
  }
  // A pass that changed neither a cell nor the cursor does not flush the backend.
  if (sent > 0 || cursorChanged) backend.Flush();
  return sent;
}

Painter::Painter(ScreenBuffer& buffer, Rect clip) : buffer_(buffer), clip_(clip.Intersect(buffer.Area())) {}

int Painter::Put(int x, int y, char32_t ch, int fore, int back) {
  const int width = CellWidth(ch);
  // The position advances even outside the clip, so text that starts two columns left of it still
  // shows its third narrow character in the clip's first column.
  if (!clip_.Contains(x, y)) return x + width;
  // Colours are cut to their low four bits, so 17 becomes 1.
  const auto f = static_cast<std::uint8_t>(fore & 15);
  const auto b = static_cast<std::uint8_t>(back & 15);
  if (width == 2) {
    if (!clip_.Contains(x + 1, y)) {
      buffer_.Put(x, y, Cell{U' ', f, b});  // no half of a character at the edge
      return x + width;
    }
    buffer_.Put(x, y, Cell{ch, f, b});
    buffer_.Put(x + 1, y, Cell{kRightHalf, f, b});
    return x + width;
  }
  buffer_.Put(x, y, Cell{ch, f, b});
  return x + width;
}

void Painter::Fill(Rect r, char32_t ch, int fore, int back) {
  const Rect c = clip_.Intersect(r);
  for (int y = c.y; y < c.y + c.h; ++y)
    for (int x = c.x; x < c.x + c.w; ++x) Put(x, y, ch, fore, back);
}

int Painter::Text(int x, int y, std::u32string_view text, int fore, int back) {
  for (char32_t ch : text) x = Put(x, y, ch, fore, back);
  return x;
}

void Painter::Box(Rect r, bool doubled, int fore, int back) {
  // Below 2 by 2 the corners would fall on each other. At exactly 2 by 2 both loops are empty and
  // only the corners are drawn.
  if (r.w < 2 || r.h < 2) return;
  const char32_t h = doubled ? U'═' : U'─';
  const char32_t v = doubled ? U'║' : U'│';
  const int right = r.x + r.w - 1;
  const int bottom = r.y + r.h - 1;
  for (int x = r.x + 1; x < right; ++x) {
    Put(x, r.y, h, fore, back);
    Put(x, bottom, h, fore, back);
  }
  for (int y = r.y + 1; y < bottom; ++y) {
    Put(r.x, y, v, fore, back);
    Put(right, y, v, fore, back);
  }
  Put(r.x, r.y, doubled ? U'╔' : U'┌', fore, back);
  Put(right, r.y, doubled ? U'╗' : U'┐', fore, back);
  Put(r.x, bottom, doubled ? U'╚' : U'└', fore, back);
  Put(right, bottom, doubled ? U'╝' : U'┘', fore, back);
}

}  // namespace tk
