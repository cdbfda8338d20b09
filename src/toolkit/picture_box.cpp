/*
 * Keeps a grid of cells, stored row by row, that text is printed into at a cursor and that drawing
 * copies to the screen. Cls and Print call FitCells first, so a changed size or border reaches the
 * grid only when one of them next runs. Draw and CellAt are const and leave the grid alone, so
 * they bound their reads by its stored size. A cell holding U'\0' takes the box's colours when it
 * is read or drawn; printed cells keep the colours they were printed in.
 */
#include "toolkit/picture_box.h"

#include <algorithm>

#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"

namespace tk {

PictureBox::PictureBox(Form& form, ControlType type, std::string name, int index, Control* container)
    : Control(form, type, std::move(name), index, container) {}

bool PictureBox::HoldsControls() const { return true; }

// The border takes a cell on each side, so a 3 by 3 box keeps one interior cell; a box 10 wide and
// 2 high gets inset 0.
int PictureBox::ContentInset() const { return Border != BorderStyle::None && Width >= 3 && Height >= 3 ? 1 : 0; }

int PictureBox::ScaleWidth() const { return std::max(0, Width - 2 * ContentInset()); }

int PictureBox::ScaleHeight() const { return std::max(0, Height - 2 * ContentInset()); }

void PictureBox::Cls() {
  FitCells();
  std::fill(cells_.begin(), cells_.end(), Cell{U'\0', 0, 0});
  CurrentX = 0;
  CurrentY = 0;
}

void PictureBox::Print(std::string_view text, bool newline) {
  FitCells();
  const auto fore = static_cast<std::uint8_t>(ForeColor & 15);
  const auto back = static_cast<std::uint8_t>(BackColor & 15);
  // Cells outside the grid are dropped while CurrentX still advances, so text begun at -2 shows
  // from its third column, and nothing wraps or scrolls.
  auto put = [&](int x, char32_t ch) {
    if (x >= 0 && CurrentY >= 0 && x < cellsWidth_ && CurrentY < cellsHeight_)
      cells_[static_cast<std::size_t>(CurrentY * cellsWidth_ + x)] = Cell{ch, fore, back};
  };
  // Walked unit by unit, with no list of them: a run prints every line it
  // finds here.
  for (std::size_t at = 0; at < text.size();) {
    const DisplayUnit unit = DisplayUnitAt(text, at);
    at += unit.length;
    // With 10 columns, a wide character at 8 fills 8 and 9; at 9 it leaves a blank and CurrentX
    // becomes 11.
    if (CellWidth(unit.ch) == 2) {
      // A wide character cut by the right edge shows as a blank.
      const bool fits = CurrentX + 1 < cellsWidth_;
      put(CurrentX, fits ? unit.ch : U' ');
      if (fits) put(CurrentX + 1, kRightHalf);
      CurrentX += 2;
      continue;
    }
    put(CurrentX, unit.ch);
    ++CurrentX;
  }
  if (newline) {
    CurrentX = 0;
    ++CurrentY;
  }
}

Cell PictureBox::CellAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= cellsWidth_ || y >= cellsHeight_)
    return Cell{U' ', static_cast<std::uint8_t>(ForeColor & 15), static_cast<std::uint8_t>(BackColor & 15)};
  Cell cell = cells_[static_cast<std::size_t>(y * cellsWidth_ + x)];
  if (cell.ch == U'\0')
    cell = Cell{U' ', static_cast<std::uint8_t>(ForeColor & 15), static_cast<std::uint8_t>(BackColor & 15)};
  return cell;
}

void PictureBox::FitCells() {
  const int w = std::max(0, ScaleWidth());
  const int h = std::max(0, ScaleHeight());
  if (w == cellsWidth_ && h == cellsHeight_) return;
  // Copied by position because the row length changes: going from 4 to 6 columns, the cell at x 1,
  // y 2 moves from index 9 to 13. Cells cut off by shrinking are lost.
  std::vector<Cell> cells(static_cast<std::size_t>(w * h), Cell{U'\0', 0, 0});
  for (int y = 0; y < std::min(h, cellsHeight_); ++y)
    for (int x = 0; x < std::min(w, cellsWidth_); ++x)
      cells[static_cast<std::size_t>(y * w + x)] = cells_[static_cast<std::size_t>(y * cellsWidth_ + x)];
  cells_ = std::move(cells);
  cellsWidth_ = w;
  cellsHeight_ = h;
}

void PictureBox::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  p.Fill(r, U' ', ForeColor, BackColor);
  const Rect content = ContentRect(*this);
  if (content.w != r.w) p.Box(r, false, ForeColor, BackColor);
  Painter inside = p.Clipped(content);
  // The interior may have grown or shrunk since the last print; the part without cells keeps the
  // fill above.
  const int w = std::min(content.w, cellsWidth_);
  const int h = std::min(content.h, cellsHeight_);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Cell& cell = cells_[static_cast<std::size_t>(y * cellsWidth_ + x)];
      // Never printed since the last Cls: background; a wide character's
      // right half: drawn with it.
      if (cell.ch == U'\0' || cell.ch == kRightHalf) continue;
      inside.Put(content.x + x, content.y + y, cell.ch, cell.fore, cell.back);
    }
  // A picture box that takes keys shows the cursor where it prints next.
  if (painter.Focused() && !content.Empty())
    painter.SetCursor(content.x + std::clamp(CurrentX, 0, content.w - 1),
                      content.y + std::clamp(CurrentY, 0, content.h - 1));
}

}  // namespace tk
