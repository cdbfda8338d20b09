#include "bill/dxf_scanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/scoped_temp_dir.h"
#include "support/scripted_run.h"

namespace {

using testing_support::Lines;
using testing_support::RunBoxShown;
using testing_support::ScopedTempDir;
using testing_support::ScriptedRun;

const std::string InvalidFileText =
    "Error ! unable to find the ENTITIES or TEXT\rsections - file may not be a valid DXF file";
const std::string SearchErrorText = "Error ! unable to find text string that\rhas been verified by the user";
const std::string InvalidTextText =
    "Warning ! text verified by user may be invalid\ras its position in relation to its block marker\ris large "
    "- do you want to continue ?";

std::string VerifyText(const std::string& candidate) {
  return "Found DXF text item -\r\r \"" + candidate + "\"\r\rIs this valid text that was used in the drawing ?";
}
RunBoxShown Box(std::string text, RunButtons buttons, std::string title) {
  return {std::move(title), std::move(text), buttons};
}
RunBoxShown InvalidFileBox() { return Box(InvalidFileText, RunButtons::OK, "Invalid File"); }
RunBoxShown VerifyBox(const std::string& candidate) {
  return Box(VerifyText(candidate), RunButtons::YesNoCancel, "Verify Text");
}

// Joins lines, each followed by lineEnd.
std::string Join(const std::vector<std::string>& lines, const std::string& lineEnd = "\r\n") {
  std::string out;
  for (const auto& line : lines) out += line + lineEnd;
  return out;
}

// A TEXT entity as R12 writers put it: its text 10 lines after the marker.
std::vector<std::string> TextEntity(const std::string& text, const std::string& layer = "0") {
  return {"  0", "TEXT", "  8", layer, " 10", "10.5", " 20", "0.0", " 40", "2.5", "  1", text};
}

std::vector<std::string> Drawing(const std::vector<std::vector<std::string>>& entities,
                                 const std::vector<std::string>& header = {"  9", "$ACADVER", "  1", "AC1009"}) {
  std::vector<std::string> lines = {"  0", "SECTION", "  2", "HEADER"};
  lines.insert(lines.end(), header.begin(), header.end());
  for (const char* line : {"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"}) lines.emplace_back(line);
  for (const auto& entity : entities) lines.insert(lines.end(), entity.begin(), entity.end());
  for (const char* line : {"  0", "ENDSEC", "  0", "EOF"}) lines.emplace_back(line);
  return lines;
}

// A hook without QuietLines: every line through BeforeLine.
struct EveryLineProgress {
  LineAnswer BeforeLine() {
    ++calls;
    return LineAnswer::GoOn;
  }
  long calls = 0;
};

// A hook that lets a few lines go by quietly, then wants one call.
struct FewQuietLinesProgress {
  LineAnswer BeforeLine() {
    quietLeft = least + (++calls % spread);
    return LineAnswer::GoOn;
  }
  std::int64_t QuietLines() { return quietLeft; }
  void PassQuietLines(std::int64_t n) {
    if (n > quietLeft) std::abort();
    quietLeft -= n;
  }
  std::int64_t least = 1;  // the bulk allowed before each line: least .. least + spread - 1
  long spread = 29;
  long calls = 0;
  std::int64_t quietLeft = 0;
};

// What one whole scan gave.
struct ScanRun {
  ScanResult Stop = ScanResult::Opened;  // the first result that ended the scan
  std::vector<std::string> Items;
  std::string Version;
  std::int32_t Lines = 0;
  std::int32_t Offset = 0;
  std::vector<RunBoxShown> Boxes;
  int CutItems = 0;
};

// Runs every step as the bill run does. With offset the questions are
// skipped (AcceptTextOffset); otherwise ui answers them.
template <class Progress = SilentScanProgress>
ScanRun Scan(const std::string& path, ScriptedRun& ui, std::optional<std::int32_t> offset = std::nullopt,
             Progress progress = {}, const PlainScanPath& scan = ChosenPlainScan(),
             std::size_t blockBytes = TextLineReader::BlockBytes) {
  DxfScanner scanner(ui, &::pread, scan, {.blockBytes = blockBytes});
  ScanRun run;
  auto finish = [&](ScanResult stop) {
    run.Stop = stop;
    run.Version = scanner.VersionLabel;
    run.Lines = scanner.LinesProcessed;
    run.Offset = scanner.TextOffset;
    run.Boxes = ui.shown;
    return run;
  };
  if (ScanResult r = scanner.OpenDrawing(path); r != ScanResult::Opened) return finish(r);
  if (ScanResult r = scanner.ScanHeader(progress); r != ScanResult::Done) return finish(r);
  if (ScanResult r = scanner.FindFirstMarker(progress); r != ScanResult::Found) return finish(r);
  const ScanResult verified = offset ? scanner.AcceptTextOffset(*offset) : scanner.VerifyTextLine();
  if (verified != ScanResult::Accepted) return finish(verified);
  scanner.StartBillPass();
  for (;;) {
    const TextItemResult next = scanner.NextTextItem(progress);
    if (next.Result != ScanResult::Item) return finish(next.Result);
    run.Items.emplace_back(next.Item.Text);
    if (next.Item.Cut) ++run.CutItems;
  }
}

class ScannerTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& data, const std::string& name = "plan.dxf") {
    const std::string path = dir_ / name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  template <class Progress = SilentScanProgress>
  ScanRun ScanData(const std::string& data, std::optional<std::int32_t> offset = std::nullopt, Progress progress = {},
                   const PlainScanPath& scan = ChosenPlainScan(), std::size_t blockBytes = TextLineReader::BlockBytes) {
    ui_ = ScriptedRun{};
    return Scan(Write(data), ui_, offset, progress, scan, blockBytes);
  }
  ScopedTempDir dir_;
  ScriptedRun ui_;
};

