#include "bill/dxf_group_code.h"

#include <charconv>
#include <system_error>

std::optional<std::int32_t> GroupCodeOf(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return std::nullopt;
  line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
  std::int32_t code = 0;
  const char* const end = line.data() + line.size();
  const auto [ptr, ec] = std::from_chars(line.data(), end, code);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return code;
}
