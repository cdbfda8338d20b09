// The picture box: a surface that keeps what is printed on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/control.h"

namespace tk {

// A drawing surface with its own contents; Print writes text at CurrentX,
// CurrentY in ForeColor, clipped at the edges, then moves to the start of the
// next row (unless newline is false: then CurrentX moves past the text).
// The contents are always kept (as AutoRedraw keeps them), through hiding and
// covering; cells never printed since Cls show BackColor.
class PictureBox : public Control {
 public:
  PictureBox(Form& form, ControlType type, std::string name, int index, Control* container);
  BorderStyle Border = BorderStyle::FixedSingle;
  bool AutoRedraw = false;
  int CurrentX = 0;
  int CurrentY = 0;
  void Cls();  // clears to BackColor, CurrentX = CurrentY = 0
  void Print(std::string_view text, bool newline = true);
  int ScaleWidth() const;  // interior size in cells
  int ScaleHeight() const;
  // The cell at interior position (x, y), as printed.
  Cell CellAt(int x, int y) const;

  void Draw(ControlPainter& painter) const override;
  bool HoldsControls() const override;
  int ContentInset() const override;  // the border, when there is room inside it

 private:
  // The cells, sized to the interior now (contents kept).
  void FitCells();
  std::vector<Cell> cells_;
  int cellsWidth_ = 0;
  int cellsHeight_ = 0;
};

}  // namespace tk
