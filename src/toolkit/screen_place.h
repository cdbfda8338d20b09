// Where the program's screen lies in the terminal. Every window is laid out
// on a screen of 80 columns and 24 or 25 rows; a terminal of that size is
// the screen, a larger one shows it centred with the rest in the desktop
// colour, and a smaller one shows only a message naming the size needed.
#pragma once

#include "toolkit/screen_buffer.h"

namespace tk {

inline constexpr int kScreenColumns = 80;
inline constexpr int kFewestScreenRows = 24;  // every window lies in rows 0 to 23
inline constexpr int kMostScreenRows = 25;

struct ScreenPlace {
  // The program's screen in terminal cells; the whole terminal when it is
  // too small.
  Rect screen;
  bool tooSmall = false;
};

ScreenPlace PlaceScreen(int terminalWidth, int terminalHeight);

}  // namespace tk
