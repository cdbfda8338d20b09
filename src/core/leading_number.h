#pragma once

#include <string_view>

// The number a text begins with: blanks first, then an optional sign, digits
// with an optional decimal point, and an optional exponent ("E" or "e", an
// optional sign and digits). A text that does not begin with a number has
// the leading number 0. Reading stops at the first character that cannot
// continue the number, so "1.2.3" gives 1.2 and "3E" gives 3.

// The leading number in single precision, correctly rounded. TooLarge when
// it lies beyond the single range; Value is then the largest float of its
// sign. Below the smallest float it is 0.
struct SingleNumber {
  float Value = 0.0F;
  bool TooLarge = false;
};
SingleNumber ReadLeadingNumber(std::string_view text);
float LeadingNumber(std::string_view text);

// Whether the leading number is 0, told from its digits, so exactly for
// any exponent: "1E-50" is not 0, though no float (and "1E-400" no double)
// can hold it.
bool LeadingNumberIsZero(std::string_view text);
