/*
 * Checks how raw bytes become characters on a text screen. Bytes that form valid UTF-8 are shown
 * as that text, and the others one by one as code page 437 characters, control codes included. The
 * later tests cover the byte range behind each unit, shortening a text from its front to a width
 * in cells, and the cells one character takes.
 */
#include "toolkit/display_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace {

TEST(DisplayTextTest, BytesToCharacters) {
  struct Row {
    const char* name;
    std::string bytes;
    std::u32string shown;
  };
  // Two literals need care: "\x11" stands apart because a hex escape would also swallow the C of
  // "Contents", and the control row passes its length, 8, because the text would otherwise end at
  // the zero byte.
  const Row rows[] = {
      {"plain ASCII", "Pump 2 x 3", U"Pump 2 x 3"},
      {"link markers",
       "\x11"
       "Contents\x10",
       U"◄Contents►"},
      {"UTF-8 sequences", "Ø 20 mm², 5 €", U"Ø 20 mm², 5 €"},
      {"code page 437 bytes", "\xF8 \xFD \x9B \xC9 \xCD \xBB", U"° ² ¢ ╔ ═ ╗"},
      {"a pair of high bytes that is valid UTF-8 shows as UTF-8", "\xCD\xBB", U"\u037B"},
      {"control bytes visibly", std::string("a\tb\rc\0d\x7f", 8), U"a○b♪c\u2400d⌂"},
      {"a broken sequence falls back byte by byte", "\xC3(", U"├("},
      {"overlong form is not UTF-8", "\xC0\xAF", U"└»"},
      {"surrogate is not UTF-8", "\xED\xA0\x80", U"φáÇ"},
      {"truncated at the end", "ab\xE2\x82", U"abΓé"},
  };
  for (const Row& row : rows) EXPECT_EQ(tk::DisplayText(row.bytes), row.shown) << row.name;
}

TEST(DisplayTextTest, UnitsKeepTheirByteOffsets) {
  const auto units = tk::DisplayUnits("a\xC3\xA9\xFF");
  // Stops the test here on a wrong count, since the lines below index up to units[2].
  ASSERT_EQ(units.size(), 3u);
  EXPECT_EQ(units[1].ch, U'é');
  EXPECT_EQ(units[1].offset, 1u);
  EXPECT_EQ(units[1].length, 2u);
  // The two-byte é covers offsets 1 and 2, so the stray byte FF starts at 3.
  EXPECT_EQ(units[2].offset, 3u);
  EXPECT_EQ(tk::Utf8(U'►'), "\xE2\x96\xBA");
}

// A text cut at its front says so, in the terminal's own mark.
TEST(DisplayTextTest, EndShownMarksATextCutAtItsFront) {
  struct Row {
    const char* name;
    std::string bytes;
    int width;
    bool unicode;
    std::string shown;
  };
  const Row rows[] = {
      {"fits: as it is", "/home/a.dxf", 11, true, "/home/a.dxf"},
      {"cut: the mark, then the end", "/home/user/a.dxf", 10, true, "\u2026ser/a.dxf"},
      {"without Unicode: three dots", "/home/user/a.dxf", 10, false, "...r/a.dxf"},
      {"no half of a wide character", "/x/\u56f3\u9762.dxf", 7, true, "\u2026\u9762.dxf"},
      {"code page bytes stay bytes", "/home/\xE9t\xE9.dxf", 8, true, "\u2026\xE9t\xE9.dxf"},
      {"narrower than the dots", "/home/a.dxf", 2, false, ".."},
      {"no room at all", "/home/a.dxf", 0, true, ""},
  };
  for (const Row& row : rows) EXPECT_EQ(tk::EndShown(row.bytes, row.width, row.unicode), row.shown) << row.name;
}

// A cell holds one character: a wide one (also an emoji of a recent
// Unicode release) takes two, a combining mark one of its own.
TEST(DisplayTextTest, CellsOfACharacter) {
  const std::pair<char32_t, int> cases[] = {
      {U'a', 1},          {U'\u00D8', 1},     {U'\u65E5', 2}, {U'\uFF21', 2}, {U'\U0001F600', 2},
      {U'\U0001F7F0', 2}, {U'\U0001FAE8', 2}, {U'\u0941', 1}, {U'\u0301', 1},
  };
  // The cast makes a failure name the code point as a number.
  for (const auto& [ch, cells] : cases) EXPECT_EQ(tk::CellWidth(ch), cells) << static_cast<std::uint32_t>(ch);
}

}  // namespace
