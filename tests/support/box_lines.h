// The CR-joined lines of a box text, written with '|' in tests.
#pragma once

#include <string>

namespace testing_support {

// Converts "line one|line two" into the CR-joined form of message texts.
inline std::string Lines(std::string s) {
  for (auto& c : s)
    if (c == '|') c = '\r';
  return s;
}

}  // namespace testing_support
