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

// On a terminal without colours a cell on a light background (light grey,
// white, light green, light cyan, yellow) shows in reverse video, one on a
// dark background plainly: so a focus or selection bar in a dark colour
// stands out from the light list or form around it.
bool ReverseWithoutColours(int back);

}  // namespace tk
