#include "bill/bill_run.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "bill/test_drawing.h"
#include "bill/text_width.h"
#include "core/number_text.h"
#include "core/settings_file.h"
#include "core/text_line_reader.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_run.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Lines;
using testing_support::R12Drawing;
using testing_support::ReadFileBytes;
using testing_support::RunBoxShown;
using testing_support::ScopedTempDir;
using testing_support::ScriptedRun;
using testing_support::WriteFileBytes;

RunBoxShown Box(std::string title, std::string text, RunButtons buttons = RunButtons::OK) {
  return {std::move(title), Lines(std::move(text)), buttons};
}

const RunBoxShown kMakingError =
    Box("Error", "Unknown error occurred while Making the|Bill - may be invalid field type");
// The failure boxes with the system's reason and the file after their own lines.
RunBoxShown FileError(const std::string& reason, const std::string& file) {
  return Box("File Error",
             "Unknown error occurred during file|access, may be invalid file type|" + reason + ": " + file);
}
RunBoxShown MakingError(const std::string& reason, const std::string& file) {
  return Box("Error",
             "Unknown error occurred while Making the|Bill - may be invalid field type|" + reason + ": " + file);
}
const RunBoxShown kUserCancelled =
    Box("User Cancelled", "User has cancelled the creation of the|bill of materials CSV file");
const RunBoxShown kRemoveWarning = Box("Warning !",
                                       "To extract Values from text the Remove Values after|"
                                       "Use option must be selected otherwise unexpected|"
                                       "results may occur - do you want to continue",
                                       RunButtons::YesNo);

RunBoxShown Verify(const std::string& candidate) {
  return Box("Verify Text",
             "Found DXF text item -|| \"" + candidate + "\"||Is this valid text that was used in the drawing ?",
             RunButtons::YesNoCancel);
}

// The statistics box with its two times masked, so it can be compared whole.
std::string MaskedTimes(std::string text) {
  return std::regex_replace(text, std::regex(R"(\d\d:\d\d:\d\d)"), "hh:mm:ss");
}

class BillRunTest : public ::testing::Test {
 protected:
  // Nothing of a run may reach the user around its reporter: a box through
  // the global message box would land here.
  BillRunTest() : installed_(globalUi_) {
    settings.DisplayBill = 1;
    request.InputPath = dir / "plan.dxf";
    request.OutputPath = dir / "plan.csv";
    request.Settings = &settings;
    request.TextualField = SetTextualField(settings);
  }
  void Drawing(const std::vector<std::string>& texts) { WriteFileBytes(request.InputPath, R12Drawing(texts)); }
  BillRunResult Run() {
    request.TextualField = SetTextualField(settings);
    return MakeBill(state, request, run);
  }
  std::string Bill() const { return ReadFileBytes(request.OutputPath); }
  bool BillExists() const { return std::filesystem::exists(request.OutputPath); }
  std::vector<std::string> Titles() const { return run.Titles(); }
  std::string StatisticsShown() const {
    for (const auto& box : run.shown)
      if (box.title == "Statistics") return MaskedTimes(box.text);
    return "(no statistics)";
  }

  ScopedTempDir dir;
  ScriptedRun run;
  UserSettingsRecord settings;
  BillRunRequest request;
  BillRunState state;

 private:
  void TearDown() override { EXPECT_TRUE(globalUi_.shown.empty()) << globalUi_.shown.front(); }
  testing_support::ScriptedUi globalUi_;
  tk::ScopedUserInterface installed_;
};

constexpr const char* kHeaderLine = "\"Kestrum\", 0        ,\"\",,,,,\r\n";

TEST_F(BillRunTest, AcceptedRunWritesTheBillAndShowsTheStatistics) {
  Drawing({"PUMP SET 2 No.", "PIPE 25mm 12 m.", "WALLS"});
  run.Answer(RunAnswer::Yes);
  BillRunResult result = Run();
  EXPECT_EQ(result, (BillRunResult{BillRunEnd::Finished, true, {}}));
  EXPECT_EQ(Bill(), std::string(kHeaderLine) +
                        "\"PUMP SET 2 No.\", 2        ,\"No.\",,,,,\r\n"
                        "\"PIPE 25mm 12 m.\", 12       ,\"m.\",,,,,\r\n"
                        "\"WALLS\", 0        ,\"\",,,,,\r\n");
  ASSERT_EQ(run.shown.size(), 2U);
  EXPECT_EQ(run.shown[0], Verify("PUMP SET 2 No."));
  auto size = std::to_string(std::filesystem::file_size(request.InputPath) / 1000);
  EXPECT_EQ(StatisticsShown(), Lines("DXF file version : AutoCAD v11, v12|"
                                     "DXF file size    : " +
                                     size +
                                     " kb||"
                                     "Time started     : hh:mm:ss|"
                                     "Time ended       : hh:mm:ss||"
                                     "Total lines processed in file  : 109|"
                                     "Valid text items found in file : 3|"
                                     "Items formatted to Text Length : 3"));
  EXPECT_EQ(state.TextOffset, testing_support::R12TextOffset);
  EXPECT_EQ(run.readingStarts, 1);
  EXPECT_EQ(run.records, (std::vector<std::string>{"PUMP SET 2 No.", "PIPE 25mm 12 m.", "WALLS"}));
  EXPECT_EQ(run.lastCounters, (ItemCounters{3, 3}));
  EXPECT_EQ(run.lastProgress.LinesProcessed, 109);
  EXPECT_EQ(run.ends, std::vector<std::string>{"ended"});
  EXPECT_FALSE(state.Running);
}

// Every record is reported, continuations after their item, whatever
// DisplayBill says (what is shown of them is the reporter's business), and
// with ViewBillAfter the end asks for the bill to be viewed.
TEST_F(BillRunTest, RecordsAreReportedBeforeTheyAreWritten) {
  Drawing({"PUMP SET 2 No.", "A LONG DESCRIPTION"});
  settings.DisplayBill = 0;
  settings.ViewBillAfter = 1;
  settings.TextLength = 10;
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.records, (std::vector<std::string>{"PUMP SET", "+ 2 No.", "A LONG", "+ DESCRIPTI", "+ ON"}));
  EXPECT_EQ(run.lastCounters, (ItemCounters{2, 5}));
  EXPECT_EQ(run.ends, std::vector<std::string>{"ended, view bill"});
}

