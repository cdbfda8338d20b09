/*
 * Checks how one line of bill text becomes a first record with continuation records, and how user
 * settings choose what is read from it. InterpretTextItem writes into the caller's ItemRecords and
 * adds to the caller's ItemCounters, so tests wanting plain totals start with fresh ones. Fixed
 * tables pin exact results, while loops over seeded random texts check rules that hold whatever
 * the words: pieces stay within the width and lose nothing but blanks. The cutting checks for
 * UTF-8 and old code pages go through Pieces, which puts the first description and its
 * continuations into one list. Smaller tests cover the number, comma and broken-character helpers
 * and the choice of switches.
 */
#include "bill/item_interpretation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// The switches stand in the order description, quantity, units, value 1, value 2, value 3, the
// same order as the fields of the record.
constexpr ItemSwitches AllButValues{1, 1, 1, 0, 0, 0};
constexpr ItemSwitches AllOn{1, 1, 1, 1, 1, 1};

// The default table is copied into a static once, so the returned reference outlives the temporary
// settings record. The expected units in these tests, such as "No.", "m." and "m3", depend on that
// default table holding them.
const UnitsTableSlots& DefaultUnits() {
  static const UnitsTableSlots units = UserSettingsRecord{}.UnitsTable;
  return units;
}

// Builds an expected record. A field left out is expected to be zero or empty, so comparing whole
// records also catches a number or unit found where there should be none.
ItemRecord Rec(std::string description, float quantity = 0, std::string units = "", float value1 = 0, float value2 = 0,
               float value3 = 0) {
  return ItemRecord{std::move(description), quantity, std::move(units), value1, value2, value3};
}

// One row of the table. A nonzero remove takes the numbers and units found out of the description;
// with 0 they are read but stay in it. The continuations are listed by description alone, in
// order.
struct ItemCase {
  const char* name;
  std::string text;
  ItemSwitches switches;
  std::int16_t width;
  std::int16_t remove;
  ItemRecord item;
  std::vector<std::string> continuations;
};

// Lets GoogleTest print a failing row readably. It has to stay in the namespace of ItemCase,
// because the lookup by argument type finds it there.
std::ostream& operator<<(std::ostream& out, const ItemCase& c) {
  return out << c.name << ": \"" << c.text << "\" width " << c.width << " remove " << c.remove;
}

std::vector<std::string> Descriptions(const std::vector<ContinuationRecord>& records) {
  std::vector<std::string> texts;
  for (const auto& record : records) texts.push_back(record.Description);
  return texts;
}

class InterpretTextItemTest : public testing::TestWithParam<ItemCase> {};

TEST_P(InterpretTextItemTest, GivesTheRecordsOfTheItem) {
  const ItemCase& c = GetParam();
  ItemCounters counters;
  ItemRecords records;
  // The measure and punctuation arguments are left out, so the table runs with their defaults.
  // CommasAndQuotesTidied shows the default punctuation at work: commas and quotes go from the
  // description even where nothing was taken out.
  InterpretTextItem(c.text, c.switches, c.width, DefaultUnits(), c.remove, counters, records);
  EXPECT_EQ(records.Item, c.item);
  EXPECT_EQ(Descriptions(records.Continuations), c.continuations);
  // Every record of the item is counted, the first one included.
  EXPECT_EQ(counters, (ItemCounters{1, static_cast<std::int32_t>(1 + c.continuations.size())}));
  // size() counts bytes, which equals the width here only because the texts of the table are plain
  // ASCII. Rows with other characters belong in the UTF-8 test below, which measures with
  // TextWidth.
  for (const auto& piece : records.Continuations) EXPECT_LE(piece.Description.size(), std::size_t(c.width));
  EXPECT_LE(records.Item.Description.size(), std::size_t(c.width));
}

