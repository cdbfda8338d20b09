/*
 * Converts between byte offsets and screen columns of a line and cuts text by columns. Each walk
 * starts at the first byte, because characters differ in length and width.
 */
#include "help/cell_columns.h"

#include <algorithm>

#include "toolkit/display_text.h"

int CellColumnAt(std::string_view line, std::size_t offset) {
  int column = 1;
  for (std::size_t at = 0; at < line.size() && at < offset;) {
    const tk::DisplayUnit unit = tk::DisplayUnitAt(line, at);
    column += tk::CellWidth(unit.ch);
    at += unit.length;
  }
  return column;
}

std::size_t OffsetOfColumn(std::string_view line, int column) {
  int next = 1;  // the column of the character at at
  for (std::size_t at = 0; at < line.size();) {
    const tk::DisplayUnit unit = tk::DisplayUnitAt(line, at);
    next += tk::CellWidth(unit.ch);
    // next is already past the character, so a wide one on columns 3 and 4 (next = 5) matches
    // both.
    if (column < next) return at;
    at += unit.length;
  }
  return line.size();
}

int CellsOf(std::string_view text) { return CellColumnAt(text, text.size()) - 1; }

std::string CellSlice(std::string_view text, int from, int width) {
  std::string slice;
  const int last = from + width - 1;
  int column = 1;
  for (std::size_t at = 0; at < text.size() && column <= last;) {
    const tk::DisplayUnit unit = tk::DisplayUnitAt(text, at);
    const int cells = tk::CellWidth(unit.ch);
    // With from 5 and width 3, a wide character on columns 4 and 5 leaves one blank: min(5, 7) -
    // max(4, 5) + 1.
    if (column >= from && column + cells - 1 <= last) slice.append(text.substr(at, unit.length));
    else if (column + cells - 1 >= from)
      slice.append(static_cast<std::size_t>(std::min(column + cells - 1, last) - std::max(column, from) + 1), ' ');
    column += cells;
    at += unit.length;
  }
  return slice;
}