// A stop at a given line: in the header scan nothing is written and the
// start time stays empty; in the bill pass what was written stays.
TEST_F(BillRunTest, StopRequestIsHonouredWithinOneLine) {
  struct Row {
    long stopAtCall;
    std::int32_t lines;
    std::int32_t items;
    bool billOpened;
    const char* startTime;
  };
  // The header is lines 1 to 14, of which the two after $ACADVER are read
  // without events: 12 calls. The marker search reads lines 15 to 32 (calls
  // 13 to 30); the bill pass reads the marker again (call 31, line 33) and
  // the 12 lines to the first text without events (line 45).
  for (const Row& row : {Row{5, 4, 0, false, ""}, Row{31, 32, 0, true, "hh:mm:ss"}, Row{32, 45, 1, true, "hh:mm:ss"}}) {
    Drawing({"PUMP SET 2 No.", "WALLS", "DOOR"});
    ScriptedRun stopping;
    stopping.stopAtCheck = row.stopAtCall;
    BillRunResult result = MakeBill(state, request, stopping);
    EXPECT_EQ(result.End, BillRunEnd::Stopped) << row.stopAtCall;
    EXPECT_EQ(result.BillOpened, row.billOpened);
    EXPECT_EQ(state.LinesProcessed, row.lines);
    EXPECT_EQ(stopping.lastProgress.LinesProcessed, row.lines) << "the reporter's last count";
    EXPECT_EQ(state.Counters.ValidTextItems, row.items);
    ASSERT_GE(stopping.shown.size(), 2U);
    EXPECT_EQ(stopping.shown[stopping.shown.size() - 2], kUserCancelled);
    EXPECT_NE(
        MaskedTimes(stopping.shown.back().text).find(Lines(std::string("|Time started     : ") + row.startTime + "|")),
        std::string::npos);
    if (row.billOpened) {
      EXPECT_EQ(Bill().substr(0, std::string(kHeaderLine).size()), kHeaderLine);
    } else {
      EXPECT_FALSE(BillExists());
    }
    std::filesystem::remove(request.OutputPath);
  }
}

// With a look at the events every 7th line the lines between go by in bulk:
// a stop at the n-th look comes at the same line, with the same bill, as a
// stop at the matching look of a run that looks before every line. So it
// does when the looks between are calls the reporter says would do nothing.
TEST_F(BillRunTest, LinesPassedInBulkCountAsOneByOne) {
  Drawing({"PUMP SET 2 No.", "WALLS", "DOOR", "PIPE 25mm 12 m.", "VALVE 2 No."});
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  struct Outcome {
    BillRunEnd end;
    std::int32_t lines;
    std::int32_t items;
    std::string bill;
  };
  auto runStoppedAt = [&](std::int32_t linesPerCheck, long stopAtCheck, std::int32_t idleChecks = 0) {
    ScriptedRun quiet;
    quiet.LinesPerEventCheck = linesPerCheck;
    quiet.idleChecks = idleChecks;
    quiet.stopAtCheck = stopAtCheck;
    std::filesystem::remove(request.OutputPath);
    BillRunResult result = MakeBill(state, request, quiet);
    return Outcome{result.End, state.LinesProcessed, state.Counters.ValidTextItems, BillExists() ? Bill() : "(none)"};
  };
  for (long stopAtCheck : {1L, 2L, 3L, 5L, 7L, 9L, 14L, 17L, 1000L}) {
    Outcome oneByOne = runStoppedAt(1, (stopAtCheck - 1) * 7 + 1);
    Outcome inBulk = runStoppedAt(7, stopAtCheck);
    Outcome idle = runStoppedAt(1, stopAtCheck, 6);
    EXPECT_EQ(idle.lines, oneByOne.lines) << stopAtCheck;
    EXPECT_EQ(idle.bill, oneByOne.bill) << stopAtCheck;
    EXPECT_EQ(inBulk.end, oneByOne.end) << stopAtCheck;
    EXPECT_EQ(inBulk.lines, oneByOne.lines) << stopAtCheck;
    EXPECT_EQ(inBulk.items, oneByOne.items) << stopAtCheck;
    EXPECT_EQ(inBulk.bill, oneByOne.bill) << stopAtCheck;
    if (stopAtCheck == 1000) {
      EXPECT_EQ(inBulk.end, BillRunEnd::Finished);
      EXPECT_EQ(inBulk.lines, 169);
    }
  }
}

// More than 31000 item records end the pass after the item that passed the
// limit, written whole; no message of its own, only the statistics.
TEST_F(BillRunTest, ItemLimitEndsThePassAfterAWholeItem) {
  // Width 9 cuts each text into two records: 15500 items make 31000 records,
  // the 15501st passes the limit.
  std::vector<std::string> texts(15600, "AAAAAAA BBBBBBB");
  Drawing(texts);
  settings.TextLength = 9;
  settings.DisplayBill = 0;
  run.Answer(RunAnswer::Yes);
  BillRunResult result = Run();
  EXPECT_EQ(result.End, BillRunEnd::LimitReached);
  EXPECT_EQ(state.Counters.ValidTextItems, 15501);
  EXPECT_EQ(state.Counters.RecordsWritten, 31002);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Verify Text", "Statistics"}));
  std::string bill = Bill();
  EXPECT_EQ(std::count(bill.begin(), bill.end(), '\n'), 1 + 31002);
  EXPECT_TRUE(bill.ends_with("\"AAAAAAA\", 0        ,\"\",,,,,\r\n\"BBBBBBB\", 0        ,\"\",,,,,\r\n"));
}

TEST_F(BillRunTest, FileErrorsEndTheRunBeforeAnythingIsWritten) {
  std::filesystem::create_directory(dir / "folder.dxf");
  ASSERT_EQ(mkfifo((dir / "pipe.dxf").c_str(), 0600), 0);
  for (const auto& [input, reason] : {std::pair<std::string, std::string>{dir / "missing.dxf", std::strerror(ENOENT)},
                                      {dir / "folder.dxf", std::strerror(EISDIR)},
                                      {dir / "pipe.dxf", "not a regular file"},
                                      {"/dev/null", "not a regular file"}}) {
    request.InputPath = input;
    run.shown.clear();
    BillRunResult result = Run();
    EXPECT_EQ(result.End, BillRunEnd::FileError) << input;
    EXPECT_EQ(result.Reason, reason);
    EXPECT_EQ(run.shown, std::vector<RunBoxShown>{FileError(reason, input)});
    EXPECT_FALSE(BillExists());
    EXPECT_EQ(run.readingStarts, 0);
  }
}