// Removal changes what later searches see. In ThreeValues each number is taken out before the next
// search, giving 1200, 800 and 10; without removal the search meets 1200 three times. Likewise
// "SLAB 2 m. 5 m3" gives 2 with "m." when removing, but 2 with "m3" when not. Pieces are not
// always packed full: in ManyPieces "CC" stands alone although "CC DD" would fit in 6. A word that
// is too wide breaks one short of the width, so 25 letters at width 10 give 9, 9 and 7, yet width
// 1 still advances by one letter.
INSTANTIATE_TEST_SUITE_P(
    Table, InterpretTextItemTest,
    testing::Values(
        ItemCase{"QuantityBeforeUnit", "PUMP SET 2 No.", AllButValues, 30, 1, Rec("PUMP SET", 2.0F, "No."), {}},
        ItemCase{"QuantityKeptWithoutRemoval",
                 "PUMP SET 2 No.",
                 AllButValues,
                 30,
                 0,
                 Rec("PUMP SET 2 No.", 2.0F, "No."),
                 {}},
        ItemCase{"ThreeValues", "PLATE 1200 x 800 x 10", AllOn, 30, 1, Rec("PLATE x x", 0, "", 1200, 800, 10), {}},
        ItemCase{"SameValueWithoutRemoval",
                 "PLATE 1200 x 800",
                 AllOn,
                 30,
                 0,
                 Rec("PLATE 1200 x 800", 0, "", 1200, 1200, 1200),
                 {}},
        ItemCase{"UnitAfterNonDigit", "TOTAL m3", AllButValues, 30, 1, Rec("TOTAL", 0, "m3"), {}},
        ItemCase{"NumberAfterLetterReachesStart", "X25 m.", AllButValues, 30, 1, Rec("", 0, "m."), {}},
        ItemCase{"NumberAfterLetterKept", "X25 m.", AllButValues, 30, 0, Rec("X25 m.", 0, "m."), {}},
        // The number before the unit is read whole, sign and exponent included.
        ItemCase{"SignedQuantity", "PIPE -5 m.", AllButValues, 30, 1, Rec("PIPE", -5, "m."), {}},
        ItemCase{"QuantityWithExponent", "SAND 2E3 m3", AllButValues, 30, 1, Rec("SAND", 2000, "m3"), {}},
        ItemCase{"UnitStartsAWord", "PIPE 3 m.s", AllButValues, 30, 1, Rec("PIPE", 3, "m."), {}},
        ItemCase{
            "LastSlotWinsWithoutRemoval", "SLAB 2 m. 5 m3", AllButValues, 30, 0, Rec("SLAB 2 m. 5 m3", 2, "m3"), {}},
        ItemCase{"FirstSlotWinsWithRemoval", "SLAB 2 m. 5 m3", AllButValues, 30, 1, Rec("SLAB 5 m3", 2, "m."), {}},
        ItemCase{"OnlyFirstOccurrenceOfASlot", "A m. 2 m.", AllButValues, 30, 0, Rec("A m. 2 m.", 0, "m."), {}},
        ItemCase{"UnitAtStartNeverFound", "m. PIPE", AllButValues, 30, 1, Rec("m. PIPE", 0, ""), {}},
        ItemCase{"UnitAfterLeadingBlankNeverFound", " m. PIPE", AllButValues, 30, 1, Rec("m. PIPE", 0, ""), {}},
        ItemCase{"UnitInsideAWordNeverFound", "BEAM2m. 4 ft", AllButValues, 30, 1, Rec("BEAM2m. 4 ft", 0, ""), {}},
        ItemCase{
            "QuantityOffUnitsOn", "PUMP 2 No.", ItemSwitches{1, 0, 1, 0, 0, 0}, 30, 1, Rec("PUMP 2", 0, "No."), {}},
        ItemCase{"CommasAndQuotesTidied", "  PIPE,  \"BLUE\"  ,RED ", AllButValues, 30, 1, Rec("PIPE BLUE RED"), {}},
        ItemCase{"ValueFromFirstDigit", ".5 BOLT", AllOn, 30, 1, Rec(". BOLT", 0, "", 5), {}},
        ItemCase{"SecondPointEndsNumber", "ROD 1.2.3", AllOn, 30, 1, Rec("ROD", 0, "", 1.2F), {}},
        ItemCase{"DescriptionOff",
                 "AAAA BBBB CCCC DDDD 2 No.",
                 ItemSwitches{0, 1, 1, 0, 0, 0},
                 10,
                 1,
                 Rec("", 2, "No."),
                 {}},
        ItemCase{"EmptyText", "", AllButValues, 10, 1, Rec(""), {}},
        ItemCase{"BreakAtBlankOnWidth", "AAAA BBBB CCCC DDDD", AllButValues, 10, 1, Rec("AAAA BBBB"), {"CCCC DDDD"}},
        ItemCase{"BreakBeforeLongWord", "AAAA BBBBB CC", AllButValues, 10, 1, Rec("AAAA"), {"BBBBB CC"}},
        ItemCase{"ExactlyWidthNotCut", "AAAA BBBBB", AllButValues, 10, 1, Rec("AAAA BBBBB"), {}},
        ItemCase{"WidthPlusOneCut", "AAAA BBBBBB", AllButValues, 10, 1, Rec("AAAA"), {"BBBBBB"}},
        ItemCase{"ManyPieces", "AA BB CC DD EE FF GG", AllButValues, 6, 1, Rec("AA BB"), {"CC", "DD", "EE", "FF GG"}},
        ItemCase{
            "NumbersStayOnFirstPiece", "PIPE RED 12 m. BENT", AllButValues, 9, 1, Rec("PIPE RED", 12, "m."), {"BENT"}},
        // A word wider than the piece is broken hard, every piece within the width.
        ItemCase{
            "HardBreak", "ABCDEFGHIJKLMNOPQRSTUVWXY", AllButValues, 10, 1, Rec("ABCDEFGHI"), {"JKLMNOPQR", "STUVWXY"}},
        ItemCase{
            "HardBreakAfterBlank", "AB CDEFGHIJKLMNOP", AllButValues, 5, 1, Rec("AB"), {"CDEF", "GHIJ", "KLMN", "OP"}},
        ItemCase{"HardBreakLastPieceFull", "ABCDEFGHIJKLMNOPQR", AllButValues, 10, 1, Rec("ABCDEFGHI"), {"JKLMNOPQR"}},
        ItemCase{"LongWordAtEndFillsLastPiece", "AB CDEFG", AllButValues, 5, 1, Rec("AB"), {"CDEFG"}},
        ItemCase{"WidthOne", "ABC", AllButValues, 1, 1, Rec("A"), {"B", "C"}}),
    [](const testing::TestParamInfo<ItemCase>& param) { return std::string(param.param.name); });

