// The lines of a message or input box's text: cut to the box's width and no
// more of them than the screen has room for, so that the box, its question
// and its buttons stay on the screen whatever the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tk {

struct BoxText {
  std::vector<std::string> lines;
  int width = 0;     // display cells of the widest line
  bool cut = false;  // some of the text is not shown
};

// Marks where a text that did not fit was cut.
inline constexpr std::string_view kBoxTextEllipsis = "\u2026";

// Breaks text at CR, CR LF and a lone LF, and a line wider than width cells
// at its last blank within the width (or hard, inside a longer word; the
// blank at the break is dropped). When the result has more than maxLines
// lines, the longest lines of the text give up their ends first, so that the
// short ones around them (a question after a long line) stay whole; a text
// of more lines than maxLines keeps its first lines and its last one. Each
// cut ends in the ellipsis, in place of the last character of a full line.
// Takes time in proportion to the text at most, and looks at little more of
// a long line than it keeps.
BoxText LayOutBoxText(std::string_view text, int width, int maxLines);

}  // namespace tk
