#include "bill/dxf_line_reader.h"

bool IsTextMarkerLine(std::string_view line) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    // Or-ing 0x20 folds only the ASCII capitals onto these four letters.
    if ((line[i] | 0x20) == 't' && (line[i + 1] | 0x20) == 'e' && (line[i + 2] | 0x20) == 'x' &&
        (line[i + 3] | 0x20) == 't' && (i == 0 || line[i - 1] == ' ') && (i + 4 == n || line[i + 4] == ' ')) {
      return true;
    }
  }
  return false;
}
