/*
 * Pins down, byte for byte, the bill lines a BillWriter produces from a settings record. The tests
 * follow one path: settings are filled in, SetTextualField derives flags from them, the writer
 * gets both together with a BillSink, and the finished text is read back. Where no file is opened,
 * the lines are read from the sink's buffer; the BillSink tests open a real path and look at the
 * bytes on disk or the error number. A table covers the fixed and the configured layouts, each as
 * CSV and as ASCii columns, and the last tests cover the sheet form, which has rules of its own.
 */
#include "bill/bill_writer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "bill/text_width.h"
#include "support/scoped_temp_dir.h"

namespace {

// Picks the BillWriter method that WriteOne calls for a case.
enum class Write { Header, Item, Continuation };

// One row of the table. The setup changes a default UserSettingsRecord, so an expected line also
// rests on the defaults: cases that leave TextLength alone count on it being 30.
struct WriterCase {
  const char* name;
  std::function<void(UserSettingsRecord&)> setup;
  Write write;
  ItemRecord record;  // a continuation writes only its description
  std::string line;   // without its CR LF
};

// GoogleTest prints a failing parameter through this operator. Without it the struct would be
// shown as a dump of its raw bytes.
std::ostream& operator<<(std::ostream& out, const WriterCase& c) { return out << c.name; }

// The three values after the units stay 0, so a case that needs them, such as ConfiguredValues,
// builds its ItemRecord in full.
ItemRecord Rec(std::string description, float quantity = 0, std::string units = "") {
  return ItemRecord{std::move(description), quantity, std::move(units), 0, 0, 0};
}

const ItemRecord PumpSet = Rec("PUMP SET", 2, "No.");

std::string Blanks(std::size_t count) { return std::string(count, ' '); }
// The text must not be longer than the width: the subtraction is unsigned, so it would wrap round
// to a huge count and std::string would throw. It counts bytes, so it is used here for ASCII text.
std::string Padded(std::string text, std::size_t width) { return text + Blanks(width - text.size()); }

// These four setups are the combinations of two switches: UsePravoFormat chooses between the fixed
// and the configured layout, and OutputFileType between CSV (0) and ASCii columns (1).
void PravoCsv(UserSettingsRecord& s) { s.UsePravoFormat = 1, s.OutputFileType = 0; }
void PravoAscii(UserSettingsRecord& s) { s.UsePravoFormat = 1, s.OutputFileType = 1; }
void ConfiguredCsv(UserSettingsRecord& s) { s.UsePravoFormat = 0, s.OutputFileType = 0; }
void ConfiguredAscii(UserSettingsRecord& s) { s.UsePravoFormat = 0, s.OutputFileType = 1; }

// Pravo ASCii columns for TextLength 30: description 1-30, quantity from 35,
// units from 47.
std::string PravoAsciiLine(const std::string& description, const std::string& quantity, const std::string& units) {
  // The quantity is passed with its sign place, so " 2" puts the digit in column 36. With the
  // blank after it the line is 30 + 4 + 2 + 1 = 37 long, and 9 more blanks bring the units to
  // column 47.
  std::string line = Padded(description, 30) + Blanks(4) + quantity + " ";
  // Holds for quantities of up to 11 characters, since 34 + 11 + 1 = 46 leaves no blanks to add. A
  // longer one would wrap the unsigned count, so the cases that run past the units column spell
  // their lines out.
  return line + Blanks(46 - line.size()) + Padded(units, 5) + " 0  0  0  0 ";
}

BillWriteStatus WriteOne(BillWriter& writer, const WriterCase& c) {
  switch (c.write) {
    case Write::Header: return writer.WriteHeaderRecord();
    case Write::Item: return writer.WriteItemRecord(c.record);
    case Write::Continuation: return writer.WriteContinuationRecord(ContinuationRecord{c.record.Description});
  }
  // Reached only by a value outside the enum. It must not be Ok, or such a case would get past the
  // status check in the test.
  return BillWriteStatus::WriteFailed;
}

class BillWriterTest : public testing::TestWithParam<WriterCase> {};

TEST_P(BillWriterTest, WritesTheLine) {
  UserSettingsRecord settings;
  GetParam().setup(settings);
  BillSink sink;
  // SetTextualField reads the field numbers out of the settings, so the case's setup has to run
  // first.
  BillWriter writer(settings, SetTextualField(settings), sink);
  ASSERT_EQ(WriteOne(writer, GetParam()), BillWriteStatus::Ok);
  // With no file opened, the whole line is still in the buffer. The CR LF is added here so that
  // the table can leave it out.
  EXPECT_EQ(sink.Buffered(), GetParam().line + "\r\n");
}

// In the configured CSV lines a quantity or value fills ten characters, sign place included: "
// 2.5" gets six blanks. A longer one, such as " 1.234568E+07", is written whole. An active field
// from 1 to 9 is followed by a comma even when it is blank, so the five commas after "No." are the
// one closing the units and those of blank fields 4 to 7. An inactive field leaves neither text
// nor comma. The names become part of the test names, so they must be unique and hold no blanks or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, BillWriterTest,
    testing::Values(
        WriterCase{"PravoCsvItem", PravoCsv, Write::Item, PumpSet, "\"PUMP SET\",2,\"No.\",0,0,0,0"},
        WriterCase{"PravoCsvHeader", PravoCsv, Write::Header, {}, "\"Kestrum\",0,\"\",0,0,0,0"},
        WriterCase{"PravoCsvContinuation", PravoCsv, Write::Continuation, Rec("CCCC", 5, "m."),
                   "\"CCCC\",0,\"\",0,0,0,0"},
        WriterCase{"PravoCsvFraction", PravoCsv, Write::Item, Rec("A", 2.5F, "m."), "\"A\",2.5,\"m.\",0,0,0,0"},
        WriterCase{"PravoCsvNoLeadingZero", PravoCsv, Write::Item, Rec("A", 0.5F, "m."), "\"A\",.5,\"m.\",0,0,0,0"},
        WriterCase{"PravoCsvExponent", PravoCsv, Write::Item, Rec("A", 12345678, "m."),
                   "\"A\",1.234568E+07,\"m.\",0,0,0,0"},
        // Only a blank sign place is dropped: a negative quantity keeps its minus.
        WriterCase{"PravoCsvNegativeKeepsMinus", PravoCsv, Write::Item, Rec("A", -5, "m."), "\"A\",-5,\"m.\",0,0,0,0"},
        WriterCase{"PravoCsvQuotesNotDoubled", PravoCsv, Write::Item, Rec("6\" BORE", 1, "No."),
                   "\"6\" BORE\",1,\"No.\",0,0,0,0"},
        WriterCase{"PravoAsciiItem", PravoAscii, Write::Item, PumpSet, PravoAsciiLine("PUMP SET", " 2", "No.")},
        WriterCase{"PravoAsciiHeader", PravoAscii, Write::Header, {}, PravoAsciiLine("Kestrum", " 0", "")},
        WriterCase{"PravoAsciiContinuation", PravoAscii, Write::Continuation, Rec("BENT", 3, "m."),
                   PravoAsciiLine("BENT", " 0", "")},
        WriterCase{"PravoAsciiLongestQuantityFits", PravoAscii, Write::Item, Rec("A", 1234567, "m."),
                   PravoAsciiLine("A", " 1234567", "m.")},
        // The quantity ends past column 47: the line ends there and the units
        // column starts a new one.
        WriterCase{"PravoAsciiPastTargetColumn", PravoAscii, Write::Item, Rec("A", 12345678, "m."),
                   Padded("A", 30) + Blanks(4) + " 1.234568E+07 \r\n" + Blanks(46) + "m.    0  0  0  0 "},
        // Its blank ending in column 46, the units follow at once; in column 47
        // the units column is already taken.
        WriterCase{"PravoAsciiQuantityEndsBeforeUnits", PravoAscii, Write::Item, Rec("A", 12346000, "m."),
                   Padded("A", 30) + Blanks(4) + " 1.2346E+07 m.    0  0  0  0 "},
        WriterCase{"PravoAsciiQuantityEndsOnUnitsColumn", PravoAscii, Write::Item, Rec("A", 12345700, "m."),
                   Padded("A", 30) + Blanks(4) + " 1.23457E+07 \r\n" + Blanks(46) + "m.    0  0  0  0 "},
        WriterCase{"PravoAsciiPadsToTextLength", [](UserSettingsRecord& s) { PravoAscii(s), s.TextLength = 12; },
                   Write::Item, PumpSet, Padded("PUMP SET", 12) + Blanks(4) + " 2 " + Blanks(9) + "No.   0  0  0  0 "},
        WriterCase{"ConfiguredCsvItem", ConfiguredCsv, Write::Item, PumpSet, "\"PUMP SET\", 2        ,\"No.\",,,,,"},
        WriterCase{"ConfiguredCsvHeader", ConfiguredCsv, Write::Header, {}, "\"Kestrum\", 0        ,\"\",,,,,"},
        WriterCase{"ConfiguredCsvContinuation", ConfiguredCsv, Write::Continuation, Rec("BENT", 3, "m."),
                   "\"BENT\", 0        ,\"\",,,,,"},
        WriterCase{"ConfiguredFraction", ConfiguredCsv, Write::Item, Rec("A", 2.5F, "m."),
                   "\"A\", 2.5      ,\"m.\",,,,,"},
        WriterCase{"ConfiguredNoLeadingZero", ConfiguredCsv, Write::Item, Rec("A", 0.5F, "m."),
                   "\"A\", .5       ,\"m.\",,,,,"},
        WriterCase{"ConfiguredExponentLongerThanField", ConfiguredCsv, Write::Item, Rec("A", 12345678, "m."),
                   "\"A\", 1.234568E+07,\"m.\",,,,,"},
        WriterCase{"ConfiguredValues",
                   [](UserSettingsRecord& s) { ConfiguredCsv(s), s.FieldBlank[4] = 0, s.FieldNumeric[4] = 1; },
                   Write::Item, ItemRecord{"P", 0, "", 1200, 800, 10}, "\"P\", 0        ,\"\", 1200     ,,,,"},
        WriterCase{"OnlyField10Active",
                   [](UserSettingsRecord& s) {
                     // Moves the description to field 10, the one field that is written without a
                     // comma after it. Value3Field goes to field 1, which is inactive by then and
                     // so writes nothing.
                     ConfiguredCsv(s);
                     s.FieldActive = {};
                     s.FieldActive[10] = 1, s.FieldBlank[10] = 0, s.FieldString[10] = 1;
                     s.DescriptionField = 10, s.Value3Field = 1;
                   },
                   Write::Item, PumpSet, "\"PUMP SET\""},
        WriterCase{"StringFieldCarriesQuantity",
                   [](UserSettingsRecord& s) { ConfiguredCsv(s), s.FieldString[2] = 1, s.FieldNumeric[2] = 0; },
                   Write::Item, PumpSet, "\"PUMP SET\",\" 2        \",\"No.\",,,,,"},
        WriterCase{"ActiveFieldsWithoutDataType",
                   [](UserSettingsRecord& s) {
                     // No data type points at fields 8 and 9, yet both are active and not blank,
                     // so each writes a zero: bare in the numeric field, quoted in the string
                     // field, and in neither padded to ten characters.
                     ConfiguredCsv(s);
                     s.FieldActive[8] = 1, s.FieldBlank[8] = 0, s.FieldNumeric[8] = 1;
                     s.FieldActive[9] = 1, s.FieldBlank[9] = 0, s.FieldString[9] = 1;
                   },
                   Write::Item, PumpSet, "\"PUMP SET\", 2        ,\"No.\",,,,,0,\"0\","},
        WriterCase{"LaterDataTypeWinsASharedField", [](UserSettingsRecord& s) { ConfiguredCsv(s), s.Value1Field = 2; },
                   Write::Item, PumpSet, "\"PUMP SET\", 0        ,\"No.\",,,,,"},
        WriterCase{"DescriptionFieldInactive",
                   [](UserSettingsRecord& s) { ConfiguredCsv(s), s.FieldActive[1] = 0; },
                   Write::Header,
                   {},
                   " 0        ,\"\",,,,,"},
        WriterCase{"DescriptionFieldBlank",
                   [](UserSettingsRecord& s) { ConfiguredCsv(s), s.FieldString[1] = 0, s.FieldBlank[1] = 1; },
                   Write::Header,
                   {},
                   ", 0        ,\"\",,,,,"},
        // ASCii: commas and quotes become blanks; the description takes
        // exactly TextLength columns and the units five.
        WriterCase{"ConfiguredAsciiHeader",
                   ConfiguredAscii,
                   Write::Header,
                   {},
                   " " + Padded("Kestrum", 30) + "   0          " + Blanks(5) + "      "},
        WriterCase{"ConfiguredAsciiItem", [](UserSettingsRecord& s) { ConfiguredAscii(s), s.TextLength = 9; },
                   Write::Item, PumpSet, " PUMP SET    2          No.        "}),
    [](const testing::TestParamInfo<WriterCase>& param) { return std::string(param.param.name); });