// The same records and counters serve three calls on purpose: the records must be replaced by each
// call while the counters keep adding up.
TEST(InterpretTextItem, ReusedRecordsHoldOnlyTheLatestItemAndCountersAdd) {
  ItemCounters counters;
  ItemRecords records;
  // Gives five records, "AA BB", "CC", "DD", "EE" and "FF GG", so the next, shorter item has old
  // continuations to get rid of.
  InterpretTextItem("AA BB CC DD EE FF GG", AllButValues, 6, DefaultUnits(), 1, counters, records);
  InterpretTextItem("PIPE 2 m.", AllButValues, 6, DefaultUnits(), 1, counters, records);
  EXPECT_EQ(records.Item, Rec("PIPE", 2, "m."));
  EXPECT_TRUE(records.Continuations.empty());
  // Two items, and 5 + 1 records.
  EXPECT_EQ(counters, (ItemCounters{2, 6}));
  // Pieces taken from the earlier long item's storage hold only the new text.
  InterpretTextItem("ABCDE FGHIJ KL MN", AllButValues, 6, DefaultUnits(), 1, counters, records);
  EXPECT_EQ(records.Item, Rec("ABCDE"));
  EXPECT_EQ(Descriptions(records.Continuations), (std::vector<std::string>{"FGHIJ", "KL MN"}));
  // The third item adds "ABCDE", "FGHIJ" and "KL MN", so 6 + 3 records.
  EXPECT_EQ(counters, (ItemCounters{3, 9}));
}

