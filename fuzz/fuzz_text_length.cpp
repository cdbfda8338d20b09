// Feeds arbitrary answers to the Text Length entry and to the number reader
// under it. Checks that the text length changes only to the nearest whole
// number of a value of at least 9 that rounds to at most 80 (80.9 is refused,
// as 81 is), and that the number a text begins with is the correctly rounded
// float of that prefix (the C library's strtof, read on the same characters),
// with the largest float in place of an infinity.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "core/leading_number.h"
#include "core/user_settings.h"
#include "core/utilities.h"
#include "toolkit/dialogs.h"

namespace {

// Gives the fuzzer's text as the answer to the input box.
class AnswerUi : public tk::UserInterface {
 public:
  explicit AnswerUi(std::string_view answer) : answer_(answer) {}
  int MessageBox(std::string_view, int, std::string_view) override { return tk::vbOK; }
  std::string InputBox(std::string_view, std::string_view, std::string_view) override { return answer_; }
  void DoEvents() override {}

 private:
  std::string answer_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number's characters: a sign, digits with a point, an exponent that has
// digits; after leading blanks.
std::string NumberPrefix(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  const std::size_t start = pos;
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
  std::size_t digits = 0;
  while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
  if (pos < text.size() && text[pos] == '.') {
    ++pos;
    while (pos < text.size() && IsDigit(text[pos])) ++pos, ++digits;
  }
  if (digits == 0) return {};
  if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
    std::size_t exp = pos + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    if (exp < text.size() && IsDigit(text[exp])) {
      while (exp < text.size() && IsDigit(text[exp])) ++exp;
      pos = exp;
    }
  }
  return std::string(text.substr(start, pos - start));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);

  const float value = LeadingNumber(text);
  const std::string prefix = NumberPrefix(text);
  float expected = prefix.empty() ? 0.0F : std::strtof(prefix.c_str(), nullptr);
  if (std::isinf(expected)) expected = std::copysign(std::numeric_limits<float>::max(), expected);
  if (value != expected) std::abort();

  AnswerUi ui(text);
  tk::ScopedUserInterface installed(ui);
  const std::int16_t before = static_cast<std::int16_t>(9 + size % 72);
  UserSettings.TextLength = before;
  EnterTextLength();
  const std::int16_t after = UserSettings.TextLength;
  const bool inRange = value >= 9.0F && value < 81.0F && RoundHalfEven(value) <= 80.0F;
  if (after != (inRange ? static_cast<std::int16_t>(RoundHalfEven(value)) : before)) std::abort();
  return 0;
}
