// Blanks off both ends of a text, as the system trims names, units and the
// pieces of a description. Only the space counts as a blank.
#pragma once

#include <cstddef>
#include <string_view>

// The part of text between its first and last non-blank (empty when text is
// all blanks). A view into text.
constexpr std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}