// A sheet's description keeps the drawing's commas and quotes where nothing
// was taken out; the numbers are read as in a bill (12,5 is two numbers).
// QuantityFound tells a quantity of 0 from none.
TEST(InterpretTextItem, KeptPunctuationAndQuantityFound) {
  struct Case {
    std::string text;
    std::int16_t remove;
    ItemRecord item;
    bool quantityFound;
  };
  // Punctuation next to something taken out goes with it: "PIPE 2 m., STEEL" loses its comma when
  // the quantity is removed and keeps it when not. In "SLAB 12,5 m2" the comma ends the number, so
  // the quantity is 5 and the "12" stays in the description.
  const std::vector<Case> cases = {
      {"KERB, PRECAST", 1, Rec("KERB, PRECAST"), false},
      {"PIPE 2 m., STEEL", 1, Rec("PIPE STEEL", 2, "m."), true},
      {"PIPE 2 m., STEEL", 0, Rec("PIPE 2 m., STEEL", 2, "m."), true},
      {"\"GATE\" VALVE,2 No.", 1, Rec("\"GATE\" VALVE", 2, "No."), true},
      {"SLAB 12,5 m2", 1, Rec("SLAB 12", 5, "m2"), true},
      {"NIL 0 m.", 1, Rec("NIL", 0, "m."), true},
  };
  for (const Case& c : cases) {
    ItemCounters counters;
    ItemRecords records;
    // Width 80 holds each of these texts in one piece, so cutting plays no part in the result.
    InterpretTextItem(c.text, AllButValues, 80, DefaultUnits(), c.remove, counters, records, TextMeasure::Characters,
                      ItemPunctuation::Kept);
    EXPECT_EQ(records.Item, c.item) << c.text;
    // The record alone cannot show this: a quantity of 0 looks the same in "NIL 0 m." as in "KERB,
    // PRECAST", where there is none.
    EXPECT_EQ(records.QuantityFound, c.quantityFound) << c.text;
  }
}

TEST(InterpretTextItem, EmptyUnitSlotsAreSkipped) {
  UnitsTableSlots units{};
  // An empty string can be found in any text, so the empty slots before this one must be passed
  // over for "kg" to be reached and reported as the unit.
  units[5] = "kg";
  ItemCounters counters;
  ItemRecords records;
  InterpretTextItem("SAND 40 kg", AllButValues, 30, units, 1, counters, records);
  EXPECT_EQ(records.Item, Rec("SAND", 40, "kg"));
}

