// Small text forms of the help system: fixed-width names and lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/trimmed.h"

// text cut after width characters or filled with blanks to width.
inline std::string FilledTo(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}