// Failures after the drawing is open are making errors: the "Error" box,
// no statistics, no viewing; what was written stays.
TEST_F(BillRunTest, MakingErrors) {
  struct Row {
    const char* name;
    std::string output;
    bool billOpened;
    std::string reason;
    RunBoxShown box;
  };
  std::vector<Row> rows = {
      {"full disk", "/dev/full", true, std::string("writing /dev/full: ") + std::strerror(ENOSPC),
       MakingError(std::strerror(ENOSPC), "/dev/full")},
      {"no such directory", dir / "nowhere/plan.csv", false,
       "opening " + dir / "nowhere/plan.csv" + ": " + std::strerror(ENOENT),
       MakingError(std::strerror(ENOENT), dir / "nowhere/plan.csv")},
      {"output is the input", dir / "plan.dxf", false, "the output " + dir / "plan.dxf" + " is the input drawing",
       kMakingError},
  };
  // Root writes into a folder without write permission.
  if (geteuid() != 0) {
    std::filesystem::create_directory(dir / "read-only");
    std::filesystem::permissions(dir / "read-only", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    rows.push_back({"read-only folder", dir / "read-only/plan.csv", false,
                    "opening " + dir / "read-only/plan.csv" + ": " + std::strerror(EACCES),
                    MakingError(std::strerror(EACCES), dir / "read-only/plan.csv")});
  }
  for (const Row& row : rows) {
    Drawing({"PUMP SET 2 No.", "WALLS"});
    std::string drawing = ReadFileBytes(request.InputPath);
    request.OutputPath = row.output;
    settings.ViewBillAfter = 1;
    run.shown.clear();
    run.Answer(RunAnswer::Yes);
    BillRunResult result = Run();
    EXPECT_EQ(result.End, BillRunEnd::MakingError) << row.name;
    EXPECT_EQ(result.BillOpened, row.billOpened) << row.name;
    EXPECT_EQ(result.Reason, row.reason) << row.name;
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Verify Text", "Error"})) << row.name;
    EXPECT_EQ(run.shown.back(), row.box);
    EXPECT_EQ(ReadFileBytes(request.InputPath), drawing) << row.name;
    EXPECT_TRUE(run.ends.empty()) << row.name;
  }
}

// A drawing cut short between the text-line question and the bill pass.
TEST_F(BillRunTest, ADrawingCutShortDuringTheRunIsAMakingErrorThatSaysSo) {
  std::vector<std::string> texts(50000, "PUMP SET 2 No.");
  Drawing(texts);
  run.answerBox = [this](const RunBoxShown& box) {
    if (box.title == "Verify Text") std::filesystem::resize_file(request.InputPath, 200000);
    return box.buttons == RunButtons::OK ? RunAnswer::OK : RunAnswer::Yes;
  };
  BillRunResult result = Run();
  EXPECT_EQ(result.End, BillRunEnd::MakingError);
  EXPECT_EQ(result.Reason, "reading the drawing: the drawing changed while it was read");
  EXPECT_EQ(run.shown.back(), MakingError("the drawing changed while it was read", request.InputPath));
}

// The same file by another name (a hard link) is refused too.
TEST_F(BillRunTest, OutputLinkedToTheInputIsRefused) {
  Drawing({"WALLS"});
  std::string drawing = ReadFileBytes(request.InputPath);
  std::filesystem::create_hard_link(request.InputPath, dir / "plan.csv");
  run.Answer(RunAnswer::Yes);
  EXPECT_EQ(Run().End, BillRunEnd::MakingError);
  EXPECT_EQ(ReadFileBytes(request.InputPath), drawing);
}

// A Pravo ASCii bill with a text length under 30 cannot pad a 30-character
// description: a making error after the lines before it were written.
TEST_F(BillRunTest, DescriptionTooLongForTheColumnsIsAMakingError) {
  Drawing({"WALLS", "A DESCRIPTION OF TWENTY SIX"});
  settings.UsePravoFormat = 1;
  settings.OutputFileType = 1;
  settings.TextLength = 9;
  run.Answer(RunAnswer::Yes);
  BillRunResult result = Run();
  EXPECT_EQ(result.End, BillRunEnd::MakingError);
  EXPECT_TRUE(result.BillOpened);
  EXPECT_EQ(run.shown.back(), kMakingError);
  EXPECT_TRUE(Bill().starts_with("Kestrum  "));
}

// A quantity or value beyond single precision would be written as the
// largest float: the conversion fails, and the run ends in its making error
// before the item is written.
TEST_F(BillRunTest, NumberTooLargeForTheBillIsAMakingError) {
  struct Row {
    const char* name;
    std::string text;
    bool valuesTaken;
  };
  const std::vector<Row> rows = {
      {"quantity", "SAND 1E40 m3", false},
      {"value", "PLATE 1" + std::string(40, '0') + " LONG", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Drawing({"WALLS", row.text, "DOOR"});
    settings.FieldBlank[4] = row.valuesTaken ? 0 : 1;
    settings.RemoveValuesAndUnits = 1;
    run.shown.clear();
    run.Answer(RunAnswer::Yes);
    const BillRunResult result = Run();
    EXPECT_EQ(result,
              (BillRunResult{BillRunEnd::MakingError, true, "a number of text item 2 is too large for the bill"}));
    EXPECT_EQ(run.shown.back(), kMakingError);
    EXPECT_EQ(Bill().find("E+38"), std::string::npos) << Bill();
  }
  // Below the single range a number is 0, as it always reads.
  Drawing({"SAND 1E-50 m3"});
  settings.FieldBlank[4] = 1;
  run.Answer(RunAnswer::Yes);
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_NE(Bill().find("\"SAND\", 0        ,\"m3\""), std::string::npos) << Bill();
}

// A text item over the line bound reaches the bill cut: the run counts it
// and reports it after the statistics.
TEST_F(BillRunTest, CutTextItemsAreWarnedOfAfterTheStatistics) {
  const std::string longText = std::string(TextLineReader::MaxKeptLineBytes - 3, 'A') + " 5 m.";
  settings.FieldActive[1] = 0;  // one record for each item
  Drawing({"WALLS", longText, longText, "PIPE 5 m."});
  run.Answer(RunAnswer::Yes);
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.warnings, std::vector<RunWarnings>{RunWarnings{2}});
  EXPECT_EQ(run.boxesBeforeWarnings, run.shown.size());
  EXPECT_EQ(run.shown.back().title, "Statistics");
  // The quantity and unit after the cut are lost.
  const std::string noQuantity = " 0        ,\"\",,,,,\r\n";
  EXPECT_EQ(Bill(), noQuantity + noQuantity + noQuantity + noQuantity + " 5        ,\"m.\",,,,,\r\n");
  // Read by code alike.
  const std::string byOffset = Bill();
  run = ScriptedRun{};
  request.TextLine = {TextLineRule::Kind::ByCode, 0, ""};
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.warnings, std::vector<RunWarnings>{RunWarnings{2}});
  EXPECT_EQ(Bill(), byOffset);
  request.TextLine = {};
  // A run without cut items has nothing to warn of.
  Drawing({"WALLS"});
  run = ScriptedRun{};
  run.Answer(RunAnswer::Yes);
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_TRUE(run.warnings.empty());
  // Cut inside a character, the text stays UTF-8: its pieces are cut
  // between characters, none ends in a broken one.
  settings.FieldActive[1] = 1;
  settings.TextLength = 40;
  std::string umlauts;
  while (umlauts.size() < TextLineReader::MaxKeptLineBytes + 1) umlauts += "\xC3\x96";
  WriteFileBytes(request.InputPath, R12Drawing({"X" + umlauts}));
  run = ScriptedRun{};
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  EXPECT_EQ(Run().End, BillRunEnd::Finished);
  ASSERT_GT(run.records.size(), 1U);
  for (const std::string& record : run.records) {
    const std::string piece = record.starts_with("+ ") ? record.substr(2) : record;
    EXPECT_TRUE(IsWideUtf8(piece)) << testing::PrintToString(piece);
  }
  request.TextLine = {};
  EXPECT_EQ(RunWarningsText(RunWarnings{2}), Lines("Warning ! some text items were too long and|"
                                                   "have been cut - check their quantities and|"
                                                   "units in the bill||"
                                                   "Text items cut to 1 MB         : 2"));
}