// Every piece fits and is not empty, and the pieces together keep every
// character of the description in order, whatever the words and the width.
TEST(InterpretTextItem, PiecesKeepEveryCharacterWithinTheWidth) {
  // The fixed seed makes every run try the same texts, so a failure can be repeated.
  std::mt19937 random(12345);
  // Two of the five characters are blanks, which makes runs of blanks and blanks at either end
  // common. With no digits, commas or quotes, only blanks can disappear, and that is what the
  // comparison below relies on.
  const std::string alphabet = "AB  C";
  for (int round = 0; round < 3000; ++round) {
    std::string text(random() % 40, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    // Widths run from 1 to 12 and texts from 0 to 39 characters, so both hard breaks and uncut
    // texts occur.
    const auto width = static_cast<std::int16_t>(1 + random() % 12);
    ItemCounters counters;
    ItemRecords records;
    InterpretTextItem(text, AllButValues, width, DefaultUnits(), 1, counters, records);

    std::vector<std::string> pieces{records.Item.Description};
    for (const auto& piece : records.Continuations) pieces.push_back(piece.Description);
    std::string joined, kept;
    for (const auto& piece : pieces) {
      EXPECT_LE(piece.size(), std::size_t(width)) << "\"" << text << "\" width " << width;
      // An empty or all-blank text still gives one record with an empty description, so emptiness
      // is an error only when there are several pieces.
      if (pieces.size() > 1) {
        EXPECT_FALSE(piece.empty()) << "\"" << text << "\" width " << width;
      }
      for (char c : piece) {
        // Blanks are left out on both sides because trimming and breaking drop them; the remaining
        // characters must match in order.
        if (c != ' ') joined += c;
      }
    }
    for (char c : text) {
      if (c != ' ') kept += c;
    }
    EXPECT_EQ(joined, kept) << "\"" << text << "\" width " << width;
    EXPECT_EQ(counters.RecordsWritten, static_cast<std::int32_t>(pieces.size()));
  }
}

TEST(TakeFirstNumber, TakesDigitsAndPointsFromTheFirstDigit) {
  std::string text = "W 12.5.1 H 3";
  EXPECT_EQ(TakeFirstNumber(text, 0), 12.5F);
  EXPECT_EQ(text, "W 12.5.1 H 3");
  // With removal the whole run "12.5.1" is overwritten by six blanks, although the value stops at
  // the second point. The text keeps its length, and the next call goes on to the 3.
  EXPECT_EQ(TakeFirstNumber(text, 1), 12.5F);
  EXPECT_EQ(text, "W        H 3");
  EXPECT_EQ(TakeFirstNumber(text, 1), 3.0F);
  std::string none = "NO DIGITS";
  // Without a digit the result is 0 and the text stays untouched, so the value alone does not tell
  // a missing number from a written 0.
  EXPECT_EQ(TakeFirstNumber(none, 1), 0.0F);
  EXPECT_EQ(none, "NO DIGITS");
}

// Default settings with the Pravo format off and a text length of 12, which differs from the fixed
// 30 so that a test can tell which width was used.
UserSettingsRecord ConfiguredLayout() {
  UserSettingsRecord settings;
  settings.UsePravoFormat = 0;
  settings.TextLength = 12;
  return settings;
}

TEST(SetItemSwitches, PravoTakesWidth30AndNoValues) {
  UserSettingsRecord settings = ConfiguredLayout();
  settings.UsePravoFormat = 1;
  settings.FieldBlank[4] = 0;  // a value field in use does not matter here
  // The width is 30 rather than the configured 12, and value 1 stays off although its field is no
  // longer blank.
  EXPECT_EQ(SetItemSwitches(settings), (ItemRunFormat{AllButValues, 30}));
}

TEST(SetItemSwitches, ConfiguredSwitchOnlyForActiveFieldsThatAreNotBlank) {
  UserSettingsRecord settings = ConfiguredLayout();
  // Without further changes the value switches are off: in the default settings the value fields
  // count as blank.
  EXPECT_EQ(SetItemSwitches(settings), (ItemRunFormat{AllButValues, 12}));

  settings.FieldBlank[4] = 0;   // value 1: active, now numeric
  settings.FieldActive[2] = 0;  // quantity: inactive
  settings.FieldBlank[3] = 1;   // units: blank
  settings.Value3Field = 9;     // inactive field
  settings.Value2Field = 0;     // damaged settings file
  // Only the description and value 1 remain on. Quantity falls to its inactive field 2, units to
  // the blank field 3, value 2 to field number 0, which must not switch it on, and value 3 to the
  // inactive field 9.
  EXPECT_EQ(SetItemSwitches(settings), (ItemRunFormat{ItemSwitches{1, 0, 0, 1, 0, 0}, 12}));
}

}  // namespace

namespace {

// Tells whether a piece was cut between characters. Pure ASCII, the empty piece included, passes
// without asking IsWideUtf8. The cast matters where char is signed: a byte from 0x80 up would be
// negative there and pass as ASCII.
bool WholeCharacters(const std::string& piece) {
  const bool ascii =
      std::all_of(piece.begin(), piece.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80U; });
  return ascii || IsWideUtf8(piece);
}

