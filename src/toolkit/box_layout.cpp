#include "toolkit/box_layout.h"

#include <algorithm>

#include "toolkit/display_text.h"

namespace tk {
namespace {

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// One line of the box: bytes of the text and the cells they take.
struct Piece {
  std::string_view bytes;
  int cells = 0;
};

// The first pieces (at most limit) that line wraps into, and whether more
// would follow.
struct Wrapped {
  std::vector<Piece> pieces;
  bool more = false;
};

Wrapped WrapLine(std::string_view line, int width, int limit) {
  Wrapped out;
  std::size_t start = 0;
  for (;;) {
    if (static_cast<int>(out.pieces.size()) == limit) {
      out.more = true;
      return out;
    }
    // Wide characters take two cells; one that would pass the width starts
    // the next piece (unless it is the piece's first, on a box one cell wide).
    std::size_t end = start;
    int cells = 0;
    while (end < line.size()) {
      const DisplayUnit unit = DisplayUnitAt(line, end);
      const int unitCells = CellWidth(unit.ch);
      if (cells + unitCells > width && end > start) break;
      end += unit.length;
      cells += unitCells;
    }
    if (end == line.size()) {
      out.pieces.push_back({line.substr(start), cells});
      return out;
    }
    // Too wide: the last blank up to and including the character after the
    // width, unless it is the first byte, ends the piece and is dropped.
    std::size_t blank = end;
    while (blank > start && line[blank] != ' ') --blank;
    if (blank > start) {
      end = blank;
      cells = CellCount(DisplayText(line.substr(start, end - start)));
    }
    out.pieces.push_back({line.substr(start, end - start), cells});
    start = line[end] == ' ' ? end + 1 : end;
  }
}

// The lines of text between its line breaks: the first maxLines, and the
// last one when there are more (dropped then says after which one kept the
// text was cut).
struct TextLines {
  std::vector<std::string_view> lines;
  std::size_t dropped = 0;  // lines left out before the last one
};

TextLines SplitLines(std::string_view text, std::size_t maxLines) {
  TextLines out;
  std::string_view last;
  std::size_t count = 0;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = start;
    while (end < text.size() && !IsLineBreak(text[end])) ++end;
    last = text.substr(start, end - start);
    if (count < maxLines) out.lines.push_back(last);
    ++count;
    if (end == text.size()) break;
    start = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? end + 2 : end + 1;
  }
  if (count > maxLines) {
    out.lines.back() = last;
    out.dropped = count - maxLines;
  }
  return out;
}

// Puts the ellipsis at the end of a piece, in place of its last character
// when the piece is full (a wide one leaves a cell beside the ellipsis).
std::string WithEllipsis(const Piece& piece, int width, int& cells) {
  std::string text(piece.bytes);
  cells = piece.cells;
  if (cells >= width && !text.empty()) {
    std::size_t lastUnit = 0;
    for (std::size_t i = 0; i < text.size(); i += DisplayUnitAt(text, i).length) lastUnit = i;
    cells -= CellWidth(DisplayUnitAt(text, lastUnit).ch);
    text.erase(lastUnit);
  }
  ++cells;
  return text + std::string(kBoxTextEllipsis);
}

}  // namespace

BoxText LayOutBoxText(std::string_view text, int width, int maxLines) {
  width = std::max(width, 1);
  maxLines = std::max(maxLines, 1);
  const TextLines split = SplitLines(text, static_cast<std::size_t>(maxLines));
  const std::size_t count = split.lines.size();
  // Each line wrapped to no more than the whole box could show.
  std::vector<Wrapped> wrapped;
  wrapped.reserve(count);
  for (std::string_view line : split.lines) wrapped.push_back(WrapLine(line, width, maxLines));
  // Lines the box gives to each: the longest gives up one at a time.
  std::vector<int> allowed;
  int total = 0;
  for (const Wrapped& w : wrapped) {
    allowed.push_back(static_cast<int>(w.pieces.size()));
    total += allowed.back();
  }
  while (total > maxLines) {
    const auto longest = std::max_element(allowed.begin(), allowed.end());
    --*longest;
    --total;
  }

  BoxText box;
  for (std::size_t i = 0; i < count; ++i) {
    const Wrapped& w = wrapped[i];
    const auto kept = static_cast<std::size_t>(allowed[i]);
    const bool droppedAfter = split.dropped > 0 && (i + 2 == count || count == 1);
    const bool cutHere = kept < w.pieces.size() || w.more || droppedAfter;
    for (std::size_t p = 0; p < kept; ++p) {
      int cells = w.pieces[p].cells;
      if (cutHere && p + 1 == kept) {
        box.lines.push_back(WithEllipsis(w.pieces[p], width, cells));
      } else {
        box.lines.emplace_back(w.pieces[p].bytes);
      }
      box.width = std::max(box.width, cells);
    }
    box.cut = box.cut || cutHere;
  }
  return box;
}

}  // namespace tk
