// The forms of a text that the system compares: blanks off both ends, as it
// trims names, units and the pieces of a description (only the space counts
// as a blank), and a name upper-cased.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

// The part of text between its first and last non-blank (empty when text is
// all blanks). A view into text.
constexpr std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A name upper-cased byte by byte: the form the system compares and shows,
// never the one it opens.
inline std::string UpperCased(std::string name) {
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// text without its trailing blanks. A view into text.
constexpr std::string_view RightTrimmed(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}