// The tests of the bulk line scan, run with each of its versions that this
// processor can run.
class ScannerPathTest : public ScannerTest, public ::testing::WithParamInterface<const PlainScanPath*> {
 protected:
  template <class Progress = SilentScanProgress>
  ScanRun ScanData(const std::string& data, std::optional<std::int32_t> offset, Progress progress = {},
                   std::size_t blockBytes = TextLineReader::BlockBytes) {
    return ScannerTest::ScanData(data, offset, progress, *GetParam(), blockBytes);
  }
};

using Strings = std::vector<std::string>;

TEST(TextMarkerLine, WordTextInAnyCaseBetweenBlanksOrLineEdges) {
  const struct {
    std::string line;
    bool marker;
  } cases[] = {
      {"TEXT", true},
      {"text", true},
      {"  TeXt  ", true},
      {"SEE TEXT 4", true},
      {"TEXT 4", true},
      {"SEE TEXT", true},
      {"MTEXT", false},
      {"TEXTSTYLE", false},
      {"AcDbText", false},
      {"TEXT\t", false},
      {"", false},
      {"TEX", false},
      {"-TEXT-", false},
      {"A TEXTS", false},
      {"\xd4"
       "EXT",
       false},
      {"XTEXT TEXT", true},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTextMarkerLine(c.line), c.marker) << '"' << c.line << '"';
}

TEST_F(ScannerTest, VersionComesFromTheLineTwoAfterAcadver) {
  const struct {
    std::vector<std::string> header;
    std::string version;
  } cases[] = {
      {{"  9", "$ACADVER", "  1", "AC1006"}, "AutoCAD v10"},
      {{"  9", "$ACADVER", "  1", "AC1009"}, "AutoCAD v11, v12"},
      {{"  9", "$ACADVER", "  1", "AC1006 AC1009"}, "AutoCAD v11, v12"},
      {{"  9", "$ACADVER", "  1", "AC1012"}, "AutoCAD - Unknown Version"},
      {{"  9", "$INSBASE", "  1", "AC1009"}, "Unknown"},
      {{"  9", "$acadver", "  1", "AC1009"}, "Unknown"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ScanData(Join(Drawing({TextEntity("WALLS")}, c.header)), 10).Version, c.version)
        << c.header[1] << ' ' << c.header[3];
  }
  // The file ending right after "$ACADVER" or either line after it ends the
  // header scan before the version is set.
  const struct {
    Strings lines;
    std::string version;
  } ends[] = {
      {{"$ACADVER"}, "Unknown"},
      {{"$ACADVER", "  1"}, "Unknown"},
      {{"$ACADVER", "  1", "AC1009"}, "Unknown"},
      {{"$ACADVER", "  1", "AC1009", "  0"}, "AutoCAD v11, v12"},
  };
  for (const auto& e : ends) EXPECT_EQ(ScanData(Join(e.lines)).Version, e.version) << e.lines.size();
}

TEST_F(ScannerTest, ItemsOfARoundTripFromMarkerToTheEnd) {
  const ScanRun run = ScanData(Join(Drawing({TextEntity("WALLS"), TextEntity("2 PIPES"), TextEntity("0.0"),
                                             TextEntity("0.00"), TextEntity("12.5"), TextEntity("SEE TEXT 4")})));
  EXPECT_EQ(run.Stop, ScanResult::EndOfFile);
  EXPECT_EQ(run.Items, (Strings{"WALLS", "2 PIPES", "0.00", "12.5", "SEE TEXT 4"}));
  EXPECT_EQ(run.Offset, 10);
  EXPECT_EQ(run.Boxes, std::vector<RunBoxShown>{VerifyBox("WALLS")});
}

TEST_F(ScannerTest, LineEndsOfEveryKindGiveTheSameItems) {
  // UTF-8 text comes through byte for byte.
  const Strings lines = Drawing({TextEntity("WALLS"), TextEntity("DOOR 2"), TextEntity("Ersatz f\xc3\xbcr:")});
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    const ScanRun run = ScanData(Join(lines, lineEnd));
    EXPECT_EQ(run.Items, (Strings{"WALLS", "DOOR 2", "Ersatz f\xc3\xbcr:"})) << static_cast<int>(lineEnd.back());
    EXPECT_EQ(run.Version, "AutoCAD v11, v12");
    EXPECT_EQ(run.Lines, ScanData(Join(lines)).Lines);
  }
  // A lone LF in a CR file is data, a lone CR in an LF file likewise.
  EXPECT_EQ(ScanData(Join(Drawing({TextEntity("A\nB")}), "\r\n")).Items, Strings{"A\nB"});
  EXPECT_EQ(ScanData(Join(Drawing({TextEntity("A\rB")}), "\n")).Items, Strings{"A\rB"});
  // CR LF read in LF mode: the CR belongs to the line end.
  EXPECT_EQ(ScanData("\n" + Join(Drawing({TextEntity("WALLS")}), "\r\n")).Items, Strings{"WALLS"});
}