TEST_F(BillRunTest, RemoveWarningComesBeforeAnyFileIsOpened) {
  settings.FieldBlank[4] = 0;  // value 1 written: values taken without removal
  request.InputPath = dir / "missing.dxf";
  run.Answer(RunAnswer::No);
  EXPECT_EQ(Run(), (BillRunResult{BillRunEnd::WarningDeclined, false, "values without removal declined"}));
  EXPECT_EQ(run.shown, std::vector<RunBoxShown>{kRemoveWarning});
  EXPECT_EQ(run.readingStarts, 0);

  // Yes goes on (here to the file error); with removal, or in the Pravo
  // layout that takes no values, there is no warning at all.
  run.shown.clear();
  run.Answer(RunAnswer::Yes);
  EXPECT_EQ(Run().End, BillRunEnd::FileError);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Warning !", "File Error"}));
  for (auto change : {+[](UserSettingsRecord& s) { s.RemoveValuesAndUnits = 1; },
                      +[](UserSettingsRecord& s) { s.UsePravoFormat = 1; }}) {
    UserSettingsRecord saved = settings;
    change(settings);
    run.shown.clear();
    EXPECT_EQ(Run().End, BillRunEnd::FileError);
    EXPECT_EQ(Titles(), std::vector<std::string>{"File Error"});
    settings = saved;
  }
}

// Rules chosen beforehand (the batch command): no Verify Text questions,
// and the questions that would stop the run become messages.
TEST_F(BillRunTest, TextLineRulesChosenBeforehand) {
  struct Row {
    TextLineRule rule;
    std::vector<std::string> titles;
    BillRunEnd end;
    std::int32_t offset;
  };
  const RunBoxShown invalidText = Box("Invalid Text",
                                      "Warning ! text verified by user may be invalid|"
                                      "as its position in relation to its block marker|"
                                      "is large - do you want to continue ?");
  const std::vector<Row> rows = {
      {{TextLineRule::Kind::Offset, 12, ""}, {"Warning !", "Statistics"}, BillRunEnd::Finished, 12},
      {{TextLineRule::Kind::Offset, 22, ""}, {"Warning !", "Statistics"}, BillRunEnd::Finished, 22},
      {{TextLineRule::Kind::Offset, 23, ""}, {"Warning !", "Invalid Text", "Statistics"}, BillRunEnd::Finished, 23},
      {{TextLineRule::Kind::AcceptFirst, 0, ""}, {"Warning !", "Statistics"}, BillRunEnd::Finished, 12},
      // WALLS is the layer of the LINE after the first text, 16 lines on;
      // DOOR the second text, 42 lines on, which asks about its large offset
      {{TextLineRule::Kind::AcceptText, 0, "WALLS"}, {"Warning !", "Statistics"}, BillRunEnd::Finished, 16},
      {{TextLineRule::Kind::AcceptText, 0, "DOOR"},
       {"Warning !", "Invalid Text", "Statistics"},
       BillRunEnd::Finished,
       42},
      {{TextLineRule::Kind::AcceptText, 0, "NOWHERE"}, {"Warning !", "Search Error"}, BillRunEnd::ScannerEnded, 0},
  };
  settings.FieldBlank[4] = 0;  // the Remove warning becomes a message too
  for (const Row& row : rows) {
    Drawing({"PUMP SET 2 No.", "DOOR", "WALLS"});
    run.shown.clear();
    request.TextLine = row.rule;
    BillRunResult result = Run();
    EXPECT_EQ(result.End, row.end) << row.rule;
    EXPECT_EQ(Titles(), row.titles) << row.rule;
    EXPECT_EQ(run.shown[0], (Box(kRemoveWarning.title, kRemoveWarning.text, RunButtons::OK)));
    if (row.titles.size() == 3) {
      EXPECT_EQ(run.shown[1], invalidText);
    }
    if (row.end == BillRunEnd::Finished) {
      EXPECT_EQ(state.TextOffset, row.offset) << row.rule;
    }
  }
}

// The demo drawing with a colour group in one TEXT: the line at the offset
// of the others is its height. The bill is what the offset makes of it (the
// height for PUMP ROOM), the item is counted and named with its line, and
// the counts come after the statistics. Read by code, the same drawing
// gives the bill the plain demo gives at its offset.
TEST_F(BillRunTest, TextNotAtTheVerifiedLineIsCountedWhileTheBillStaysAsTheOffsetMakesIt) {
  const std::string demo = testing_support::DemoPlan();
  ASSERT_FALSE(demo.empty());
  WriteFileBytes(request.InputPath, demo);
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  const std::string demoBill = Bill();
  EXPECT_TRUE(run.warnings.empty());
  EXPECT_TRUE(run.itemWarnings.empty());

  const std::string coloured = testing_support::WithColourGroup(demo, "PUMP ROOM");
  const std::size_t marker = coloured.rfind("\r\nTEXT\r\n", coloured.find("PUMP ROOM")) + 2;
  const std::int64_t heightLine = testing_support::LineNumberAt(coloured, marker) + testing_support::R12TextOffset;
  std::string expected = demoBill;
  const std::string pumpRoom = "\"PUMP ROOM\", 0        ,\"\",,,,,\r\n";
  expected.replace(expected.find(pumpRoom), pumpRoom.size(), "\"200.0\", 0        ,\"\",,,,,\r\n");
  WriteFileBytes(request.InputPath, coloured);
  const std::vector<TextLineRule> rules = {
      {TextLineRule::Kind::Ask, 0, ""},
      {TextLineRule::Kind::AcceptFirst, 0, ""},
      {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""},
  };
  for (const TextLineRule& rule : rules) {
    run = {};
    // Yes only to the drawing's first text (its layer name comes first).
    run.answerBox = [](const RunBoxShown& box) {
      return box.title != "Verify Text" || box.text.find("PUMP HOUSE") != std::string::npos ? RunAnswer::Yes
                                                                                            : RunAnswer::No;
    };
    request.TextLine = rule;
    ASSERT_EQ(Run().End, BillRunEnd::Finished) << rule;
    EXPECT_EQ(state.TextOffset, testing_support::R12TextOffset) << rule;
    EXPECT_EQ(Bill(), expected) << rule;
    EXPECT_EQ(run.itemWarnings, std::vector<std::string>{"NotAtVerifiedLine " + std::to_string(heightLine) + " 200.0"})
        << rule;
    EXPECT_EQ(run.warnings, (std::vector<RunWarnings>{{.MisplacedTextItems = 1, .FirstLines = {heightLine}}})) << rule;
    EXPECT_EQ(run.boxesBeforeWarnings, run.shown.size()) << rule;
    EXPECT_EQ(run.shown.back().title, "Statistics") << rule;
  }

  run = {};
  request.TextLine = {TextLineRule::Kind::ByCode, 0, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(Bill(), demoBill);
  EXPECT_TRUE(run.warnings.empty());
  EXPECT_EQ(Titles(), std::vector<std::string>{"Statistics"});
}

// The reference of the misplaced check is group code 1 in every reading.
// A TEXT with two optional groups has its z coordinate "0.0" at the offset:
// dropped as ever, but its text is lost, and that is said. At an offset
// whose line is no string, the first TEXT's line says so once and every
// item is named. The bills stay what the offset makes of them.
TEST_F(BillRunTest, TheMisplacedCheckIsAgainstGroupCodeOneAndALostTextIsNamed) {
  const std::string plain = R12Drawing({"PUMP SET 2 No.", "LOST ONE", "WALLS"});
  const std::string twoGroups =
      testing_support::WithColourGroup(testing_support::WithColourGroup(plain, "LOST ONE"), "LOST ONE");
  const std::size_t marker = twoGroups.rfind("\r\nTEXT\r\n", twoGroups.find("LOST ONE")) + 2;
  const std::int64_t zLine = testing_support::LineNumberAt(twoGroups, marker) + testing_support::R12TextOffset;
  WriteFileBytes(request.InputPath, twoGroups);
  for (const TextLineRule& rule : {TextLineRule{TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""},
                                   TextLineRule{TextLineRule::Kind::AcceptFirst, 0, ""},
                                   TextLineRule{TextLineRule::Kind::AcceptText, 0, "PUMP SET 2 No."}}) {
    run = {};
    request.TextLine = rule;
    ASSERT_EQ(Run().End, BillRunEnd::Finished) << rule;
    EXPECT_EQ(run.records, (std::vector<std::string>{"PUMP SET 2 No.", "WALLS"})) << rule;
    EXPECT_EQ(run.itemWarnings, std::vector<std::string>{"LostText " + std::to_string(zLine) + " 0.0"}) << rule;
    EXPECT_EQ(run.warnings, (std::vector<RunWarnings>{{.LostTextItems = 1, .FirstLines = {zLine}}})) << rule;
  }

  // The height at offset 10, after group code 40: no item is a string.
  WriteFileBytes(request.InputPath, plain);
  run = {};
  request.TextLine = {TextLineRule::Kind::Offset, 10, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.records, (std::vector<std::string>{"2.5", "2.5", "2.5"}));
  ASSERT_EQ(run.itemWarnings.size(), 4U);
  EXPECT_TRUE(run.itemWarnings[0].starts_with("VerifiedLineNotAString ")) << run.itemWarnings[0];
  EXPECT_EQ(run.itemWarnings[0].substr(run.itemWarnings[0].find(' ')),
            run.itemWarnings[1].substr(run.itemWarnings[1].find(' ')));
  ASSERT_EQ(run.warnings.size(), 1U);
  EXPECT_EQ(run.warnings[0].MisplacedTextItems, 3);
  EXPECT_TRUE(run.warnings[0].VerifiedLineNotAString);
  EXPECT_EQ(run.warnings[0].FirstLines.size(), 3U);
}

// A verified TEXT with a colour group its neighbours lack: the offset of
// the one after it reaches the marker of the third, which is read past.
// That TEXT is lost from the bill, and named.
TEST_F(BillRunTest, ATextWhoseMarkerLiesWithinTheOffsetOfTheOneBeforeIsNamed) {
  std::string drawing;
  const auto add = [&drawing](std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) testing_support::AddLine(drawing, line);
  };
  add({"  0", "SECTION", "  2", "ENTITIES"});
  add({"  0", "TEXT", "  8", "0", " 62", "     1", " 10", "1.0", " 20", "2.0", " 30", "0.0", " 40", "2.5", "  1",
       "FIRST"});
  for (std::string_view text : {"SECOND", "THIRD"}) {
    add({"  0", "TEXT", "  8", "0", " 10", "1.0", " 20", "2.0", " 30", "0.0", " 40", "2.5", "  1", text});
  }
  add({"  0", "ENDSEC", "  0", "EOF"});
  WriteFileBytes(request.InputPath, drawing);
  request.TextLine = {TextLineRule::Kind::AcceptText, 0, "FIRST"};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(state.TextOffset, 14);
  EXPECT_EQ(run.records, (std::vector<std::string>{"FIRST", "TEXT"}));
  // 4 lines, 16 of the first TEXT, 14 of the second, then the third's marker.
  EXPECT_EQ(run.itemWarnings, (std::vector<std::string>{"PassedText 36 TEXT", "NotAtVerifiedLine 36 TEXT"}));
  ASSERT_EQ(run.warnings.size(), 1U);
  EXPECT_EQ(run.warnings[0].LostTextItems, 1);
  EXPECT_EQ(run.warnings[0].MisplacedTextItems, 1);
}

