#include "bill/dxf_group_code.h"

#include <charconv>
#include <system_error>

std::optional<std::int32_t> GroupCodeOf(std::string_view line) {
  // Plain loops: find_first_not_of looks each byte up in the set through a
  // library call, and this runs for a line of every text item.
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t first = 0;
  std::size_t last = line.size();
  while (first < last && blank(line[first])) ++first;
  if (first == last) return std::nullopt;
  while (blank(line[last - 1])) --last;
  line = line.substr(first, last - first);
  std::int32_t code = 0;
  const char* const end = line.data() + line.size();
  const auto [ptr, ec] = std::from_chars(line.data(), end, code);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return code;
}