// A line longer than the 1 MiB bound keeps only its first MiB, but the
// marker rule holds over the whole of it; a text item cut so says it was.
TEST_F(ScannerTest, LinesOverTheBoundAreSearchedWholeAndCutItemsTold) {
  constexpr std::size_t Bound = TextLineReader::MaxKeptLineBytes;
  const std::string filler(Bound, 'X');
  struct Row {
    const char* name;
    std::string markerLine;
    bool marker;
  };
  const std::vector<Row> rows = {
      {"marker after the first MiB", filler + " TEXT", true},
      {"marker across the cut", std::string(Bound - 3, 'X') + " TeXT 4", true},
      {"blank before it the last byte kept", std::string(Bound - 1, 'X') + " text", true},
      {"marker among NULs", filler + std::string("\0 T\0EXT\0 ", 9) + "Y", true},
      {"no blank before it", filler + "TEXT", false},
      {"a longer word", filler + " TEXTSTYLE", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<std::string> second = TextEntity("SECOND");
    second[1] = row.markerLine;
    const ScanRun run = ScanData(Join(Drawing({TextEntity("WALLS"), second})), 10);
    EXPECT_EQ(run.Items, (row.marker ? Strings{"WALLS", "SECOND"} : Strings{"WALLS"}));
    EXPECT_EQ(run.CutItems, 0);
  }
  const std::string longText = std::string(Bound - 2, 'P') + " 5 m.";
  const ScanRun cut = ScanData(Join(Drawing({TextEntity(longText), TextEntity(filler), TextEntity("WALLS")})), 10);
  EXPECT_EQ(cut.Items, (Strings{longText.substr(0, Bound), filler, "WALLS"}));
  EXPECT_EQ(cut.CutItems, 1);
}

TEST_F(ScannerTest, OnlyLinesWithoutLeadingNumberAndWithALetterAreOffered) {
  Strings lines =
      Drawing({{"  0", "TEXT", "   8", "0", "10.5", "0.0", "2 PIPES", "1E-50 X", "STANDARD", "WALLS", "EXTRA"},
               TextEntity("DOOR")});
  ui_ = ScriptedRun{};
  ui_.Answer(RunAnswer::No).Answer(RunAnswer::Yes);
  const ScanRun run = Scan(Write(Join(lines)), ui_);
  EXPECT_EQ(run.Stop, ScanResult::EndOfFile);
  EXPECT_EQ(run.Offset, 8);
  EXPECT_EQ(run.Boxes, (std::vector<RunBoxShown>{VerifyBox("STANDARD"), VerifyBox("WALLS")}));
  // The bill pass takes the line at the offset whatever it reads.
  EXPECT_EQ(run.Items, (Strings{"WALLS", "2.5"}));
}

TEST_F(ScannerTest, AnswersToTheBoxes) {
  const std::string data = Join(Drawing({TextEntity("WALLS"), TextEntity("DOOR")}));
  const struct {
    std::vector<RunAnswer> answers;
    ScanResult stop;
    std::vector<RunBoxShown> boxes;
  } cases[] = {
      {{RunAnswer::Yes}, ScanResult::EndOfFile, {VerifyBox("WALLS")}},
      {{RunAnswer::Cancel}, ScanResult::Cancelled, {VerifyBox("WALLS")}},
      // No to both texts: the lines of the second entity are candidates too.
      {{RunAnswer::No, RunAnswer::No, RunAnswer::No},
       ScanResult::NotFound,
       {VerifyBox("WALLS"), VerifyBox("TEXT"), VerifyBox("DOOR"), VerifyBox("ENDSEC"),
        Box(SearchErrorText, RunButtons::OK, "Search Error")}},
  };
  for (const auto& c : cases) {
    ui_ = ScriptedRun{};
    for (RunAnswer a : c.answers) ui_.Answer(a);
    if (c.answers.size() == 3) ui_.Answer(RunAnswer::No);
    const ScanRun run = Scan(Write(data), ui_);
    EXPECT_EQ(run.Stop, c.stop);
    EXPECT_EQ(run.Boxes, c.boxes);
  }
}

TEST_F(ScannerTest, OffsetsAboveTwentyTwoAskBeforeTheyAreUsed) {
  auto entity = [](int offset) {
    Strings lines = {"  0", "TEXT"};
    for (int i = 1; i < offset; ++i) lines.push_back(" 10");
    lines.push_back("WALLS");
    return lines;
  };
  const struct {
    int offset;
    RunAnswer answer;
    ScanResult stop;
    bool asked;
  } cases[] = {
      {22, RunAnswer::No, ScanResult::EndOfFile, false},
      {23, RunAnswer::Yes, ScanResult::EndOfFile, true},
      {23, RunAnswer::No, ScanResult::Declined, true},
  };
  for (const auto& c : cases) {
    ui_ = ScriptedRun{};
    ui_.Answer(RunAnswer::Yes).Answer(c.answer);
    const ScanRun run = Scan(Write(Join(Drawing({entity(c.offset)}))), ui_);
    EXPECT_EQ(run.Stop, c.stop) << c.offset;
    EXPECT_EQ(run.Offset, c.offset);
    std::vector<RunBoxShown> boxes = {VerifyBox("WALLS")};
    if (c.asked) boxes.push_back(Box(InvalidTextText, RunButtons::YesNo, "Invalid Text"));
    EXPECT_EQ(run.Boxes, boxes) << c.offset;
    EXPECT_EQ(run.Items, c.stop == ScanResult::EndOfFile ? Strings{"WALLS"} : Strings{});
  }
}

TEST_F(ScannerTest, TheFilesLastLineIsNeverOfferedNorDelivered) {
  // The text is the last line: never offered, so nothing is verified.
  const ScanRun last = ScanData(Join({"  0", "TEXT", "  1", "WALLS"}));
  EXPECT_EQ(last.Stop, ScanResult::NotFound);
  EXPECT_EQ(last.Boxes, std::vector<RunBoxShown>{Box(SearchErrorText, RunButtons::OK, "Search Error")});
  // With the offset known, the bill pass leaves it out, with or without a
  // final line end.
  EXPECT_EQ(ScanData(Join({"  0", "TEXT", "8", "  1", "WALLS", "  0", "TEXT", "8", "  1"}) + "DOOR", 3).Items,
            Strings{"WALLS"});
  const ScanRun tail = ScanData(Join({"  0", "TEXT", "8", "  1", "WALLS", "  0", "TEXT", "8", "  1", "DOOR"}), 3);
  EXPECT_EQ(tail.Items, Strings{"WALLS"});
  // A marker that is the last line is no marker at all.
  EXPECT_EQ(ScanData(Join({"  0", "TEXT"})).Boxes, std::vector<RunBoxShown>{InvalidFileBox()});
}

TEST_F(ScannerTest, CtrlZEndsTheFile) {
  const Strings first = Drawing({TextEntity("WALLS")});
  const ScanRun run = ScanData(Join(first) + "\x1a" + Join(Drawing({TextEntity("DOOR")})));
  EXPECT_EQ(run.Items, Strings{"WALLS"});
  // Ctrl-Z inside the text line of the last entity cuts the file there.
  const std::string cut = Join({"  0", "SECTION", "  2", "ENTITIES"}) + Join(TextEntity("WALLS")) +
                          Join({"  0", "TEXT"}) + "  1\r\nDO\x1aOR\r\n  0\r\nEOF\r\n";
  EXPECT_EQ(ScanData(cut, 10).Items, Strings{"WALLS"});
}

TEST_F(ScannerTest, WithoutEntitiesTheSearchCoversTheWholeFileAndCountsFromZero) {
  // Marker before any ENTITIES line: the header scan reads to the end, rewinds.
  const Strings lines = {"  0", "SECTION", "  2", "BLOCKS", "  0", "TEXT", "  1", "WALLS", "  0", "EOF"};
  const ScanRun run = ScanData(Join(lines), 2);
  EXPECT_EQ(run.Items, Strings{"WALLS"});
  // Marker search 6 lines, bill pass: TEXT again, 2 offset lines, "  0", "EOF".
  EXPECT_EQ(run.Lines, 6 + 1 + 2 + 2);
}

// A hook that records, at each call, the count of the line read last, and
// stops at a given call.
struct RecordingProgress {
  LineAnswer BeforeLine() {
    ++calls;
    counts.push_back(scanner != nullptr ? scanner->LinesProcessed : -1);
    return calls == stopAt ? LineAnswer::Stop : LineAnswer::GoOn;
  }
  const DxfScanner* scanner = nullptr;
  int calls = 0;
  int stopAt = 0;
  std::vector<std::int32_t> counts;
};

TEST_F(ScannerTest, LinesProcessedCountedByHand) {
  const std::string data = Join({"  9", "$ACADVER", "  1", "AC1009", "  0", "SECTION", "  2", "ENTITIES", "  0", "TEXT",
                                 "  1", "HELLO", "  0", "EOF"});
  const std::string path = Write(data);
  ScriptedRun ui;
  DxfScanner scanner(ui);
  RecordingProgress progress;
  progress.scanner = &scanner;
  ASSERT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
  EXPECT_EQ(scanner.FileSizeInBytes(), static_cast<std::int64_t>(data.size()));
  ASSERT_EQ(scanner.ScanHeader(progress), ScanResult::Done);
  // The two lines after $ACADVER are counted without a BeforeLine.
  EXPECT_EQ(progress.counts, (std::vector<std::int32_t>{0, 1, 4, 5, 6, 7}));
  ASSERT_EQ(scanner.FindFirstMarker(progress), ScanResult::Found);
  EXPECT_EQ(scanner.LinesProcessed, 10);
  EXPECT_EQ(scanner.ResumePosition, static_cast<std::int64_t>(data.find("TEXT")));
  ASSERT_EQ(scanner.VerifyTextLine(), ScanResult::Accepted);
  EXPECT_EQ(scanner.LinesProcessed, 10);
  EXPECT_EQ(scanner.TextOffset, 2);
  scanner.StartBillPass();
  progress.counts.clear();
  const TextItemResult item = scanner.NextTextItem(progress);
  EXPECT_EQ(item, (TextItemResult{ScanResult::Item, {"HELLO", false, false, 12}}));
  // The lines between the marker and its text are counted without a call.
  EXPECT_EQ(progress.counts, std::vector<std::int32_t>{10});
  EXPECT_EQ(scanner.LinesProcessed, 13);
  EXPECT_EQ(scanner.NextTextItem(progress).Result, ScanResult::EndOfFile);
  EXPECT_EQ(scanner.LinesProcessed, 15);
}

template <class Progress>
std::int32_t LinesAfterBillPass(const std::string& path, std::int32_t linesBefore) {
  ScriptedRun ui;
  DxfScanner scanner(ui);
  Progress progress;
  EXPECT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
  EXPECT_EQ(scanner.ScanHeader(progress), ScanResult::Done);
  EXPECT_EQ(scanner.FindFirstMarker(progress), ScanResult::Found);
  scanner.AcceptTextOffset(10);
  scanner.StartBillPass();
  scanner.LinesProcessed = linesBefore;
  while (scanner.NextTextItem(progress).Result == ScanResult::Item) {
  }
  return scanner.LinesProcessed;
}

TEST_F(ScannerTest, LinesProcessedRestartsAtOneAboveItsLimit) {
  std::vector<std::vector<std::string>> many(500, TextEntity("WALLS"));
  const std::string path = Write(Join(Drawing(many)));
  const std::int32_t increments = LinesAfterBillPass<EveryLineProgress>(path, 0);
  ASSERT_GT(increments, 1000);
  // From 2,147,483,639: one step to the limit, the next restarts at 1.
  EXPECT_EQ(LinesAfterBillPass<EveryLineProgress>(path, LinesProcessedWrap - 1), increments - 1);
  EXPECT_EQ(LinesAfterBillPass<SilentScanProgress>(path, LinesProcessedWrap - 1), increments - 1);
  EXPECT_EQ(LinesAfterBillPass<SilentScanProgress>(path, LinesProcessedWrap - 900), increments - 900);
}

TEST_F(ScannerTest, StopBeforeALineEndsTheStep) {
  const std::string path = Write(Join(Drawing({TextEntity("WALLS"), TextEntity("DOOR")})));
  // Header: 12 lines with a BeforeLine, 2 version lines without. Marker
  // search: 2. Bill pass: the marker again, 10 lines to its text, and so on.
  const struct {
    int stopAt;
    std::int32_t lines;
  } cases[] = {{1, 0}, {5, 4}, {12, 13}, {13, 14}, {15, 16}, {16, 27}, {20, 41}};
  for (const auto& c : cases) {
    ScriptedRun ui;
    DxfScanner scanner(ui);
    RecordingProgress progress;
    progress.stopAt = c.stopAt;
    ASSERT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
    ScanResult r = scanner.ScanHeader(progress);
    if (r == ScanResult::Done) r = scanner.FindFirstMarker(progress);
    if (r == ScanResult::Found) {
      scanner.AcceptTextOffset(10);
      scanner.StartBillPass();
      while ((r = scanner.NextTextItem(progress).Result) == ScanResult::Item) {
      }
    }
    EXPECT_EQ(r, ScanResult::Stopped) << c.stopAt;
    EXPECT_EQ(scanner.LinesProcessed, c.lines) << c.stopAt;
  }
}

TEST_F(ScannerTest, BadInputGivesInvalidFileAndNeverHangs) {
  const std::string megaLine(3U << 20U, 'A');
  const struct {
    const char* name;
    std::string data;
  } cases[] = {
      {"empty", ""},
      {"only NULs", std::string(100000, '\0')},
      {"only Ctrl-Z", std::string(10, '\x1a')},
      {"no line end at all", megaLine + " TEXT " + megaLine},
      {"lone LFs only", std::string(1000, '\n')},
      {"CR only", std::string(1000, '\r')},
      {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + " TEXT \r\n  1\r\nWALLS\r\n"},
      {"no marker", Join({"  0", "SECTION", "  2", "ENTITIES", "  0", "LINE", "  0", "MTEXT", "  0", "EOF"})},
  };
  for (const auto& c : cases) {
    const ScanRun run = ScanData(c.data);
    EXPECT_EQ(run.Stop, ScanResult::NotFound) << c.name;
    EXPECT_EQ(run.Boxes, std::vector<RunBoxShown>{InvalidFileBox()}) << c.name;
  }
}

TEST_F(ScannerTest, HugeLinesAreCutAndStillCountAsOneLine) {
  const std::string huge(3U << 20U, 'B');
  const ScanRun run = ScanData(huge + "\r\n" + Join(Drawing({TextEntity(huge + "C"), TextEntity("DOOR")})), 10);
  ASSERT_EQ(run.Items.size(), 2U);
  EXPECT_EQ(run.Items[0], std::string(TextLineReader::MaxKeptLineBytes, 'B'));
  EXPECT_EQ(run.Items[1], "DOOR");
  const ScanRun small = ScanData("B\r\n" + Join(Drawing({TextEntity("C"), TextEntity("DOOR")})), 10);
  EXPECT_EQ(run.Lines, small.Lines);
}

TEST_F(ScannerTest, NulBytesAreDroppedEvenInsideTheMarker) {
  const std::string data = Join(Drawing({{"  0", std::string("TE\0XT", 5), "  1", std::string("WA\0LLS", 6)}}));
  EXPECT_EQ(ScanData(data).Items, Strings{"WALLS"});
  EXPECT_EQ(
      ScanData(Join({"  0", "SECTION"}) + std::string("\0\0\0\r\n", 5) + Join(Drawing({TextEntity("A")})), 10).Items,
      Strings{"A"});
}

TEST_P(ScannerPathTest, BlockEdgesFallAnywhereInLinesAndLineEnds) {
  // Comments of varying length move the entities across many block edges.
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    Strings lines = {"  0", "SECTION", "  2", "ENTITIES"};
    Strings expected;
    for (int i = 0; i < 6000; ++i) {
      lines.insert(lines.end(), {"999", std::string(static_cast<std::size_t>(i % 41), 'x')});
      const std::string text = "ITEM " + std::to_string(i);
      const std::string marker = i % 13 == 0 ? std::string("TE\0XT", 5) : (i % 7 == 0 ? "  text" : "TEXT");
      lines.insert(lines.end(), {"  0", marker, "  8", "0", "  1", text});
      expected.push_back(text);
    }
    lines.insert(lines.end(), {"  0", "EOF"});
    const std::string data = Join(lines, lineEnd);
    // Every line once, and the first marker line again in the bill pass,
    // whether the lines go by in bulk, one by one or mixed; in blocks of an
    // odd size, whose edges fall everywhere, and of the usual one.
    constexpr std::size_t OddBlock = 4093;
    for (const ScanRun& run :
         {ScanData(data, 4, SilentScanProgress{}, OddBlock), ScanData(data, 4),
          ScanData(data, 4, EveryLineProgress{}, OddBlock), ScanData(data, 4, FewQuietLinesProgress{}, OddBlock)}) {
      EXPECT_EQ(run.Items, expected) << static_cast<int>(lineEnd.back());
      EXPECT_EQ(run.Lines, static_cast<std::int32_t>(lines.size() + 1)) << static_cast<int>(lineEnd.back());
    }
  }
}