// Runs one text with removal on and returns the first description followed by the continuations.
// It also checks the record counter on each call, so the tests using it need not do so.
std::vector<std::string> Pieces(const std::string& text, std::int16_t width, TextMeasure measure) {
  ItemCounters counters;
  ItemRecords records;
  InterpretTextItem(text, AllButValues, width, DefaultUnits(), 1, counters, records, measure);
  std::vector<std::string> pieces{records.Item.Description};
  for (const auto& piece : records.Continuations) pieces.push_back(piece.Description);
  EXPECT_EQ(counters.RecordsWritten, static_cast<std::int32_t>(pieces.size()));
  return pieces;
}

}  // namespace

// A UTF-8 text is cut where a byte count would fall inside a character: by
// characters in CSV, by columns in ASCii (a wide character two, a
// combining mark none, so it stays with its letter).
TEST(InterpretTextItem, Utf8TextIsCutBetweenCharacters) {
  struct Row {
    std::string text;
    std::int16_t width;
    TextMeasure measure;
    std::vector<std::string> pieces;
  };
  const auto chars = TextMeasure::Characters;
  const auto columns = TextMeasure::Columns;
  // The literals are UTF-8 in this source, so the file must keep that encoding. "日本語のテキスト" is 8
  // characters and fits width 9, but takes 16 columns and is cut after 8 of them. "CAFE" with its
  // combining accent is 6 bytes but 4 columns, so it fits width 5. "GRÖSSEGRÖSSE" shows the hard
  // break at one less than the width, counted in characters: 3 at width 4.
  const std::vector<Row> rows = {
      {"FLIESEN GRÖSSE 30×30", 9, chars, {"FLIESEN", "GRÖSSE", "30×30"}},
      {"FLIESEN GRÖSSE 30×30", 9, columns, {"FLIESEN", "GRÖSSE", "30×30"}},
      {"GRÖSSEGRÖSSE", 4, chars, {"GRÖ", "SSE", "GRÖ", "SSE"}},
      {"ÖÖÖÖÖÖÖÖÖÖ", 10, chars, {"ÖÖÖÖÖÖÖÖÖÖ"}},  // 20 bytes, 10 characters
      {"日本語のテキスト", 9, chars, {"日本語のテキスト"}},
      {"日本語のテキスト", 9, columns, {"日本語の", "テキスト"}},
      {"日本語 テキスト 注意", 9, columns, {"日本語", "テキスト", "注意"}},
      {"CAFE\xCC\x81 CAFE\xCC\x81", 5, columns, {"CAFE\xCC\x81", "CAFE\xCC\x81"}},
  };
  for (const Row& row : rows) {
    const std::vector<std::string> pieces = Pieces(row.text, row.width, row.measure);
    EXPECT_EQ(pieces, row.pieces) << row.text << " width " << row.width;
    for (const std::string& piece : pieces) {
      EXPECT_TRUE(WholeCharacters(piece)) << piece;
      EXPECT_LE(TextWidth(piece, row.measure), std::size_t(row.width)) << piece;
    }
  }
}

// A text that is not UTF-8 (an old code page) and plain ASCII are cut by
// bytes: a Latin-1 text gives the pieces of the same text with X for each
// letter beyond ASCII, byte for byte, also where UTF-8 would count
// differently.
TEST(InterpretTextItem, TextsThatAreNotUtf8AreCutByBytes) {
  std::mt19937 random(2024);
  // The three bytes beyond ASCII each start a multi-byte character in UTF-8, and no continuation
  // byte is in the list. A text holding one of them can therefore never be valid UTF-8 by chance.
  const std::vector<std::string> letters = {"A", "B", " ", "\xD6", "\xE9", "\xC4"};
  for (int round = 0; round < 2000; ++round) {
    std::string latin1;
    for (std::size_t n = random() % 30; n > 0; --n) latin1 += letters[random() % letters.size()];
    std::string ascii = latin1;
    // One byte is replaced by one byte, so both texts have equal length and blanks in the same
    // places, and must be cut at the same points.
    for (char& c : ascii) c = static_cast<unsigned char>(c) >= 0x80U ? 'X' : c;
    const auto width = static_cast<std::int16_t>(2 + random() % 10);
    // The measure is drawn at random because it must make no difference to texts that are cut by
    // bytes.
    const auto measure = random() % 2 == 0 ? TextMeasure::Characters : TextMeasure::Columns;
    std::vector<std::string> pieces = Pieces(latin1, width, measure);
    for (std::string& piece : pieces) {
      for (char& c : piece) c = static_cast<unsigned char>(c) >= 0x80U ? 'X' : c;
    }
    EXPECT_EQ(pieces, Pieces(ascii, width, measure)) << latin1 << " width " << width;
  }
}

