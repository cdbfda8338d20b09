// The group code of a DXF line: in the file's pairs, the line before a value
// names what the value is (1 the string of a TEXT, 0 the start of an
// entity). Writers right-align codes or not ("  1" and "1"), so codes are
// compared as numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The code a line holds: blanks (and tabs) at both ends allowed, then a
// whole number and nothing else. nullopt for any other line.
std::optional<std::int32_t> GroupCodeOf(std::string_view line);

// Whether line holds group code 0 (an entity's start), blanks around it
// allowed; cheaper than GroupCodeOf, for the lines after a marker.
inline bool IsEntityCodeLine(std::string_view line) {
  std::size_t at = 0;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  if (at == line.size() || line[at] != '0') return false;
  for (++at; at < line.size(); ++at) {
    if (line[at] != ' ' && line[at] != '\t') return false;
  }
  return true;
}

// The group code of a TEXT entity's string.
inline constexpr std::int32_t TextStringCode = 1;