// Drawings whose TEXT entities carry optional groups (line type, colour,
// thickness before the string; rotation, alignment after it) in random
// mixes, read at the first TEXT's offset: every TEXT gives its own string,
// or an item or a loss that is warned of. None is lost without a word.
// (Lines that are markers by the text rule but start no TEXT, a layer named
// TEXT, give items of their own, each warned of; they are left out here.)
TEST_F(BillRunTest, NoTextOfMixedOptionalGroupsIsLostWithoutAWord) {
  std::mt19937 random(22);
  const auto chance = [&random](int percent) { return static_cast<int>(random() % 100) < percent; };
  for (int drawingNumber = 0; drawingNumber < 300; ++drawingNumber) {
    std::string drawing;
    const auto add = [&drawing](std::initializer_list<std::string_view> lines) {
      for (std::string_view line : lines) testing_support::AddLine(drawing, line);
    };
    add({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC"});
    add({"  0", "SECTION", "  2", "ENTITIES"});
    std::set<std::string> strings;
    const int texts = 1 + static_cast<int>(random() % 12);
    for (int t = 0; t < texts; ++t) {
      if (chance(40)) add({"  0", "LINE", "  8", "WALLS", " 10", "0.0", " 20", "0.0", " 30", "0.0"});
      add({"  0", "TEXT", "  8", "NOTES"});
      if (chance(30)) add({"  6", "DASHED"});
      if (chance(30)) add({" 62", "     1"});
      if (chance(20)) add({" 39", "0.5"});
      add({" 10", "12.5", " 20", "7.25", " 30", "0.0", " 40", "2.5", "  1"});
      const std::string text = "PART " + std::string(1, static_cast<char>('A' + t));
      add({text});
      strings.insert(text);
      if (chance(30)) add({" 50", "45.0"});
      if (chance(20)) add({" 72", "     1", " 11", "1.0", " 21", "2.0", " 31", "0.0"});
    }
    add({"  0", "ENDSEC", "  0", "EOF"});
    WriteFileBytes(request.InputPath, drawing);
    run = {};
    request.TextLine = {TextLineRule::Kind::AcceptFirst, 0, ""};
    ASSERT_EQ(Run().End, BillRunEnd::Finished) << drawing;
    const RunWarnings warnings = run.warnings.empty() ? RunWarnings{} : run.warnings[0];
    int ownStrings = 0;
    for (const std::string& record : run.records) ownStrings += static_cast<int>(strings.count(record));
    EXPECT_EQ(static_cast<int>(run.records.size()) + warnings.LostTextItems, texts) << drawing;
    EXPECT_EQ(static_cast<int>(run.records.size()) - warnings.MisplacedTextItems, ownStrings) << drawing;
  }
}

// Read by code, the item rules are those of the offset reading: "0.0" and a
// string that is the file's last line give no item. A line that cannot be
// a group code is a damaged drawing: named, and the pairs after it read
// again from the next entity, so the TEXT after it is not lost.
TEST_F(BillRunTest, ByCodeKeepsTheItemRulesAndReadsOnAfterADamagedLine) {
  std::string drawing;
  const auto add = [&drawing](std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) testing_support::AddLine(drawing, line);
  };
  add({"  0", "SECTION", "  2", "ENTITIES"});
  add({"  0", "TEXT", "  8", "NOTES", "  1", "FIRST"});
  add({"  0", "LINE", "  8", "WALLS", "STRAY", " 10", "0.0", " 20", "0"});  // line 15 is stray
  add({"  0", "TEXT", "  8", "NOTES", "  1", "AFTER THE DAMAGE"});
  add({"  0", "TEXT", "  1", "0.0"});
  add({"  0", "TEXT", "  1", "THE LAST LINE"});
  drawing.resize(drawing.size() - 2);  // no line end: it is still the last line
  WriteFileBytes(request.InputPath, drawing);
  request.TextLine = {TextLineRule::Kind::ByCode, 0, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.records, (std::vector<std::string>{"FIRST", "AFTER THE DAMAGE"}));
  EXPECT_EQ(run.itemWarnings, std::vector<std::string>{"DamagedLine 15 STRAY"});
  EXPECT_EQ(run.warnings, (std::vector<RunWarnings>{{.DamagedLines = 1, .FirstLines = {15}}}));
}

// --accept-first takes the first value after a group code 1 line, also a
// text that begins with a digit, which the question never offers; a value
// "1" of another group (a colour) is no code line.
TEST_F(BillRunTest, AcceptFirstTakesATextThatBeginsWithADigit) {
  std::string drawing = R12Drawing({"1 (IMG_20160506_121212.jpg)", "2 PUMPS"});
  drawing = testing_support::WithColourGroup(drawing, "1 (IMG_20160506_121212.jpg)");
  WriteFileBytes(request.InputPath, drawing);
  request.TextLine = {TextLineRule::Kind::AcceptFirst, 0, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(state.TextOffset, testing_support::R12TextOffset + 2);
  ASSERT_EQ(run.records.size(), 2U);
  EXPECT_EQ(run.records[0], "1 (IMG_20160506_121212.jpg)");
}

// A text that is not UTF-8 is bytes as a whole: a piece of it that happens
// to be valid UTF-8 is padded by bytes like the others, and a sheet reads
// it as Windows-1252 like the others.
TEST_F(BillRunTest, APieceOfATextThatIsNotUtf8IsBytesLikeTheRest) {
  settings.UsePravoFormat = 0;
  settings.OutputFileType = 1;
  settings.TextLength = 9;
  request.TextualField = SetTextualField(settings);
  Drawing(
      {"AAA\xD6"
       "AAA \xC3\xA9\xC3\xA9\xC3\xA9"});
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  ASSERT_EQ(run.records, (std::vector<std::string>{"AAA\xD6"
                                                   "AAA",
                                                   "+ \xC3\xA9\xC3\xA9\xC3\xA9"}));
  std::vector<std::string> lines;
  const std::string bill = Bill();
  for (std::size_t at = 0, end = 0; (end = bill.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(bill.substr(at, end - at));
  }
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1].size(), lines[2].size()) << bill;

  request.Form = BillForm{true, false};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_NE(Bill().find("\nAAA\xC3\x96"
                        "AAA,"),
            std::string::npos)
      << Bill();
  EXPECT_NE(Bill().find("\n\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9\xC3\x83\xC2\xA9,"), std::string::npos) << Bill();
}

// A comma between two digits splits the number when commas become blanks:
// such items are counted and named, and read as ever (12,5 gives 5, 1,200
// gives 200). Other commas are no sign of a split number.
TEST_F(BillRunTest, CommaBetweenDigitsIsCountedAndTheItemReadAsEver) {
  settings.RemoveValuesAndUnits = 1;
  Drawing({"CONCRETE 12,5 m3", "KERB 1,200 m.", "SAND, GRAVEL 5 m3", "BOLTS 4, 6 No.", "12, 5 m.", ",5 m2"});
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(Bill(), std::string(kHeaderLine) +
                        "\"CONCRETE 12\", 5        ,\"m3\",,,,,\r\n"
                        "\"KERB 1\", 200      ,\"m.\",,,,,\r\n"
                        "\"SAND GRAVEL\", 5        ,\"m3\",,,,,\r\n"
                        "\"BOLTS 4\", 6        ,\"No.\",,,,,\r\n"
                        "\"12\", 5        ,\"m.\",,,,,\r\n"
                        "\"\", 5        ,\"m2\",,,,,\r\n");
  // 14 header lines, then 30 lines an item with the string last.
  EXPECT_EQ(run.itemWarnings, (std::vector<std::string>{"CommaBetweenDigits 44 CONCRETE 12,5 m3",
                                                        "CommaBetweenDigits 74 KERB 1,200 m."}));
  EXPECT_EQ(run.warnings, (std::vector<RunWarnings>{{.SplitNumberItems = 2, .FirstLines = {44, 74}}}));
}

TEST(CheckBill, CountsWordForWordAndOnlyThoseAboveZero) {
  const std::string head = "Warning ! the bill lines of some text items|may be wrong - check them in the bill|";
  EXPECT_EQ(CheckBillText({.MisplacedTextItems = 1}), Lines(head + "|Items not at the verified line : 1"));
  EXPECT_EQ(CheckBillText({.SplitNumberItems = 2}), Lines(head + "|Items with a comma in a number : 2"));
  EXPECT_EQ(CheckBillText({.CutTextItems = 4, .MisplacedTextItems = 3, .SplitNumberItems = 12}),
            Lines(head + "|Items not at the verified line : 3|Items with a comma in a number : 12"));
  EXPECT_EQ(CheckBillText({.MisplacedTextItems = 6,
                           .LostTextItems = 1,
                           .DamagedLines = 2,
                           .VerifiedLineNotAString = true,
                           .FirstLines = {25, 40, 41, 55, 70}}),
            Lines(head + "|The verified line is not after group code 1|Items not at the verified line : 6|"
                         "Texts lost at another line     : 1|Damaged drawing lines          : 2||"
                         "First at lines  : 25 40 41 55 70"));
  EXPECT_TRUE((RunWarnings{.VerifiedLineNotAString = true}).AnyDoubtful());
  EXPECT_FALSE((RunWarnings{.CutTextItems = 4}).AnyDoubtful());
  EXPECT_FALSE(RunWarnings{}.Any());
}

// Of the first candidates of a drawing whose TEXT entities name a layer,
// the layer name (after group code 8) is passed over: the text after group
// code 1 is taken.
TEST_F(BillRunTest, AcceptFirstTakesTheFirstCandidateAfterGroupCodeOne) {
  std::string drawing = R12Drawing({"PUMP SET 2 No.", "WALLS"});
  for (std::size_t at = drawing.find("TEXT\r\n  8\r\n0\r\n"); at != std::string::npos;
       at = drawing.find("TEXT\r\n  8\r\n0\r\n", at)) {
    drawing.replace(at, 14, "TEXT\r\n  8\r\nNOTES\r\n");
  }
  WriteFileBytes(request.InputPath, drawing);
  request.TextLine = {TextLineRule::Kind::AcceptFirst, 0, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(state.TextOffset, testing_support::R12TextOffset);
  EXPECT_EQ(run.records, (std::vector<std::string>{"PUMP SET 2 No.", "WALLS"}));
}

// Read by code, the string is found wherever the entity holds it, whatever
// the alignment of the codes; MTEXT, ATTRIB and the TEXT of BLOCKS (unless
// asked for) are not read, a TEXT without a string gives nothing, and
// every string is an item, an empty one too, but 0.0, as at an offset.
TEST_F(BillRunTest, ByCodeTakesTheStringOfEveryTextEntity) {
  std::string drawing;
  const auto add = [&drawing](std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) testing_support::AddLine(drawing, line);
  };
  add({"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1006", "  0", "ENDSEC"});
  add({"  0", "SECTION", "  2", "BLOCKS", "  0", "BLOCK", "  2", "B1", "  0", "TEXT", "  1", "IN A BLOCK", "  0",
       "ENDBLK", "  0", "ENDSEC"});
  add({"  0", "SECTION", "  2", "ENTITIES"});
  add({"  0", "TEXT", "  5", "2A", "  8", "NOTES", " 62", "     1", " 40", "200.0", "  1", "PUMP ROOM"});
  add({"0", "TEXT", "1", "UNALIGNED 2 No.", "10", "1.0"});
  add({"  0", "MTEXT", "  1", "AN MTEXT"});
  add({"  0", "INSERT", "  2", "B1", "  0", "ATTRIB", "  1", "AN ATTRIB", "  0", "SEQEND"});
  add({"  0", "TEXT", "  8", "NOTES", " 10", "0.0"});
  add({"  0", "TEXT", "  1", "0.0", "  0", "TEXT", "  1", "", "  0", "TEXT", "  1", "LAST", "  0", "ENDSEC"});
  add({"  0", "EOF"});
  WriteFileBytes(request.InputPath, drawing);
  request.TextLine = {TextLineRule::Kind::ByCode, 0, ""};
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.records, (std::vector<std::string>{"PUMP ROOM", "UNALIGNED 2 No.", "", "LAST"}));
  EXPECT_EQ(state.VersionLabel, "AutoCAD v10");

  run = {};
  request.TextLine.WithBlocks = true;
  ASSERT_EQ(Run().End, BillRunEnd::Finished);
  EXPECT_EQ(run.records, (std::vector<std::string>{"IN A BLOCK", "PUMP ROOM", "UNALIGNED 2 No.", "", "LAST"}));

  // Without a TEXT in the sections read: "Invalid File", no bill.
  run = {};
  request.TextLine = {TextLineRule::Kind::ByCode, 0, ""};
  WriteFileBytes(request.InputPath, R12Drawing({}) + drawing.substr(0, drawing.find("  2\r\nENTITIES")));
  EXPECT_EQ(Run().End, BillRunEnd::ScannerEnded);
  EXPECT_EQ(Titles(), std::vector<std::string>{"Invalid File"});
}

