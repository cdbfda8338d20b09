#include "toolkit/wildcard.h"

#include <cstddef>

namespace tk {
namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Length of the character at text[at]: a valid UTF-8 sequence, else one byte.
std::size_t CharLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (at + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return 1;
  }
  return length;
}

// "*" and "?" matching; on a mismatch after a "*", the star takes one more
// character and the rest is tried again (linear in practice, never
// exponential).
bool GlobMatches(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t starMask = std::string_view::npos, starName = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += CharLength(name, n);
    } else if (m < mask.size() && Fold(mask[m]) == Fold(name[n])) {
      ++m;
      ++n;
    } else if (starMask != std::string_view::npos) {
      m = starMask + 1;
      starName += CharLength(name, starName);
      n = starName;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

}  // namespace

bool MaskMatches(std::string_view mask, std::string_view name) {
  if (mask.empty() || mask.find('/') != std::string_view::npos || mask.find('\0') != std::string_view::npos) {
    return false;
  }
  if (GlobMatches(mask, name)) return true;
  if (mask.size() >= 2 && mask.ends_with(".*")) return GlobMatches(mask.substr(0, mask.size() - 2), name);
  if (mask.ends_with('.')) {
    return name.find('.') == std::string_view::npos && GlobMatches(mask.substr(0, mask.size() - 1), name);
  }
  return false;
}

}  // namespace tk
