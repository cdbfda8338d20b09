#pragma once

#include <string_view>

// The number a text begins with: blanks first, then an optional sign, digits
// with an optional decimal point, and an optional exponent ("E" or "e", an
// optional sign and digits). Read in single precision, correctly rounded;
// a text that does not begin with a number gives 0. Stops at the first
// character that cannot continue the number, so "1.2.3" gives 1.2 and
// "3E" gives 3. Overflow gives the largest float of the right sign.
float LeadingNumber(std::string_view text);
