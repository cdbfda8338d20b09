// The text form of a number wherever the system writes or shows one.
#pragma once

#include <cstdint>
#include <string>

// A sign place (blank for zero and positive numbers, "-" for negative ones),
// then at most 7 significant digits, rounded half up at the eighth from the
// float's exact value, without trailing zeros, and without a zero before the
// decimal point (0.5 gives " .5"). Exponent form ("1.234568E+07", "1E-08")
// when the last significant digit's power of ten e is above 7 or below -7,
// or e plus the digit count is above 7. Zero (also -0) gives " 0".
// Infinities are written as the largest float, NaN as zero.
std::string NumberText(float value);

// The same, appended to out (for writers that build lines in place).
void AppendNumberText(std::string& out, float value);

// A count as shown to the user: a sign place (blank, or "-"), then the whole
// number in full.
std::string CountText(std::int64_t count);