TEST_P(ScannerPathTest, LongPlainRunsCountAlikeWhateverBulkTheHookAllows) {
  // Hundreds of plain lines between markers, so the reader's bulk count runs
  // over many 64-byte rounds and stops part-way through them.
  Strings lines = {"  0", "SECTION", "  2", "ENTITIES"};
  Strings expected;
  for (int i = 0; i < 400; ++i) {
    for (int j = 0; j < 150 + i % 37; ++j) lines.insert(lines.end(), {" 10", std::to_string(j) + ".5"});
    const std::string text = "NOTE " + std::to_string(i);
    lines.insert(lines.end(), {"  0", "TEXT", "  8", "0", "  1", text});
    expected.push_back(text);
  }
  lines.insert(lines.end(), {"  0", "EOF"});
  for (const std::string lineEnd : {"\r\n", "\n"}) {
    const std::string data = Join(lines, lineEnd);
    for (const std::int64_t least : {std::int64_t{60}, std::int64_t{64}, std::int64_t{100}}) {
      FewQuietLinesProgress budget;
      budget.least = least;
      budget.spread = 71;
      const ScanRun run = ScanData(data, 4, budget);
      EXPECT_EQ(run.Items, expected) << least;
      EXPECT_EQ(run.Lines, static_cast<std::int32_t>(lines.size() + 1)) << least;
    }
  }
}