// Looks at the same header as the table does, but also at the text the writer keeps for a single
// field.
TEST(BillWriter, ConfiguredAsciiHeaderHasNoCommasOrQuotes) {
  UserSettingsRecord settings;
  ConfiguredAscii(settings);
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink);
  ASSERT_EQ(writer.WriteHeaderRecord(), BillWriteStatus::Ok);
  const std::string& line = sink.Buffered();
  EXPECT_EQ(line.find_first_of(",\""), std::string::npos);
  // Position 0 is the blank that stands for the opening quote. The description fills positions 1
  // to 30, and position 31 is the blank for the closing quote.
  EXPECT_EQ(line.substr(1, 31), Padded("Kestrum", 30) + " ");
  // The field's own text is already padded to TextLength, but has no places for the quotes.
  EXPECT_EQ(writer.FieldText(1), Padded("Kestrum", 30));
}

// The limit is inclusive: with TextLength 12, a description of 13 characters is refused and one of
// 12 is written. Items and continuations are refused alike.
TEST(BillWriter, PravoDescriptionWiderThanTextLengthCannotBePadded) {
  UserSettingsRecord settings;
  PravoAscii(settings);
  settings.TextLength = 12;
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink);
  EXPECT_EQ(writer.WriteItemRecord(Rec("THIRTEEN CHRS", 1, "m.")), BillWriteStatus::DescriptionTooLong);
  EXPECT_EQ(writer.WriteContinuationRecord({"THIRTEEN CHRS"}), BillWriteStatus::DescriptionTooLong);
  // The length is checked before anything is buffered, so a refused record leaves no partial line
  // behind.
  EXPECT_EQ(sink.Buffered(), "");
  // A refusal does not stick: the same writer goes on to take the next record, unlike after a
  // failed write to disk.
  EXPECT_EQ(writer.WriteItemRecord(Rec("TWELVE CHARS", 1, "m.")), BillWriteStatus::Ok);
}

