/*
 * Centres a screen of fixed width in the terminal, or reports the terminal too small.
 */
#include "toolkit/screen_place.h"

#include <algorithm>

namespace tk {

ScreenPlace PlaceScreen(int terminalWidth, int terminalHeight) {
  if (terminalWidth < kScreenColumns || terminalHeight < kFewestScreenRows)
    return {{0, 0, std::max(0, terminalWidth), std::max(0, terminalHeight)}, true};
  const int rows = std::min(terminalHeight, kMostScreenRows);
  // A 101 by 30 terminal gives left 10, top 2, 25 rows.
  return {{(terminalWidth - kScreenColumns) / 2, (terminalHeight - rows) / 2, kScreenColumns, rows}, false};
}

}  // namespace tk