TEST_P(ScannerPathTest, NulsAndCtrlZFarIntoPlainLinesAreSeen) {
  // The reader leaves NUL and Ctrl-Z to the bulk scan: a NUL in a plain
  // line is dropped, a Ctrl-Z in one ends the file, as line by line.
  Strings lines = {"  0", "SECTION", "  2", "ENTITIES"};
  Strings expected;
  for (int i = 0; i < 300; ++i) {
    for (int j = 0; j < 150; ++j) lines.insert(lines.end(), {" 10", std::to_string(j) + ".5"});
    if (i == 100) lines.push_back(std::string("12\0.5", 5));
    if (i == 200) lines.push_back("1\x1a.5");
    const std::string text = "NOTE " + std::to_string(i);
    lines.insert(lines.end(), {"  0", "TEXT", "  8", "0", "  1", text});
    if (i < 200) expected.push_back(text);
  }
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    const std::string data = Join(lines, lineEnd);
    const ScanRun oneByOne = ScanData(data, 4, EveryLineProgress{});
    EXPECT_EQ(oneByOne.Items, expected);
    for (const ScanRun& run : {ScanData(data, 4), ScanData(data, 4, SilentScanProgress{}, 4093)}) {
      EXPECT_EQ(run.Items, expected) << static_cast<int>(lineEnd.back());
      EXPECT_EQ(run.Lines, oneByOne.Lines) << static_cast<int>(lineEnd.back());
    }
  }
}

