// How the 16 text-mode colours show on a terminal of only eight: the low
// three bits choose the colour and a bright foreground shows bold. A bright
// background has no colour of its own there, so a foreground that would
// match the dimmed background is turned light grey on black, or black on
// the others, to keep the text readable (black on dark grey, the selection
// of a list without the focus, would otherwise vanish).
#pragma once

namespace tk {

struct EightColours {
  int fore;  // 0-7
  int back;  // 0-7
  bool bold;
  friend bool operator==(const EightColours&, const EightColours&) = default;
};

EightColours ReduceToEightColours(int fore, int back);

}  // namespace tk
