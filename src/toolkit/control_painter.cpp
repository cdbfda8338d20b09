/*
 * Draws captions with their access letter marked and breaks text into lines, measured in display
 * cells because a character may take more than one.
 */
#include "toolkit/control_painter.h"

#include <algorithm>

#include "toolkit/display_text.h"

namespace tk {

void ControlPainter::Caption(Painter& p, int x, int y, const AccessCaption& caption, Colours colours,
                             bool usable) const {
  for (int i = 0; i < static_cast<int>(caption.text.size()); ++i) {
    const bool key = i == caption.keyPos && usable;
    x = p.Put(x, y, caption.text[static_cast<std::size_t>(i)], key ? C(13) : colours.fore, colours.back);
  }
}

std::u32string Padded(std::u32string_view text) {
  std::u32string out(text.size() + 2, U' ');
  std::copy(text.begin(), text.end(), out.begin() + 1);
  return out;
}

std::vector<std::u32string> WrapWords(const std::u32string& text, int width, int rows) {
  std::vector<std::u32string> lines;
  // A single row comes back whole, even when wider than width.
  if (rows <= 1 || width <= 0) {
    lines.push_back(text);
    return lines;
  }
  std::size_t i = 0;
  while (i < text.size() && static_cast<int>(lines.size()) < rows) {
    // w: the characters from i that fill the width.
    std::size_t w = 0;
    for (int cells = 0; i + w < text.size() && cells + CellWidth(text[i + w]) <= width; ++w)
      cells += CellWidth(text[i + w]);
    if (text.size() - i <= w) {
      lines.push_back(text.substr(i));
      break;
    }
    // A character wider than the whole width still gets a line; with w at 0 the loop would add
    // empty lines until rows ran out.
    if (w == 0) w = 1;
    // The search starts one past the width, so a word that just fills it stays whole: "abc def" at
    // width 3 gives "abc" and "def".
    std::size_t cut = text.rfind(U' ', i + w);
    if (cut == std::u32string::npos || cut <= i) cut = i + w;
    lines.push_back(text.substr(i, cut - i));
    i = cut;
    while (i < text.size() && text[i] == U' ') ++i;
  }
  return lines;
}

}  // namespace tk
