#include "toolkit/colour_reduction.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tk {

std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << "," << c.g << "," << c.b; }

std::ostream& operator<<(std::ostream& out, const EightColours& c) {
  return out << c.fore << " on " << c.back << (c.bold ? " bold" : "");
}

namespace {

// Each text-mode colour, the xterm entry that draws it and that entry's RGB:
// the nearest of the cube and the grey ramp, never 0-15 (themes change those),
// but for green and dark grey, where the nearest would leave text of the
// forms below 3:1.
TEST(ColourReductionTest, TwoHundredFiftySixColourTerminalsDrawTheClassicPalette) {
  struct Row {
    int colour;
    Rgb classic;
    int entry;
    Rgb shown;
  };
  const Row rows[] = {
      {0, {0, 0, 0}, 16, {0, 0, 0}},                // black
      {1, {0, 0, 170}, 19, {0, 0, 175}},            // blue
      {2, {0, 170, 0}, 28, {0, 135, 0}},            // green: white on the nearest, 34, is 2.9:1
      {3, {0, 170, 170}, 37, {0, 175, 175}},        // cyan
      {4, {170, 0, 0}, 124, {175, 0, 0}},           // red
      {5, {170, 0, 170}, 127, {175, 0, 175}},       // magenta
      {6, {170, 85, 0}, 130, {175, 95, 0}},         // brown, not olive
      {7, {170, 170, 170}, 248, {168, 168, 168}},   // light grey, from the grey ramp
      {8, {85, 85, 85}, 241, {98, 98, 98}},         // dark grey: black on the nearest, 240, is 2.95:1
      {9, {85, 85, 255}, 63, {95, 95, 255}},        // light blue
      {10, {85, 255, 85}, 83, {95, 255, 95}},       // light green
      {11, {85, 255, 255}, 87, {95, 255, 255}},     // light cyan
      {12, {255, 85, 85}, 203, {255, 95, 95}},      // light red
      {13, {255, 85, 255}, 207, {255, 95, 255}},    // light magenta
      {14, {255, 255, 85}, 227, {255, 255, 95}},    // yellow
      {15, {255, 255, 255}, 231, {255, 255, 255}},  // white
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "colour " << row.colour);
    EXPECT_EQ(ClassicRgb(row.colour), row.classic);
    EXPECT_EQ(XtermEntry(row.colour), row.entry);
    EXPECT_EQ(XtermRgb(row.entry), row.shown);
  }
  EXPECT_EQ(XtermRgb(16 + 36 * 5 + 6 * 2 + 1), (Rgb{255, 135, 95}));  // the cube's order: red, green, blue
  EXPECT_EQ(XtermRgb(255), (Rgb{238, 238, 238}));
}

TEST(ColourReductionTest, ContrastRatioRunsFromOneToTwentyOne) {
  EXPECT_DOUBLE_EQ(ContrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
  EXPECT_DOUBLE_EQ(ContrastRatio({95, 95, 95}, {95, 95, 95}), 1.0);
  // Yellow on brown, the Make Bill dialog's labels: readable once 6 is brown,
  // not as the bright yellow on the olive of the terminal's own colour 3.
  EXPECT_GT(ContrastRatio(XtermRgb(XtermEntry(14)), XtermRgb(XtermEntry(6))), 4.0);
  EXPECT_LT(ContrastRatio({255, 255, 0}, {205, 205, 0}), 1.7);
}

// Greyed text stays grey where grey reads, else turns white: help's buttons
// on green; never black, the usable text's colour.
TEST(ColourReductionTest, GreyedTextReadsOnItsBackground) {
  struct Row {
    int back;
    int greyed;
  };
  const Row rows[] = {{2, 15}, {7, 8}, {15, 8}, {0, 8}, {3, 8}};
  for (const Row& row : rows) {
    EXPECT_EQ(GreyedColour(8, row.back), row.greyed) << "on " << row.back;
    const Rgb greyed = XtermRgb(XtermEntry(row.greyed));
    if (row.greyed == 15) {
      EXPECT_GE(ContrastRatio(greyed, XtermRgb(XtermEntry(row.back))), 3.0) << "on " << row.back;
    }
  }
}

TEST(ColourReductionTest, EightColourTerminalsKeepTextReadable) {
  struct Row {
    int fore, back;
    EightColours shown;
  };
  const Row rows[] = {
      {0, 7, {0, 7, false}},  // a form's text: as it is
      {15, 4, {7, 4, true}},  // the title bar: bright white shows bold
      {14, 6, {6, 6, true}},  // yellow on brown: the bold keeps them apart
      {0, 8, {7, 0, false}},  // a selection without the focus: black on dark grey
      {7, 8, {7, 0, false}},  // light grey on dark grey keeps its colours
      {1, 9, {0, 1, false}},  // blue on light blue: black on blue
      {0, 0, {0, 0, false}},  // the same colour on purpose stays so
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