// UTF-8 drawing texts at a width that falls inside their characters: the
// bill is valid UTF-8, and in ASCii every line's quantity stands in the same
// column.
TEST_F(BillRunTest, Utf8TextsGiveAValidBillWithItsColumnsInPlace) {
  Drawing({"FLIESEN GRÖSSE 30×30 2 No.", "日本語のテキストです 注意 5 m.", "ÄÖÜÄÖÜÄÖÜÄÖÜ"});
  settings.TextLength = 9;
  request.TextLine = {TextLineRule::Kind::Offset, testing_support::R12TextOffset, ""};
  for (const int fileType : {0, 1}) {
    settings.OutputFileType = static_cast<std::int16_t>(fileType);
    ASSERT_EQ(Run().End, BillRunEnd::Finished);
    const std::string bill = Bill();
    EXPECT_TRUE(IsWideUtf8(bill)) << bill;
    if (fileType == 0) {
      EXPECT_NE(bill.find("\"ÄÖÜÄÖÜÄÖ\""), std::string::npos) << bill;
      continue;
    }
    // In columns, the quantity's sign place follows the opening quote's
    // blank, the 9 of the description, and the blanks of the closing quote
    // and the comma.
    std::size_t lines = 0;
    for (std::size_t at = 0; at < bill.size(); at = bill.find('\n', at) + 1, ++lines) {
      const std::string line = bill.substr(at, bill.find('\r', at) - at);
      SCOPED_TRACE(line);
      std::size_t bytes = 0;
      std::size_t columns = 0;
      while (columns < 12) {
        std::size_t length = 1;
        while ((static_cast<unsigned char>(line[bytes + length]) & 0xC0U) == 0x80U) ++length;
        columns += TextWidth(line.substr(bytes, length), TextMeasure::Columns);
        bytes += length;
      }
      EXPECT_EQ(columns, 12U);
      EXPECT_EQ(line[bytes], ' ');  // the sign place
      EXPECT_NE(line[bytes + 1], ' ');
    }
    EXPECT_EQ(lines, 1U + static_cast<std::size_t>(state.Counters.RecordsWritten));
  }
}

