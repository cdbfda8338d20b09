// The lines of a box's text: wrapping, line breaks, and what gives way when
// the text does not fit on the screen.
#include "toolkit/box_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// Every row goes through tk::LayOutBoxText alone, and three results are checked: the lines, the
// cells of the widest of them, and whether text was dropped. The rows cover texts that fit once
// wrapped and texts with more wrapped lines than maxLines, where a line loses its end to an
// ellipsis.
TEST(BoxLayoutTest, WrapsAndCutsToTheRoomThereIs) {
  struct Row {
    const char* name;
    std::string text;
    int width;
    int maxLines;
    Lines expected;
    // The widest line that came out, which can be less than the room given: in the last row two
    // wide characters would fill all 4 cells, but the ellipsis needs one, so a whole character
    // goes and 2 + 1 = 3 remain.
    int expectedWidth;
    bool cut = false;
  };
  // With its leading blank and two quotes the long line has 103 cells, 11 lines at width 10. The
  // other four lines of that text leave it 3 of the 7, so it keeps 29 cells and ends in the
  // ellipsis.
  const std::string x100(100, 'x');
  const Row rows[] = {
      {"a short line", "Done", 20, 5, {"Done"}, 4},
      {"wrapped at the last blank, which goes", "aaa bbb ccc", 7, 5, {"aaa bbb", "ccc"}, 7},
      {"a blank just past the width breaks there", "aaaa bb", 4, 5, {"aaaa", "bb"}, 4},
      {"a word longer than the width is cut hard", "abcdefghij", 4, 5, {"abcd", "efgh", "ij"}, 4},
      {"a leading blank is no place to break", " abcdef", 3, 5, {" ab", "cde", "f"}, 3},
      {"CR, CR LF and a lone LF break; a final break ends in an empty line",
       "a\r\nb\nc\r",
       5,
       9,
       {"a", "b", "c", ""},
       1},
      {"empty lines are kept", "a\r\rb", 5, 5, {"a", "", "b"}, 1},
      {"characters, not bytes, fill the width", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, 5, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}, 2},
      {"the long line gives way, the question stays",
       "Found -\r\r \"" + x100 + "\"\r\rValid ?",
       10,
       7,
       {"Found -", "", " \"xxxxxxxx", "xxxxxxxxxx", "xxxxxxxxx\u2026", "", "Valid ?"},
       10,
       true},
      // Of lines as long as each other the earlier gives way.
      {"the longest line gives way first", "aaaa aaaa aaaa\rbb bb", 4, 3, {"aaa\u2026", "bb", "bb"}, 4, true},
      {"a cut not at the width just adds the ellipsis", "ab cd ef gh", 6, 1, {"ab cd\u2026"}, 6, true},
      {"the ellipsis replaces a whole character",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
       2,
       2,
       {"\xC3\xA9\xC3\xA9", "\xC3\xA9\u2026"},
       2,
       true},
      {"more lines than room: the first ones and the last", "1\r2\r3\r4\r5\r6", 5, 3, {"1", "2\u2026", "6"}, 2, true},
      {"a text of line breaks only", std::string(1000, '\r'), 5, 3, {"", "\u2026", ""}, 1, true},
      // Two-cell characters (here U+6C34) fill a line by their cells, never half of one at the edge.
      {"wide characters fill the width by cells", "\u6C34\u6C34\u6C34 ab", 5, 5, {"\u6C34\u6C34", "\u6C34 ab"}, 5},
      {"a cut full line of wide characters ends in the ellipsis",
       "\u6C34\u6C34\u6C34\u6C34",
       4,
       1,
       {"\u6C34\u2026"},
       3,
       true},
  };
  for (const Row& row : rows) {
    const tk::BoxText box = tk::LayOutBoxText(row.text, row.width, row.maxLines);
    EXPECT_EQ(box.lines, row.expected) << row.name;
    EXPECT_EQ(box.width, row.expectedWidth) << row.name;
    EXPECT_EQ(box.cut, row.cut) << row.name;
  }
}

}  // namespace
