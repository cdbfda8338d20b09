#include "toolkit/colour_reduction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tk {

std::ostream& operator<<(std::ostream& out, const EightColours& c) {
  return out << c.fore << " on " << c.back << (c.bold ? " bold" : "");
}

namespace {

TEST(ColourReductionTest, EightColourTerminalsKeepTextReadable) {
  struct Row {
    int fore, back;
    EightColours shown;
  };
  const Row rows[] = {
      {0, 7, {0, 7, false}},   // a form's text: as it is
      {15, 4, {7, 4, true}},   // the title bar: bright white shows bold
      {14, 6, {6, 6, true}},   // yellow on brown: the bold keeps them apart
      {0, 8, {7, 0, false}},   // a selection without the focus: black on dark grey
      {7, 8, {7, 0, false}},   // light grey on dark grey keeps its colours
      {1, 9, {0, 1, false}},   // blue on light blue: black on blue
      {0, 0, {0, 0, false}},   // the same colour on purpose stays so
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.fore << " on " << row.back);
    EXPECT_EQ(ReduceToEightColours(row.fore, row.back), row.shown);
  }
}

TEST(ColourReductionTest, WithoutColoursLightBackgroundsShowReversedSoDarkBarsStandOut) {
  std::string reversed;
  for (int back = 0; back < 16; ++back) reversed += ReverseWithoutColours(back) ? '1' : '0';
  EXPECT_EQ(reversed, "0000000100110011");  // 7, 10, 11, 14 and 15
}

}  // namespace
}  // namespace tk