// ASCii columns hold a UTF-8 description by its columns: the fields after
// it start where they start after an ASCII one (a wide character takes two
// columns). A text in an old code page is padded by bytes, as ever.
TEST(BillWriter, AsciiColumnsOfUtf8DescriptionsAndUnits) {
  // Every call uses a new sink and writer, so the result is exactly one line, laid out with a
  // TextLength of 12.
  const auto written = [](void (*layout)(UserSettingsRecord&), const ItemRecord& record) {
    UserSettingsRecord settings;
    layout(settings);
    settings.TextLength = 12;
    BillSink sink;
    BillWriter writer(settings, SetTextualField(settings), sink);
    EXPECT_EQ(writer.WriteItemRecord(record), BillWriteStatus::Ok) << record;
    return sink.Buffered();
  };
  // Reduces a line to its shape, so that lines with different letters and byte counts can be
  // compared by column. "Ö" is two bytes but gives one X, and "日" is three bytes and gives two.
  const auto onScreen = [](std::string line) {
    // Each character as many X as it takes columns.
    std::string columns;
    for (std::size_t at = 0; at < line.size();) {
      // Takes in the bytes that follow a lead byte. In UTF-8 these have 10 as their top two bits,
      // which is what the mask tests.
      std::size_t length = 1;
      while (at + length < line.size() && (static_cast<unsigned char>(line[at + length]) & 0xC0U) == 0x80U) ++length;
      // Blanks stay blanks, so the gaps between the fields count in the comparison and a shifted
      // field shows up.
      columns += std::string(TextWidth(line.substr(at, length), TextMeasure::Columns), line[at] == ' ' ? ' ' : 'X');
      at += length;
    }
    return columns;
  };
  for (auto* layout : {PravoAscii, ConfiguredAscii}) {
    // Both texts of a pair take 12 columns, the full TextLength: six wide characters stand against
    // twelve ASCII letters.
    const std::vector<std::pair<ItemRecord, ItemRecord>> pairs = {
        {Rec("GRÖSSE 30×30", 2, "m²"), Rec("GROSSE 30x30", 2, "m2")},
        {Rec("日本語のテキ", 2, "m²"), Rec("ABCDEFGHIJKL", 2, "m2")},
    };
    for (const auto& [utf8, ascii] : pairs) {
      const std::string line = written(layout, utf8);
      EXPECT_TRUE(IsWideUtf8(line)) << line;
      EXPECT_EQ(onScreen(line), onScreen(written(layout, ascii))) << line;
    }
    // The expected line is written from ASCII text first, and then two of its bytes are replaced,
    // the O and the X. This fixes the padding at one column for each byte.
    std::string bytes = written(layout, Rec("GROSSE 30x30", 2, "mX"));
    bytes[bytes.find("GROSSE") + 2] = '\xD6';
    bytes[bytes.find("mX") + 1] = '\xB2';
    // 0xD6 would begin a two-byte UTF-8 character, but the S after it is no continuation byte. The
    // text is therefore not UTF-8 and is measured by its bytes.
    EXPECT_EQ(written(layout, Rec("GR\xD6SSE 30x30", 2, "m\xB2")), bytes);
  }
  UserSettingsRecord settings;
  ConfiguredAscii(settings);
  settings.TextLength = 9;
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink);
  // Passes only if the limit is taken in columns, because the 12 bytes are more than the
  // TextLength of 9.
  EXPECT_EQ(writer.WriteItemRecord(Rec("日本語の")), BillWriteStatus::Ok);  // 8 columns in 12 bytes
  // Five wide characters take 10 columns, one too many. The configured layout refuses a long
  // description just as the fixed one does.
  EXPECT_EQ(writer.WriteItemRecord(Rec("日本語のテ")), BillWriteStatus::DescriptionTooLong);
}