// The line bound may cut a text inside its last character: the broken
// bytes go when the rest is UTF-8, so the text is cut between characters
// as a whole; a text of an old code page keeps its bytes.
TEST(WithoutBrokenLastCharacter, DropsOnlyTheBytesOfACharacterCutOff) {
  // Each pair is the input and the expected result. The last bytes are dropped only when a
  // complete multi-byte character stands before them and shows the text to be UTF-8.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"GR\xC3\x96SSE \xC3", "GR\xC3\x96SSE "},  // two-byte character, one byte kept
      {"\xE6\x97\xA5\xE6\x9C", "\xE6\x97\xA5"},  // three-byte, two kept
      {"\xC3\x96\xF0\x9F\x98", "\xC3\x96"},      // four-byte, three kept
      {"GR\xC3\x96SSE", "GR\xC3\x96SSE"},        // whole
      {"PLAIN \xC3", "PLAIN \xC3"},              // ASCII before it: may be a code page
      {"GR\xD6SSE \xC3", "GR\xD6SSE \xC3"},      // not UTF-8 before it
      {"", ""},
  };
  for (const auto& [text, kept] : rows) EXPECT_EQ(WithoutBrokenLastCharacter(text), kept) << text;
}

// Random UTF-8 texts: every piece is valid UTF-8 within the width, and the
// pieces keep every character in order.
TEST(InterpretTextItem, Utf8PiecesStayWholeAndWithinTheWidth) {
  std::mt19937 random(777);
  const std::vector<std::string> letters = {"A", " ", "Ö", "×", "日", "テ", "\xCC\x81"};
  for (int round = 0; round < 3000; ++round) {
    // Starting with "Ö" makes every text hold a character beyond ASCII, so none of them is cut as
    // plain ASCII.
    std::string text = "Ö";
    for (std::size_t n = random() % 30; n > 0; --n) text += letters[random() % letters.size()];
    // The width starts at 2 because a wide character takes two columns and could not fit in a
    // piece of width 1.
    const auto width = static_cast<std::int16_t>(2 + random() % 10);
    const auto measure = random() % 2 == 0 ? TextMeasure::Characters : TextMeasure::Columns;
    std::string joined, kept;
    for (const std::string& piece : Pieces(text, width, measure)) {
      EXPECT_TRUE(WholeCharacters(piece)) << text;
      EXPECT_LE(TextWidth(piece, measure), std::size_t(width)) << text << " width " << width;
      // Dropping blanks byte by byte is sound in UTF-8, since the byte of a blank never occurs
      // inside a longer character.
      for (char c : piece) kept += c == ' ' ? "" : std::string(1, c);
    }
    for (char c : text) joined += c == ' ' ? "" : std::string(1, c);
    EXPECT_EQ(kept, joined) << text << " width " << width;
  }
}

TEST(HasCommaBetweenDigits, OnlyADigitOnEachSide) {
  // A decimal comma and a thousands comma look alike to this check: "12,5" and "1,200" both count.
  for (const char* text : {"CONCRETE 12,5 m3", "KERB 1,200 m.", "1,2"})
    EXPECT_TRUE(HasCommaBetweenDigits(text)) << text;
  // A blank beside the comma is enough to refuse it, as in "4, 6". "12," and ",5" put the comma at
  // an end of the text, where one neighbour does not exist.
  for (const char* text : {"SAND, GRAVEL", "4, 6", "12,", ",5", "A,B", ""})
    EXPECT_FALSE(HasCommaBetweenDigits(text)) << text;
}