// Scanner outcomes that end the run: no statistics, nothing written.
TEST_F(BillRunTest, ScannerRefusalsEndTheRunWithoutStatistics) {
  struct Row {
    std::string drawing;
    std::vector<RunAnswer> answers;
    std::vector<std::string> titles;
  };
  const std::vector<Row> rows = {
      {"  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nEOF\r\n", {}, {"Invalid File"}},
      {R12Drawing({"WALLS"}), {RunAnswer::Cancel}, {"Verify Text"}},
      // No to WALLS, LINE, WALLS and TEXT; Yes to DOOR, 42 lines on; No to its offset
      {R12Drawing({"WALLS", "DOOR"}),
       {RunAnswer::No, RunAnswer::No, RunAnswer::No, RunAnswer::No, RunAnswer::Yes, RunAnswer::No},
       {"Verify Text", "Verify Text", "Verify Text", "Verify Text", "Verify Text", "Invalid Text"}},
  };
  for (const Row& row : rows) {
    WriteFileBytes(request.InputPath, row.drawing);
    run.shown.clear();
    for (RunAnswer answer : row.answers) run.Answer(answer);
    EXPECT_EQ(Run().End, BillRunEnd::ScannerEnded);
    EXPECT_EQ(Titles(), row.titles);
    EXPECT_FALSE(BillExists());
  }
}

TEST_F(BillRunTest, NoRunStartsInsideARunningOne) {
  state.Running = true;
  EXPECT_EQ(Run().End, BillRunEnd::AlreadyRunning);
  EXPECT_TRUE(run.shown.empty());
  EXPECT_TRUE(state.Running);
}

TEST(RunStatistics, NineLinesWordForWord) {
  BillRunState state;
  state.VersionLabel = "AutoCAD v10";
  state.DxfFileSize = 123456;
  state.StartTime = "09:05:07";
  state.LinesProcessed = 2147483640;
  state.Counters = {12, 31002};
  EXPECT_EQ(RunStatisticsText(state, "23:59:59"), Lines("DXF file version : AutoCAD v10|"
                                                        "DXF file size    : 123 kb||"
                                                        "Time started     : 09:05:07|"
                                                        "Time ended       : 23:59:59||"
                                                        "Total lines processed in file  : 2147483640|"
                                                        "Valid text items found in file : 12|"
                                                        "Items formatted to Text Length : 31002"));
  state = {};
  EXPECT_EQ(RunStatisticsText(state, "00:00:00"), Lines("DXF file version : Unknown|"
                                                        "DXF file size    : 0 kb||"
                                                        "Time started     : |"
                                                        "Time ended       : 00:00:00||"
                                                        "Total lines processed in file  : 0|"
                                                        "Valid text items found in file : 0|"
                                                        "Items formatted to Text Length : 0"));
}

}  // namespace

