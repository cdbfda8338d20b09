// Inputs that carry several texts, separated by NUL bytes (which no
// argument, file name or C string can hold).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The texts between NULs: at most most of them, the last one holding the
// rest with its NULs. An empty input is one empty text.
inline std::vector<std::string> NulSeparated(const std::uint8_t* bytes, std::size_t size,
                                             std::size_t most = std::numeric_limits<std::size_t>::max()) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  std::vector<std::string> texts;
  for (std::size_t from = 0;;) {
    const std::size_t end = texts.size() + 1 == most ? data.size() : std::min(data.find('\0', from), data.size());
    texts.emplace_back(data.substr(from, end - from));
    if (end == data.size()) return texts;
    from = end + 1;
  }
}
