#include "core/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr int SignificantDigits = 7;

// The float's exact decimal digits need at most 112 significant digits
// (the smallest subnormal); asking for more makes to_chars exact, so the
// half-up decision below sees the true value, not a rounded one.
constexpr int ExactDigits = 120;

}  // namespace

void AppendNumberText(std::string& out, float value) {
  if (std::isnan(value)) value = 0.0F;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<float>::max(), value);
  if (value == 0.0F) {
    out += " 0";
    return;
  }
  out += value < 0.0F ? '-' : ' ';

  // Whole numbers of up to seven digits, the usual quantities, are their
  // own digits: no rounding, no exponent.
  const float magnitudeValue = std::fabs(value);
  if (magnitudeValue < 1e7F && magnitudeValue == std::trunc(magnitudeValue)) {
    std::array<char, 8> whole{};
    const auto written =
        std::to_chars(whole.data(), whole.data() + whole.size(), static_cast<std::int32_t>(magnitudeValue));
    out.append(whole.data(), written.ptr);
    return;
  }

  // d.ddd...e±x of the exact value.
  std::array<char, ExactDigits + 16> buffer{};
  const double exact = std::fabs(static_cast<double>(value));
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), exact, std::chars_format::scientific, ExactDigits);
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t eAt = scientific.find('e');
  int power = 0;                                                           // power of ten of the first digit
  const std::size_t powerAt = eAt + (scientific[eAt + 1] == '+' ? 2 : 1);  // from_chars takes no "+"
  std::from_chars(scientific.data() + powerAt, scientific.data() + scientific.size(), power);

  // First seven digits, and the eighth decides: half up.
  std::array<char, SignificantDigits> digits{};
  digits[0] = scientific[0];
  for (int i = 1; i < SignificantDigits; ++i)
    digits[static_cast<std::size_t>(i)] = scientific[static_cast<std::size_t>(i) + 1];
  if (scientific[SignificantDigits + 1] >= '5') {
    int i = SignificantDigits - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0) {
      digits[0] = '1';  // 9999999.5 becomes 1 followed by zeros, one power up
      ++power;
    } else {
      ++digits[static_cast<std::size_t>(i)];
    }
  }
  int count = SignificantDigits;
  while (count > 1 && digits[static_cast<std::size_t>(count - 1)] == '0') --count;

  const int lastPower = power - (count - 1);
  const auto digit = [&](int i) { return digits[static_cast<std::size_t>(i)]; };
  if (lastPower > 7 || lastPower < -7 || lastPower + count > 7) {
    out += digit(0);
    if (count > 1) {
      out += '.';
      for (int i = 1; i < count; ++i) out += digit(i);
    }
    out += 'E';
    out += power < 0 ? '-' : '+';
    const int magnitude = power < 0 ? -power : power;
    if (magnitude < 10) out += '0';
    std::array<char, 8> exponent{};
    const auto written = std::to_chars(exponent.data(), exponent.data() + exponent.size(), magnitude);
    out.append(exponent.data(), written.ptr);
    return;
  }
  if (power < 0) {
    out += '.';
    out.append(static_cast<std::size_t>(-power - 1), '0');
    for (int i = 0; i < count; ++i) out += digit(i);
    return;
  }
  for (int i = 0; i <= power; ++i) out += i < count ? digit(i) : '0';
  if (count > power + 1) {
    out += '.';
    for (int i = power + 1; i < count; ++i) out += digit(i);
  }
}

std::string NumberText(float value) {
  std::string text;
  AppendNumberText(text, value);
  return text;
}

std::string CountText(std::int64_t count) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
  (void)ec;
  std::string text(digits, end);
  if (count >= 0) text.insert(text.begin(), ' ');
  return text;
}