// Drawings written by real programs: every one ends in a bill, with every
// text at the line taken (also where all texts begin with a digit), or, with
// its TEXT only in BLOCKS, in "Invalid File"; never in an error, and a bill
// holds one line per record.
TEST(BillRunOnRealDrawings, EveryDrawingEndsInABillOrAScannerBox) {
  const std::filesystem::path fixtures = KESTRUM_REAL_FIXTURES;
  if (!std::filesystem::is_directory(fixtures)) GTEST_SKIP() << fixtures << " not present";
  ScopedTempDir dir;
  int bills = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".dxf") continue;
    testing_support::ScriptedRun run;
    UserSettingsRecord settings;
    BillRunRequest request{entry.path().string(),
                           dir / "bill.csv",
                           &settings,
                           SetTextualField(settings),
                           {TextLineRule::Kind::AcceptFirst, 0, ""},
                           {},
                           -1};
    BillRunState state;
    BillRunResult result = MakeBill(state, request, run);
    const std::string name = entry.path().filename().string();
    if (result.End == BillRunEnd::ScannerEnded) {
      EXPECT_EQ(run.shown.back().title, "Invalid File") << name;
      continue;
    }
    for (const RunWarnings& warnings : run.warnings) {
      EXPECT_EQ(warnings.MisplacedTextItems + warnings.LostTextItems, 0) << name;
    }
    ASSERT_EQ(result.End, BillRunEnd::Finished) << name << " " << result.Reason;
    std::string bill = ReadFileBytes(dir / "bill.csv");
    EXPECT_TRUE(bill.starts_with(kHeaderLine)) << name;
    EXPECT_EQ(std::count(bill.begin(), bill.end(), '\n'), 1 + state.Counters.RecordsWritten) << name;
    ++bills;
  }
  EXPECT_GT(bills, 0);
}

// Read by code, every drawing from real writers gives every TEXT string of
// its ENTITIES section, and with BLOCKS those of its block definitions too,
// without an offset (counts from the fixtures' SOURCES.md).
TEST(BillRunOnRealDrawings, ByCodeGivesEveryTextOfEveryWriter) {
  const std::filesystem::path fixtures = KESTRUM_REAL_FIXTURES;
  if (!std::filesystem::is_directory(fixtures)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << fixtures << " missing on CI";
    GTEST_SKIP() << fixtures << " not present";
  }
  struct Row {
    std::string file;
    std::int32_t texts;
    bool inBlocks;
    std::string oneDescription;  // as the bill has it (a comma becomes a blank)
  };
  const std::vector<Row> rows = {
      {"ac1006_libredwg_r10_entities.dxf", 1, false, "FOO"},
      {"ac1009_libredwg_r11_entities-2d.dxf", 1, false, ""},
      {"ac1009_ezdxf_gerber_JR-3099-V2-LTCSL-4X-S.dxf", 53, false, "JR-3099-V2-BK"},
      {"ac1009_ezdxf_Leica_Disto_S910.dxf", 11, false, ""},
      {"ac1009_ezdxf_ASCII_R12.dxf", 1, true, ""},
      {"ac1009_libdxf_qcad-example_R12.dxf", 3, false, "This\\~is\\~an\\~example."},
      {"ac1014_ezdxf_ProE-R14.dxf", 4, true, "X6FOOBAR"},
      {"ac1015_ezdxf_images.dxf", 93, false, "ORIGINAL IMAGE"},
      {"ac1015_ezdxf_issue_draw.dxf", 32, true, "FWD"},
      {"ac1018_libredwg_sample_2004.dxf", 1, false, "Jen teksto simpla cxu ne?"},
      {"ac1021_librecad_Complete-Lib-V.dxf", 26, false, "V-CHAIR"},
      {"ac1024_qcad_din_a4.dxf", 27, false, "Ersatz für:"},
      {"ac1024_qcad_text018.dxf", 17, false, "日本語"},
      {"ac1027_ezdxf_text_oblique_rotate.dxf", 93, false, "OBLIQUE 15°"},
      {"ac1032_ezdxf_text.dxf", 62, false, "Center"},
  };
  testing_support::ScriptedUi globalUi;
  tk::ScopedUserInterface installed(globalUi);
  ScopedTempDir dir;
  for (const Row& row : rows) {
    for (const bool withBlocks : {false, true}) {
      ScriptedRun run;
      UserSettingsRecord settings;
      settings.TextLength = 80;  // one record a text
      BillRunRequest request{(fixtures / row.file).string(),
                             dir / "bill.csv",
                             &settings,
                             SetTextualField(settings),
                             TextLineRule{TextLineRule::Kind::ByCode, 0, "", withBlocks},
                             {},
                             -1};
      BillRunState state;
      const BillRunResult result = MakeBill(state, request, run);
      if (row.inBlocks && !withBlocks) {
        EXPECT_EQ(result.End, BillRunEnd::ScannerEnded) << row.file;
        EXPECT_EQ(run.Titles(), std::vector<std::string>{"Invalid File"}) << row.file;
        continue;
      }
      ASSERT_EQ(result.End, BillRunEnd::Finished) << row.file << " " << result.Reason;
      EXPECT_EQ(state.Counters.ValidTextItems, row.texts) << row.file << (withBlocks ? " with blocks" : "");
      if (!row.oneDescription.empty()) {
        EXPECT_THAT(run.records, testing::Contains(row.oneDescription)) << row.file;
      }
    }
  }
}

// The reading that takes MTEXT, attributes and insertions reads the TEXT
// entities as the plain reading by code does: every layer given, the bill is
// the same record for record; with the other kinds, only more is read.
TEST(BillRunOnRealDrawings, TheFullerReadingKeepsTheTextsOfThePlainOne) {
  const std::filesystem::path fixtures = KESTRUM_REAL_FIXTURES;
  if (!std::filesystem::is_directory(fixtures)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << fixtures << " missing on CI";
    GTEST_SKIP() << fixtures << " not present";
  }
  testing_support::ScriptedUi globalUi;
  tk::ScopedUserInterface installed(globalUi);
  ScopedTempDir dir;
  auto bill = [&](const std::filesystem::path& drawing, bool withBlocks, const CodedTextKinds& kinds) {
    ScriptedRun run;
    UserSettingsRecord settings;
    settings.TextLength = 80;
    BillRunRequest request{drawing.string(),
                           dir / "bill.csv",
                           &settings,
                           SetTextualField(settings),
                           TextLineRule{TextLineRule::Kind::ByCode, 0, "", withBlocks, kinds},
                           {},
                           -1};
    BillRunState state;
    const BillRunEnd end = MakeBill(state, request, run).End;
    return std::pair{end, run.records};
  };
  CodedTextKinds everyLayer;
  everyLayer.Layers = {"*"};
  const CodedTextKinds everyKind{true, true, {}, true, {}};
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".dxf") continue;
    for (const bool withBlocks : {false, true}) {
      const auto plain = bill(entry.path(), withBlocks, {});
      const auto layered = bill(entry.path(), withBlocks, everyLayer);
      EXPECT_EQ(layered.first, plain.first) << entry.path();
      EXPECT_EQ(layered.second, plain.second) << entry.path();
      if (withBlocks) continue;
      const auto fuller = bill(entry.path(), false, everyKind);
      EXPECT_EQ(fuller.first, BillRunEnd::Finished) << entry.path();
      EXPECT_GE(fuller.second.size(), plain.second.size()) << entry.path();
    }
  }
}