TEST_P(ScannerPathTest, LinesPassedInBulkAreTheLinesReadOneByOne) {
  // After passing count lines, in bulk where it can and one by one where it
  // cannot, the reader goes on exactly where reading them one by one gets
  // to: the same lines from there, with their starts, ends and cuts. Blocks
  // and line bounds of a few bytes put the edges everywhere.
  std::vector<std::string> inputs = {"", "x", "\n", "\r", "\n\n\n", "\r\r\n\r", "a\rb\nc\r\nd", "a\nb\rc\r\nd\n"};
  for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
    inputs.push_back(Join(TextEntity("STEEL"), lineEnd) + Join(TextEntity("BOLT M8"), lineEnd));
    inputs.push_back(Join({"  0", "TEXT", std::string("  \08", 4), "0", " 10", "1\x1a.5", "  1", "A"}, lineEnd));
    inputs.push_back(Join({"  0", "TEXT", "  8", std::string(70, 'w'), "", "", "  1", "LONG"}, lineEnd));
    inputs.push_back(Join({"1", "2", "3", "4"}, lineEnd) + std::string("5\0\r\0\n6", 6));
    inputs.push_back(Join({"1", "2", "3", "4", "5", "6", "7"}, lineEnd) + "\x1a" + "8" + lineEnd);
    // A Ctrl-Z and NULs far past the bytes the reader looked at before
    // (in blocks of 1000), so that the bulk pass is the first to meet them.
    Strings lines(28, std::string(60, 'w'));
    lines.resize(40, "9");
    lines[28] = "\x1a";
    inputs.push_back(Join(lines, lineEnd));
    lines[28] = std::string("\0\0", 2);
    lines[30] = std::string("9\0", 2);
    inputs.push_back(Join(lines, lineEnd));
  }
  struct LineRead {
    std::string text;
    std::int64_t start;
    LineEnd end;
    bool cut;
    bool operator==(const LineRead&) const = default;
  };
  // Passes up to count lines after the first skip ones; gives how many
  // went by and the lines read after them. The pass that keeps away from
  // markers must leave every marker, and the line before it, to the reader.
  enum class Bulk { None, Plain, BeforeMarkers };
  const auto pass = [&](const std::string& path, TextLineReader::Limits limits, int skip, std::int64_t count,
                        Bulk inBulk) {
    TextLineReader reader(limits);
    EXPECT_EQ(reader.Open(path), 0);
    for (int i = 0; i < skip && !reader.AtEnd(); ++i) reader.ReadLine();
    std::int64_t passed = 0;
    bool lastInBulk = false;
    while (passed < count && !reader.AtEnd()) {
      const std::int64_t bulk = inBulk == Bulk::Plain ? PassPlainLines(reader, *GetParam(), count - passed)
                                : inBulk == Bulk::BeforeMarkers
                                    ? PassLinesBeforeMarkers(reader, *GetParam(), count - passed)
                                    : 0;
      EXPECT_LE(bulk, count - passed);
      if (bulk == 0) {
        const std::string_view line = reader.ReadLine();
        if (inBulk == Bulk::BeforeMarkers) {
          EXPECT_FALSE(lastInBulk && IsTextMarkerLine(line)) << line;
        }
        lastInBulk = false;
        ++passed;
      } else {
        lastInBulk = true;
      }
      passed += bulk;
    }
    std::vector<LineRead> rest;
    while (!reader.AtEnd()) {
      const std::string text(reader.ReadLine());
      rest.push_back({text, reader.LastLineStart(), reader.LastLineEnd(), reader.LastLineCut()});
    }
    return std::pair{passed, rest};
  };
  for (const std::string& data : inputs) {
    const std::string path = Write(data);
    for (const std::size_t blockBytes : {std::size_t{3}, std::size_t{64}, std::size_t{100}, std::size_t{1000}}) {
      for (const std::size_t lineBound : {std::size_t{5}, TextLineReader::MaxKeptLineBytes}) {
        for (int skip = 0; skip < 3; ++skip) {
          for (std::int64_t count = 1; count < 42; ++count) {
            const TextLineReader::Limits limits{lineBound, blockBytes};
            const auto byLines = pass(path, limits, skip, count, Bulk::None);
            EXPECT_EQ(pass(path, limits, skip, count, Bulk::Plain), byLines)
                << testing::PrintToString(data) << " block " << blockBytes << " bound " << lineBound << " skip " << skip
                << " count " << count;
            EXPECT_EQ(pass(path, limits, skip, count, Bulk::BeforeMarkers), byLines)
                << testing::PrintToString(data) << " block " << blockBytes << " bound " << lineBound << " skip " << skip
                << " count " << count;
          }
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryPathOfThisProcessor, ScannerPathTest, testing::ValuesIn(PlainScansOfThisProcessor()),
                         [](const auto& param) { return std::string(param.param->name); });

TEST_F(ScannerTest, OpeningFailuresComeBackWithTheirErrno) {
  DxfScanner scanner(ui_);
  EXPECT_EQ(scanner.OpenDrawing(dir_ / "missing.dxf"), ScanResult::FileFailure);
  EXPECT_EQ(scanner.FileErrorNumber(), ENOENT);
  EXPECT_EQ(scanner.OpenDrawing(dir_.path().string()), ScanResult::FileFailure);
  EXPECT_EQ(scanner.FileErrorNumber(), EISDIR);
  const std::string fifo = dir_ / "pipe.dxf";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(scanner.OpenDrawing(fifo), ScanResult::FileFailure);
  EXPECT_EQ(scanner.FileErrorNumber(), ENODEV);
}

int ReadsBeforeFailure = 0;
ssize_t FailingRead(int fd, void* buffer, std::size_t count, off_t offset) {
  if (ReadsBeforeFailure-- <= 0) {
    errno = EIO;
    return -1;
  }
  return ::pread(fd, buffer, count, offset);
}

TEST_F(ScannerTest, ReadFailuresComeBackAsFileFailureWithoutABox) {
  Strings lines = {"  0", "SECTION", "  2", "ENTITIES"};
  // Entities of 22 bytes over more than four blocks: the failure comes
  // before the end whatever read it is.
  for (std::size_t i = 0; i < 5 * TextLineReader::BlockBytes / 22; ++i) {
    lines.insert(lines.end(), {"  0", "TEXT", "  1", "ITEM"});
  }
  lines.insert(lines.end(), {"  0", "EOF"});
  const std::string path = Write(Join(lines));
  for (int goodReads : {0, 1, 3}) {
    ScriptedRun ui;
    ReadsBeforeFailure = goodReads;
    DxfScanner scanner(ui, &FailingRead);
    SilentScanProgress progress;
    ASSERT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
    ScanResult r = scanner.ScanHeader(progress);
    if (r == ScanResult::Done) r = scanner.FindFirstMarker(progress);
    if (r == ScanResult::Found) {
      scanner.AcceptTextOffset(2);
      scanner.StartBillPass();
      while ((r = scanner.NextTextItem(progress).Result) == ScanResult::Item) {
      }
    }
    EXPECT_EQ(r, ScanResult::FileFailure) << goodReads;
    EXPECT_EQ(scanner.FileErrorNumber(), EIO);
    EXPECT_TRUE(ui.shown.empty());
  }
}

TEST_F(ScannerTest, ADrawingCutShortWhileReadIsAFailure) {
  Strings lines = {"  0", "SECTION", "  2", "ENTITIES"};
  for (int i = 0; i < 50000; ++i) lines.insert(lines.end(), {"  0", "TEXT", "  1", "ITEM"});
  const std::string path = Write(Join(lines));
  DxfScanner scanner(ui_);
  SilentScanProgress progress;
  ASSERT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
  ASSERT_EQ(scanner.ScanHeader(progress), ScanResult::Done);
  ASSERT_EQ(scanner.FindFirstMarker(progress), ScanResult::Found);
  scanner.AcceptTextOffset(2);
  scanner.StartBillPass();
  std::filesystem::resize_file(path, 200000);
  ScanResult r;
  while ((r = scanner.NextTextItem(progress).Result) == ScanResult::Item) {
  }
  EXPECT_EQ(r, ScanResult::FileFailure);
  EXPECT_EQ(scanner.FileErrorNumber(), EIO);
}

// The real drawings: where their texts lie, how many there are, the first.
TEST(RealDrawings, ItemsAtTheKnownOffset) {
  const std::filesystem::path folder = KESTRUM_REAL_FIXTURES;
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << "no real drawings at " << folder;
  const struct {
    const char* file;
    std::int32_t offset;  // 0: texts only in blocks, before ENTITIES
    bool offered;         // the first text is a candidate of "Verify Text"
    std::size_t count;
    const char* first;
    const char* version;
  } cases[] = {
      {"ac1006_libredwg_r10_entities.dxf", 12, true, 1, "FOO", "AutoCAD v10"},
      {"ac1009_libredwg_r11_entities-2d.dxf", 12, true, 1, "FOO", "AutoCAD v11, v12"},
      {"ac1009_ezdxf_gerber_JR-3099-V2-LTCSL-4X-S.dxf", 22, true, 53, "JR-3099-V2-BK", "AutoCAD v11, v12"},
      {"ac1009_ezdxf_Leica_Disto_S910.dxf", 14, false, 11, "1 (IMG_20160506_121212.jpg)", "AutoCAD v11, v12"},
      {"ac1009_ezdxf_ASCII_R12.dxf", 0, false, 0, "", "AutoCAD v11, v12"},
      {"ac1009_libdxf_qcad-example_R12.dxf", 12, true, 3, "This\\~is\\~an\\~example.", "AutoCAD v11, v12"},
      {"ac1014_ezdxf_ProE-R14.dxf", 0, false, 0, "", "AutoCAD - Unknown Version"},
      {"ac1015_ezdxf_images.dxf", 20, true, 93, "ORIGINAL IMAGE", "AutoCAD - Unknown Version"},
      {"ac1015_ezdxf_issue_draw.dxf", 0, false, 0, "", "AutoCAD - Unknown Version"},
      {"ac1018_libredwg_sample_2004.dxf", 20, true, 1, "Jen teksto simpla, cxu ne?", "AutoCAD - Unknown Version"},
      {"ac1021_librecad_Complete-Lib-V.dxf", 24, true, 26, "V-BEDTABLE", "AutoCAD - Unknown Version"},
      {"ac1024_qcad_din_a4.dxf", 20, true, 27, "Massstab  1 : 1", "AutoCAD - Unknown Version"},
      {"ac1024_qcad_text018.dxf", 20, true, 17,
       "pot\xc5\x99"
       "eba",
       "AutoCAD - Unknown Version"},
      {"ac1027_ezdxf_text_oblique_rotate.dxf", 22, true, 93,
       "ALIGNED-TEXT-ALIGNED-TEXT-gjpqy-ALIGNED-TEXT-ALIGNED-TEXT", "AutoCAD - Unknown Version"},
      {"ac1032_ezdxf_text.dxf", 20, true, 62, "Top", "AutoCAD - Unknown Version"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = (folder / c.file).string();
    // No to every candidate until the one at the known offset; Yes to the
    // large-offset question.
    ScriptedRun ui;
    DxfScanner scanner(ui);
    ui.answerBox = [&](const RunBoxShown& box) {
      if (box.title == "Verify Text") return scanner.TextOffset == c.offset ? RunAnswer::Yes : RunAnswer::No;
      return box.buttons == RunButtons::YesNo ? RunAnswer::Yes : RunAnswer::OK;
    };
    SilentScanProgress progress;
    ASSERT_EQ(scanner.OpenDrawing(path), ScanResult::Opened);
    ASSERT_EQ(scanner.ScanHeader(progress), ScanResult::Done);
    EXPECT_EQ(scanner.VersionLabel, c.version);
    const ScanResult marker = scanner.FindFirstMarker(progress);
    if (c.offset == 0) {
      EXPECT_EQ(marker, ScanResult::NotFound);
      EXPECT_EQ(ui.shown, std::vector<RunBoxShown>{InvalidFileBox()});
      continue;
    }
    ASSERT_EQ(marker, ScanResult::Found);
    ASSERT_EQ(c.offered ? scanner.VerifyTextLine() : scanner.AcceptTextOffset(c.offset), ScanResult::Accepted);
    EXPECT_EQ(scanner.TextOffset, c.offset);
    if (c.offered) {
      EXPECT_EQ(ui.shown.back().text, c.offset > 22 ? InvalidTextText : VerifyText(c.first));
    }
    scanner.StartBillPass();
    std::vector<std::string> items;
    TextItemResult next;
    while ((next = scanner.NextTextItem(progress)).Result == ScanResult::Item) items.emplace_back(next.Item.Text);
    EXPECT_EQ(next.Result, ScanResult::EndOfFile);
    ASSERT_EQ(items.size(), c.count);
    EXPECT_EQ(items.front(), c.first);
  }
}

}  // namespace
