#include "core/leading_number.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

float LeadingNumber(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  std::size_t pos = start;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    negative = text[pos] == '-';
    ++pos;
  }
  const std::size_t mantissa_start = pos;
  std::size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
    ++digits;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++pos;
      ++digits;
    }
  }
  if (digits == 0) return 0.0F;
  // An exponent counts only when digits follow it; "3E" is the number 3.
  std::size_t end = pos;
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    if (exp < text.size() && IsDigit(text[exp])) {
      while (exp < text.size() && IsDigit(text[exp])) ++exp;
      end = exp;
    }
  }
  // from_chars takes no leading "+", so the sign is applied here.
  float value = 0.0F;
  const char* first = text.data() + mantissa_start;
  const char* last = text.data() + end;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Past the float range: too large gives the largest float, too small
    // gives 0. A double tells which; beyond the double range only the
    // exponent's sign can.
    double wide = 0.0;
    auto [wide_ptr, wide_ec] = std::from_chars(first, last, wide, std::chars_format::general);
    (void)wide_ptr;
    bool tiny = wide_ec == std::errc() ? wide < 1.0
                                       : std::string_view(first, static_cast<std::size_t>(last - first)).find('-') !=
                                             std::string_view::npos;
    value = tiny ? 0.0F : std::numeric_limits<float>::max();
  } else if (ec != std::errc()) {
    return 0.0F;
  }
  return negative ? -value : value;
}
