#include "bill/text_bytes.h"

#include "bill/text_width.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Texts whose interesting bytes stand on both sides of the 16-byte steps.
std::string At(std::size_t position, std::string_view what, std::size_t length = 40, char fill = 'a') {
  std::string text(length, fill);
  text.replace(position, what.size(), what);
  return text;
}

std::vector<std::size_t> WordStarts(std::string_view text) {
  std::vector<std::size_t> starts;
  ForEachWordStart(text, [&](std::size_t at) { starts.push_back(at); });
  return starts;
}

TEST(TextBytes, WordStartsOnBothSidesOfASixteenByteStep) {
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;
  };
  const Case cases[] = {
      {"", {}},
      {" a", {1}},
      {"a b  c ", {2, 5}},
      {At(15, " "), {16}},           // the blank ends one step, its word starts the next
      {At(14, "  "), {16}},          // a run of blanks up to the step
      {At(16, " "), {17}},           // a blank that starts a step
      {At(31, " ", 33), {32}},       // the word start is the last byte
      {At(0, "  ", 32, ' '), {}},    // nothing but blanks
      {At(3, " x ", 48, ' '), {4}},  // a word among blanks over three steps
      {At(20, " b c d e f g h", 48), {21, 23, 25, 27, 29, 31, 33}},
  };
  for (const Case& c : cases) EXPECT_EQ(WordStarts(c.text), c.starts) << '"' << c.text << '"';
}

TEST(TextBytes, FirstExtraBlankIsAtTheStartOrAfterABlank) {
  struct Case {
    std::string text;
    std::size_t first;
  };
  const Case cases[] = {
      {"", 0},
      {"a b c", 5},
      {" a", 0},
      {"a  b", 2},
      {At(15, "  "), 16},  // the run crosses the step
      {At(16, "  "), 17},
      {At(30, " ", 32), 32},  // one trailing blank is not one too many
      {At(31, "  ", 33), 32},
      {At(0, "", 20, ' '), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstExtraBlank(c.text), c.first) << '"' << c.text << '"';
}

TEST(TextBytes, CommasAndQuotesBecomeBlanksAndNothingElseChanges) {
  constexpr std::size_t Lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 47};
  for (const std::size_t length : Lengths) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += ",\"a\x80 9\x1f"[i % 7];
    std::string expected = text;
    for (char& c : expected) c = c == ',' || c == '"' ? ' ' : c;
    std::string out(length, '?');
    CopyBlankingCommasAndQuotes(text.data(), out.data(), length);
    EXPECT_EQ(out, expected) << length;
    CopyBlankingCommasAndQuotes(text.data(), text.data(), length);  // in place
    EXPECT_EQ(text, expected) << length;
  }
}

TEST(TextBytes, AsciiUntilAnyByteFromHex80) {
  EXPECT_TRUE(IsAscii(""));
  EXPECT_TRUE(IsAscii(At(0, "", 47, '\x7f')));
  constexpr std::size_t Positions[] = {0, 15, 16, 31, 32, 46};
  for (const std::size_t position : Positions) {
    EXPECT_FALSE(IsAscii(At(position, "\x80", 47))) << position;
    EXPECT_FALSE(IsAscii(At(position, "\xff", 47))) << position;
  }
}

}  // namespace

// Columns of the scripts whose marks sit on the letter before, and of wide
// characters and emoji of recent Unicode releases: the ASCii columns of a
// bill line up only when each is counted as a terminal shows it.
TEST(TextWidth, ColumnsOfCombiningMarksWideCharactersAndEmoji) {
  const std::pair<const char*, std::size_t> cases[] = {
      {"\u0915\u0941", 1},        // Devanagari ka with vowel sign u
      {"\u0E81\u0EB4", 1},        // Lao
      {"\u0F40\u0F71\u0F72", 1},  // Tibetan
      {"\u1780\u17B7", 1},        // Khmer
      {"\u07CA\u07EB", 1},        // N'Ko
      {"e\u0301", 1},             // Latin with a combining acute
      {"\u65E5\u672C", 4},        // CJK
      {"\U0001F600", 2},          // an emoji of long ago
      {"\U0001F7F0", 2},          // heavy equals sign, Unicode 14
      {"\U0001FAE8", 2},          // shaking face, Unicode 15
      {"\u00D850 \u00B1", 5},
  };
  for (const auto& [text, columns] : cases) {
    EXPECT_EQ(TextWidth(text, TextMeasure::Columns), columns) << text;
  }
}
