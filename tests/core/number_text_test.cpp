/*
 * Checks number texts in both directions. NumberText and AppendNumberText write a float with a
 * sign place and at most seven digits, CountText writes whole numbers with the same sign place,
 * and LeadingNumber reads the number that a text begins with. Results are compared for equality,
 * without a tolerance, because the rounding itself is under test.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <limits>

#include "core/leading_number.h"

namespace {

struct NumberCase {
  float value;
  const char* text;
};

// Nine digits tell any two floats apart; with the stream's usual six, the rows for 1.0000005 and
// 1.0000006 would both print as 1.
std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << std::setprecision(9) << static_cast<double>(c.value) << " -> \"" << c.text << "\"";
}

class NumberTextTest : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberTextTest, WritesSignPlaceAndSevenDigits) { EXPECT_EQ(NumberText(GetParam().value), GetParam().text); }

// A value that is not negative gets a blank where the minus would stand, and a zero before the
// point is dropped. The plain form goes no further than the seventh decimal: 0.0001234 ends there
// and stays plain, 0.00012345 needs an eighth and becomes 1.2345E-04. The halves 1234567.5 and
// 1234568.5 are exact floats; both go up, where rounding to even would leave the second at
// 1234568.
INSTANTIATE_TEST_SUITE_P(Table, NumberTextTest,
                         testing::Values(NumberCase{0.0F, " 0"}, NumberCase{-0.0F, " 0"}, NumberCase{2.0F, " 2"},
                                         NumberCase{2.5F, " 2.5"}, NumberCase{0.5F, " .5"}, NumberCase{-2.5F, "-2.5"},
                                         NumberCase{-0.5F, "-.5"}, NumberCase{1200.0F, " 1200"},
                                         NumberCase{-1200.0F, "-1200"}, NumberCase{0.05F, " .05"},
                                         NumberCase{0.1F, " .1"}, NumberCase{123.456F, " 123.456"},
                                         // The seven-digit boundary of the plain form.
                                         NumberCase{1000000.0F, " 1000000"}, NumberCase{9999999.0F, " 9999999"},
                                         NumberCase{10000000.0F, " 1E+07"}, NumberCase{12345678.0F, " 1.234568E+07"},
                                         NumberCase{-12345678.0F, "-1.234568E+07"},
                                         // Exact float values: half up, not half even, and never a rounded copy.
                                         NumberCase{1234567.5F, " 1234568"}, NumberCase{1234568.5F, " 1234569"},
                                         NumberCase{1.0000005F, " 1"},  // exactly 1.00000047683..., below the half
                                         NumberCase{1.0000006F, " 1.000001"},  // exactly 1.00000059604..., above it
                                         NumberCase{1e11F, " 1E+11"},          // 99999997952: the carry adds a digit
                                         // The power of the last digit: -7 is still plain, -8 is not.
                                         NumberCase{0.0000001F, " .0000001"}, NumberCase{0.00000001F, " 1E-08"},
                                         NumberCase{0.00000012F, " 1.2E-07"}, NumberCase{0.00012345F, " 1.2345E-04"},
                                         NumberCase{0.0001234F, " .0001234"},
                                         NumberCase{std::numeric_limits<float>::max(), " 3.402823E+38"},
                                         NumberCase{std::numeric_limits<float>::denorm_min(), " 1.401298E-45"}));

TEST(CountText, SignPlaceThenTheWholeNumber) {
  EXPECT_EQ(CountText(0), " 0");
  EXPECT_EQ(CountText(999), " 999");
  // Eight digits stay whole here, where NumberText turns to 1.234568E+07.
  EXPECT_EQ(CountText(12345678), " 12345678");
  EXPECT_EQ(CountText(-5), "-5");
  EXPECT_EQ(CountText(3000000000LL / 1000), " 3000000");
}

TEST(NumberText, AppendsToWhatIsThere) {
  std::string text = "Q=";
  AppendNumberText(text, 0.5F);
  // The blank of the sign place is kept behind the text already there.
  EXPECT_EQ(text, "Q= .5");
}

struct LeadingCase {
  const char* text;
  float value;
};

std::ostream& operator<<(std::ostream& out, const LeadingCase& c) {
  return out << "\"" << c.text << "\" -> " << std::setprecision(9) << static_cast<double>(c.value);
}

class LeadingNumberTest : public testing::TestWithParam<LeadingCase> {};

TEST_P(LeadingNumberTest, ReadsTheNumberTheTextBeginsWith) {
  EXPECT_EQ(LeadingNumber(GetParam().text), GetParam().value);
}

// Reading stops at the first character that cannot belong to the number, so 1.2.3 gives 1.2, and
// an E without digits behind it is left out, so 3E gives 3. Text without a number gives 0.
// 16777217 lies midway between two floats and goes to the even one, 16777216; 16777219 goes up to
// 16777220 by the same rule. Beyond the range the result is the largest float, not infinity.
INSTANTIATE_TEST_SUITE_P(Table, LeadingNumberTest,
                         testing::Values(LeadingCase{"  2 PIPES", 2.0F}, LeadingCase{"-3.5", -3.5F},
                                         LeadingCase{"+4.5E2x", 450.0F}, LeadingCase{".5", 0.5F},
                                         LeadingCase{"5.", 5.0F}, LeadingCase{"1.2.3", 1.2F}, LeadingCase{"3E", 3.0F},
                                         LeadingCase{"3e+", 3.0F}, LeadingCase{" -.25e1", -2.5F},
                                         LeadingCase{"X25", 0.0F}, LeadingCase{"", 0.0F}, LeadingCase{"-", 0.0F},
                                         LeadingCase{".", 0.0F}, LeadingCase{"0.1", 0.1F},
                                         // Single precision, correctly rounded from the whole text.
                                         LeadingCase{"16777217", 16777216.0F}, LeadingCase{"16777219", 16777220.0F},
                                         LeadingCase{"1e-50", 0.0F},
                                         LeadingCase{"1e50", std::numeric_limits<float>::max()},
                                         LeadingCase{"-1e50", -std::numeric_limits<float>::max()}));

// Beyond the single range is told apart from a float that reads so; below
// it, and for the zero test, the digits decide.
TEST(LeadingNumber, TellsTooLargeAndZeroApart) {
  // The long text, 3.40282357E+38, is just past the largest float plus half a step, so it no
  // longer rounds to that float. 1e400 exceeds a double as well.
  for (const char* text : {"1e39", "-1E40", "1e400", "340282357000000000000000000000000000000"}) {
    EXPECT_TRUE(ReadLeadingNumber(text).TooLarge) << text;
  }
  for (const char* text : {"3.4028234e38", "1e-50", "1e-400", "", "X"}) {
    EXPECT_FALSE(ReadLeadingNumber(text).TooLarge) << text;
  }
  for (const char* text : {"", "X25", " -0.0E5 X", ".", "000", "0e-99"}) {
    EXPECT_TRUE(LeadingNumberIsZero(text)) << text;
  }
  // 1e-400 becomes 0 as a float, yet its digit 1 makes it count as not zero.
  for (const char* text : {"1E-50 X", "1e-400", " .0001", "-2"}) EXPECT_FALSE(LeadingNumberIsZero(text)) << text;
}

}  // namespace
