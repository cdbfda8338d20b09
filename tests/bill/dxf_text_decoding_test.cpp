#include "bill/dxf_text_decoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DecodingCase {
  const char* raw;
  bool mtext;
  const char* shown;
  bool badCode = false;
  bool unclosed = false;
};

// The codes of both kinds of text, and MTEXT's formatting, in a drawing
// whose strings are UTF-8 already.
TEST(DrawingTextDecoder, ControlCodesAndMtextFormatting) {
  const DecodingCase cases[] = {
      {"PIPE %%c50 2 m.", false, "PIPE \u00D850 2 m."},
      {"%%C%%D%%P%%%", false, "\u00D8\u00B0\u00B1%"},
      {"%%uUNDER%%u %%oOVER%%O %%kOUT", false, "UNDER OVER OUT"},
      {"%%065%%066 %%9", false, "AB \t"},
      {"%%176 and %%x and 50%", false, "\u00B0 and %%x and 50%"},
      {"\\U+2205 \\u+00b0", false, "\u2205 \u00B0"},
      {"\\U+ZZZZ SET", false, "\\U+ZZZZ SET", true},
      {"\\U+D800", false, "\\U+D800", true},
      {"\\M+18341", false, "\u30A2"},         // katakana A in Shift-JIS
      {"C:\\TEMP\\P", false, "C:\\TEMP\\P"},  // a TEXT keeps its backslashes
      {"{\\fArial|b1|i0;\\H2.5;GATE} VALVE", true, "GATE VALVE"},
      {"ONE\\PTWO\\XTHREE", true, "ONE TWO THREE"},
      {"\\LUNDER\\l \\Oover\\o \\Kgone\\k", true, "UNDER over gone"},
      {"A\\~B \\\\ \\{x\\}", true, "A B \\ {x}"},
      {"\\S1/2; \\S3^4; \\S5#8;", true, "1/2 3/4 5/8"},
      {"\\A1;\\C3;\\c255;\\Q15;\\T1.1;\\W0.8;\\pi0;NOTE", true, "NOTE"},
      {"{\\H3;OPEN 2 No.", true, "OPEN 2 No.", false, true},
      {"CLOSED} 1 No.", true, "CLOSED 1 No."},
      {"\\Z odd", true, "\\Z odd"},
      {"%%c\\U+00B1{}", true, "\u00D8\u00B1"},
  };
  DrawingTextDecoder decoder;
  decoder.SetRelease("AC1032");
  for (const DecodingCase& c : cases) {
    DecodingDoubts doubts;
    EXPECT_EQ(decoder.Decode(c.raw, c.mtext, doubts), c.shown) << c.raw;
    EXPECT_EQ(doubts.BadCharacterCode, c.badCode) << c.raw;
    EXPECT_EQ(doubts.UnclosedBrace, c.unclosed) << c.raw;
  }
}

TEST(DrawingTextDecoder, CodePageNames) {
  const std::pair<const char*, const char*> names[] = {
      {"ANSI_1251", "CP1251"}, {"ansi_932", "CP932"},       {"ANSI_1361", "JOHAB"},
      {"DOS850", "CP850"},     {"ISO8859-5", "ISO-8859-5"}, {" ANSI_1252 ", "CP1252"},
      {"ASCII", "CP1252"},     {"MACINTOSH", "MACINTOSH"},  {"ANSI_", ""},
      {"KLINGON", ""},
  };
  for (const auto& [dwg, iconvName] : names) EXPECT_EQ(IconvNameOfCodePage(dwg), iconvName) << dwg;
}

// The header's pairs choose how bytes are read: the code page before
// AC1021, UTF-8 from it on, Windows-1252 when the name is unknown.
TEST(DrawingTextDecoder, BytesFromTheHeadersCodePage) {
  struct HeaderCase {
    const char* release;
    const char* codePage;  // null: no $DWGCODEPAGE
    std::string raw;
    const char* shown;
    bool known = true;
  };
  const HeaderCase cases[] = {
      {"AC1009", "ANSI_1251", "\xD2\xD0\xD3\xC1\xC0 %%c15 %%200", "\u0422\u0420\u0423\u0411\u0410 \u00D815 \u0418"},
      {"AC1009", "ANSI_932", "\x83\x6F\x83\x8B\x83\x75 \\S", "\u30D0\u30EB\u30D6 \\S"},
      {"AC1015", nullptr, "CAF\xC9 \x80", "CAF\u00C9 \u20AC"},
      {"AC1009", "ANSI_9999", "CAF\xC9", "CAF\u00C9", false},
      {"AC1021", "ANSI_1251", "CAF\u00C9", "CAF\u00C9"},
      {"AC1021", "ANSI_9999", "CAF\u00C9", "CAF\u00C9"},  // no bytes to read in it: no warning
  };
  for (const HeaderCase& c : cases) {
    DrawingTextDecoder decoder;
    EXPECT_TRUE(decoder.TakeHeaderPair(9, "$ACADVER"));
    EXPECT_TRUE(decoder.TakeHeaderPair(1, c.release));
    if (c.codePage != nullptr) {
      EXPECT_TRUE(decoder.TakeHeaderPair(9, "$DWGCODEPAGE"));
      EXPECT_EQ(decoder.TakeHeaderPair(3, c.codePage), c.known) << c.codePage;
    }
    DecodingDoubts doubts;
    EXPECT_EQ(decoder.Decode(c.raw, false, doubts), c.shown) << c.release << " " << c.raw;
    EXPECT_FALSE(doubts.BadCharacterCode) << c.raw;
  }
  // A byte the code page does not hold.
  DrawingTextDecoder decoder;
  decoder.TakeHeaderPair(9, "$DWGCODEPAGE");
  decoder.TakeHeaderPair(3, "ANSI_932");
  DecodingDoubts doubts;
  EXPECT_EQ(decoder.Decode("A\x83", false, doubts), "A\uFFFD");
  EXPECT_TRUE(doubts.BadCharacterCode);
}

// Whatever a drawing holds, the text comes out as UTF-8: bytes that are no
// UTF-8 in a drawing of a UTF-8 release leave U+FFFD and a doubt, and
// formatting removed beside a character leaves it whole.
TEST(DrawingTextDecoder, TextThatIsNoUtf8BecomesReplacementCharacters) {
  struct Case {
    std::string raw;
    bool mtext;
    const char* shown;
    bool doubted;
  };
  const Case cases[] = {
      {"PIPE \xBB 50", false, "PIPE \uFFFD 50", true},
      {"{\\H2.5x;PIPE \xBB}", true, "PIPE \uFFFD", true},
      {"\\L\u00C9T\u00C9", true, "\u00C9T\u00C9", false},
  };
  for (const Case& c : cases) {
    DrawingTextDecoder decoder;
    decoder.SetRelease("AC1032");
    DecodingDoubts doubts;
    EXPECT_EQ(decoder.Decode(c.raw, c.mtext, doubts), c.shown) << c.raw;
    EXPECT_EQ(doubts.BadCharacterCode, c.doubted) << c.raw;
  }
}

}  // namespace