// The flags are indexed by field number. Comparing the whole array also shows that no flag is left
// set for fields the description and units do not use.
TEST(SetTextualField, MarksDescriptionAndUnitsFields) {
  UserSettingsRecord settings;
  settings.DescriptionField = 4;
  settings.UnitsField = 9;
  TextualFieldFlags expected{};
  expected[4] = expected[9] = 1;
  EXPECT_EQ(SetTextualField(settings), expected);
}

using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;

TEST(BillSink, WritesTheBillAndEmptiesAnOldFile) {
  const ScopedTempDir dir;
  const std::string path = dir / "PLAN.CSV";
  // The temporary stream closes at the end of this statement, so the old content is on disk before
  // the sink opens the same path. Had the sink appended, these bytes would stand before the bill.
  std::ofstream(path) << std::string(100000, 'x');
  UserSettingsRecord settings;
  PravoCsv(settings);
  BillSink sink;
  ASSERT_TRUE(sink.OpenFile(path));
  BillWriter writer(settings, SetTextualField(settings), sink);
  std::string expected = "\"Kestrum\",0,\"\",0,0,0,0\r\n";
  ASSERT_EQ(writer.WriteHeaderRecord(), BillWriteStatus::Ok);
  // Enough lines to pass the block size a few times.
  for (int i = 0; i < 10000; ++i) {
    // At 28 bytes a line, with 24 for the header, the bill comes to 280024 bytes. A block lost,
    // repeated or out of order would show in the comparison.
    ASSERT_EQ(writer.WriteItemRecord(PumpSet), BillWriteStatus::Ok);
    expected += "\"PUMP SET\",2,\"No.\",0,0,0,0\r\n";
  }
  // The last, partly filled block goes out only on closing, so the file must not be read before
  // this.
  ASSERT_TRUE(sink.Close());
  EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(BillSink, OpenFailureKeepsTheErrorNumber) {
  const ScopedTempDir dir;
  BillSink sink;
  // The parent directory does not exist and the sink does not create it. The error number can
  // still be read after the failed open.
  EXPECT_FALSE(sink.OpenFile(dir / "missing/PLAN.CSV"));
  EXPECT_EQ(sink.ErrorNumber(), ENOENT);
}

TEST(BillSink, FullDiskIsAWriteFailureNeverSuccess) {
  // On Linux this device can be opened, but every write to it fails with ENOSPC. Systems without
  // it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  UserSettingsRecord settings;
  PravoCsv(settings);
  {
    // A bill shorter than one block fails when it is closed.
    BillSink sink;
    ASSERT_TRUE(sink.OpenFile("/dev/full"));
    BillWriter writer(settings, SetTextualField(settings), sink);
    // Ok here means only that the line was buffered. A caller learns whether a short bill reached
    // the disk from the result of Close.
    ASSERT_EQ(writer.WriteHeaderRecord(), BillWriteStatus::Ok);
    EXPECT_FALSE(sink.Close());
    EXPECT_EQ(sink.ErrorNumber(), ENOSPC);
  }
  {
    // A long one fails at the write that fills a block, and stays failed.
    BillSink sink;
    ASSERT_TRUE(sink.OpenFile("/dev/full"));
    BillWriter writer(settings, SetTextualField(settings), sink);
    BillWriteStatus status = BillWriteStatus::Ok;
    int lines = 0;
    // The line limit ends the loop even if the sink never reported a failure; the status check
    // below would then fail the test.
    while (status == BillWriteStatus::Ok && lines < 100000) {
      status = writer.WriteItemRecord(PumpSet);
      ++lines;
    }
    EXPECT_EQ(status, BillWriteStatus::WriteFailed);
    // Once a block has failed, later records are refused too, and Close still returns false. A
    // bill with a gap in it can therefore not end as a success.
    EXPECT_EQ(writer.WriteHeaderRecord(), BillWriteStatus::WriteFailed);
    EXPECT_FALSE(sink.Close());
  }
}

// The sheet form: a header row of the columns that carry data, fields
// quoted only when they must be, numbers without their sign place or
// padding, an empty quantity for a text without one, text as UTF-8, LF or
// CR LF, whatever the settings' file type and text length.
TEST(BillWriterSheet, HeaderRowAndPlainFields) {
  // The settings ask for ASCii columns and a short TextLength on purpose, to show that neither
  // affects the sheet form.
  UserSettingsRecord settings;
  ConfiguredAscii(settings);
  settings.TextLength = 9;      // no padding nor refusal in a sheet
  settings.FieldBlank[4] = 0;   // Value 1 written
  settings.FieldActive[3] = 0;  // Units left out
  settings.FieldActive[9] = 1;  // a field that carries nothing: no column
  settings.FieldNumeric[9] = 1;
  settings.FieldBlank[9] = 0;
  // quantityFound tells a quantity of 0 from none at all: the NIL row writes 0, while the row
  // marked false leaves the cell empty.
  struct Row {
    ItemRecord record;
    bool quantityFound;
    std::string line;
  };
  // A comma, a quote or a lone CR makes a field quoted, and quotes inside it are doubled. Text
  // that is not UTF-8 is converted byte by byte: 0xD6 becomes C3 96, and 0x80 becomes E2 82 AC,
  // the euro sign as in Windows-1252. Text that is UTF-8 already passes unchanged. The units of
  // these records never appear, because field 3 is inactive.
  const std::vector<Row> rows = {
      {ItemRecord{"PUMP SET, \"GATE\"", 2, "No.", 0.5F, 0, 0}, true, "\"PUMP SET, \"\"GATE\"\"\",2,.5\n"},
      {ItemRecord{"LINE\rBREAK", -1.5F, "m", 1234567.0F, 0, 0}, true, "\"LINE\rBREAK\",-1.5,1234567\n"},
      {ItemRecord{"GR\xd6SSE \x80", 0, "", 0, 0, 0}, false, "GR\xc3\x96SSE \xe2\x82\xac,,0\n"},
      {ItemRecord{"NIL", 0, "m", 0, 0, 0}, true, "NIL,0,0\n"},
      {ItemRecord{"GR\xc3\x96SSE", 1e9F, "", 0, 0, 0}, true, "GR\xc3\x96SSE,1E+09,0\n"},
  };
  BillSink sink;
  // The first flag of BillForm selects the sheet form, the second CR LF line ends instead of LF.
  BillWriter writer(settings, SetTextualField(settings), sink, BillForm{true, false});
  ASSERT_EQ(writer.WriteHeaderRecord(), BillWriteStatus::Ok);
  // The header holds the column names, not the "Kestrum" line that the other layouts write.
  EXPECT_EQ(sink.Buffered(), "Description,Quantity,Value 1\n");
  for (const Row& row : rows) {
    // The buffer keeps growing, so each row is checked as the part added after this position.
    const std::size_t before = sink.Buffered().size();
    ASSERT_EQ(writer.WriteItemRecord(row.record, row.quantityFound), BillWriteStatus::Ok);
    EXPECT_EQ(sink.Buffered().substr(before), row.line) << row.record.Description;
  }
  // A continuation leaves its number cells empty, Value 1 included, whereas an item without a
  // quantity still writes Value 1 as 0.
  ASSERT_EQ(writer.WriteContinuationRecord(ContinuationRecord{"MORE"}), BillWriteStatus::Ok);
  EXPECT_TRUE(sink.Buffered().ends_with("\nMORE,,\n"));

  BillSink crlf;
  // The field tables still have units inactive and Value 1 active, but the fixed layout does not
  // follow them: its sheet has Description, Quantity and Units.
  PravoCsv(settings);
  BillWriter pravo(settings, SetTextualField(settings), crlf, BillForm{true, true});
  ASSERT_EQ(pravo.WriteHeaderRecord(), BillWriteStatus::Ok);
  ASSERT_EQ(pravo.WriteContinuationRecord(ContinuationRecord{"WALLS"}), BillWriteStatus::Ok);
  EXPECT_EQ(crlf.Buffered(), "Description,Quantity,Units\r\nWALLS,,\r\n");

  // Collected for a sheet of many drawings: cells, no header, nothing written.
  BillSink none;
  std::vector<SheetRow> collected;
  BillWriter collecting(settings, SetTextualField(settings), none, BillForm{true, false});
  // From here on, records become rows in the caller's vector, which has to outlive the writer's
  // use of it. The sink receives nothing.
  collecting.CollectRowsInto(&collected);
  // Reports Ok but adds no row, so the sheets of several drawings can share one header written
  // elsewhere.
  ASSERT_EQ(collecting.WriteHeaderRecord(), BillWriteStatus::Ok);
  ASSERT_EQ(collecting.WriteItemRecord(ItemRecord{"PUMP", 2, "No.", 0, 0, 0}), BillWriteStatus::Ok);
  EXPECT_EQ(none.Buffered(), "");
  // The quantity is kept as a number cell and not as text, so the type of each cell survives
  // collecting.
  EXPECT_EQ(collected, (std::vector<SheetRow>{{SheetTextCell("PUMP"), SheetNumberCell(2), SheetTextCell("No.")}}));
}

// A text that a spreadsheet would run as a formula is written as text, with
// a leading apostrophe; plain numbers, in text or number cells, stay numbers.
TEST(BillWriterSheet, FormulaTextsAreWrittenAsText) {
  UserSettingsRecord settings;
  PravoCsv(settings);
  struct Row {
    ItemRecord record;
    std::string line;
  };
  // The apostrophe goes before a text that begins with =, +, -, @, a tab or a CR, unless the whole
  // text is a number. "-12.5" and "+3E-2" are numbers; "-.5e" has no digits in its exponent and
  // "-" has no digits at all, so both are marked. An = further inside, as in "PUMP = 2", changes
  // nothing. Units follow the same rule as descriptions.
  const std::vector<Row> rows = {
      {Rec("=cmd|'/C calc'!A0", 1, "m"), "'=cmd|'/C calc'!A0,1,m\n"},
      {Rec("+1+2", -2, "@SUM(A1)"), "'+1+2,-2,'@SUM(A1)\n"},
      {Rec("-2+3,X", 0, "m"), "\"'-2+3,X\",0,m\n"},  // quoted after the apostrophe
      {Rec("\t=1", 0, "\r=1"), "'\t=1,0,\"'\r=1\"\n"},
      {Rec("-12.5", 0, "+3E-2"), "-12.5,0,+3E-2\n"},
      {Rec("-.5e", 0, "-"), "'-.5e,0,'-\n"},
      {Rec("PUMP = 2", 0, "m"), "PUMP = 2,0,m\n"},
  };
  for (const Row& row : rows) {
    // A new sink for each row keeps the buffer to that one line. No header has to be written
    // before an item.
    BillSink sink;
    BillWriter writer(settings, SetTextualField(settings), sink, BillForm{true, false});
    ASSERT_EQ(writer.WriteItemRecord(row.record), BillWriteStatus::Ok);
    EXPECT_EQ(sink.Buffered(), row.line) << row.record.Description;
  }
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink, BillForm{true, false});
  ASSERT_EQ(writer.WriteContinuationRecord(ContinuationRecord{"=HYPERLINK(\"x\")"}), BillWriteStatus::Ok);
  // The apostrophe is put in first and the quoting comes after it, so it stands inside the quotes
  // and is part of the cell's text.
  EXPECT_EQ(sink.Buffered(), "\"'=HYPERLINK(\"\"x\"\")\",,\n");
}

}  // namespace
