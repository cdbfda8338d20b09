#include "core/leading_number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the leading number's parts lie in its text; no digits when the
// text does not begin with a number.
struct NumberPlace {
  bool negative = false;
  std::size_t mantissaStart = 0;
  std::size_t mantissaEnd = 0;
  std::size_t end = 0;  // with the exponent, when one follows
  std::size_t digits = 0;
};

NumberPlace FindLeadingNumber(std::string_view text) {
  NumberPlace place;
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    place.negative = text[pos] == '-';
    ++pos;
  }
  place.mantissaStart = pos;
  while (pos < text.size() && IsDigit(text[pos])) {
    ++pos;
    ++place.digits;
  }
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) {
      ++pos;
      ++place.digits;
    }
  }
  place.mantissaEnd = place.end = pos;
  // An exponent counts only when digits follow it; "3E" is the number 3.
  if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    if (exp < text.size() && IsDigit(text[exp])) {
      while (exp < text.size() && IsDigit(text[exp])) ++exp;
      place.end = exp;
    }
  }
  return place;
}

}  // namespace

SingleNumber ReadLeadingNumber(std::string_view text) {
  const NumberPlace place = FindLeadingNumber(text);
  if (place.digits == 0) return {};
  // from_chars takes no leading "+", so the sign is applied here.
  SingleNumber number;
  const char* first = text.data() + place.mantissaStart;
  const char* last = text.data() + place.end;
  // A whole number of up to seven digits, the usual quantity, is exact in
  // single precision: its digits give it without the library's reading.
  if (const auto length = static_cast<std::size_t>(last - first); length == place.digits && length <= 7) {
    std::int32_t whole = 0;
    for (const char* digit = first; digit != last; ++digit) whole = whole * 10 + (*digit - '0');
    number.Value = static_cast<float>(whole);
    if (place.negative) number.Value = -number.Value;
    return number;
  }
  auto [ptr, ec] = std::from_chars(first, last, number.Value, std::chars_format::general);
  (void)ptr;
  if (ec == std::errc::result_out_of_range) {
    // Past the float range: too large or too small. A double tells which;
    // beyond the double range only the exponent's sign can.
    double wide = 0.0;
    auto [wide_ptr, wide_ec] = std::from_chars(first, last, wide, std::chars_format::general);
    (void)wide_ptr;
    const bool tiny =
        wide_ec == std::errc()
            ? wide < 1.0
            : std::string_view(first, static_cast<std::size_t>(last - first)).find('-') != std::string_view::npos;
    number.TooLarge = !tiny;
    number.Value = tiny ? 0.0F : std::numeric_limits<float>::max();
  } else if (ec != std::errc()) {
    return {};
  }
  if (place.negative) number.Value = -number.Value;
  return number;
}

float LeadingNumber(std::string_view text) { return ReadLeadingNumber(text).Value; }

bool LeadingNumberIsZero(std::string_view text) {
  const NumberPlace place = FindLeadingNumber(text);
  for (std::size_t i = place.mantissaStart; i < place.mantissaEnd; ++i) {
    if (text[i] >= '1' && text[i] <= '9') return false;
  }
  return true;
}
