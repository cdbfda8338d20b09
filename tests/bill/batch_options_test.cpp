/*
 * Table-driven checks of how batch arguments become options, and of how message boxes and
 * questions behave on a terminal. A command line goes through the parser, which gives back an
 * error text and a set of options: usable lines must leave the error empty and match a full
 * expected set, unusable ones must give the exact message. The terminal checks run on temporary
 * files, so the typed answers are scripted. The interrupt check raises a real signal in the test
 * process, so the handler has to be installed first.
 */
#include "bill/batch_options.h"

#include <gtest/gtest.h>

#include <csignal>
#include <ostream>
#include <string>
#include <vector>

#include "bill/batch_ui.h"
#include "support/box_lines.h"

namespace {

// The views refer to string literals in the tables, so they stay valid through the call and the
// later comparison.
BatchParse Parse(std::vector<std::string_view> args) { return ParseBatchArguments(args); }

// Fills in the two file names that most rows end with. The names must stay the same as those in
// the rows, since the expected options are compared whole.
BatchOptions Files(BatchOptions o) {
  o.Input = "PLAN.DXF";
  o.Output = "plan.csv";
  return o;
}

// `expected` is the complete result, not just the fields a row is about, so a flag that also
// disturbs another option makes its row fail.
struct GoodLine {
  std::vector<std::string_view> args;
  BatchOptions expected;
};

TEST(BatchOptions, UsableLines) {
  // Starts from the plain two-name result and applies one change, so a row states only what its
  // flags add. Rows whose names land elsewhere build a fresh BatchOptions instead.
  auto with = [](auto change) {
    BatchOptions o = Files({});
    change(o);
    return o;
  };
  const std::vector<GoodLine> rows = {
      {{"PLAN.DXF", "plan.csv"}, Files({})},
      {{"--ini", "my.ini", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) { o.IniFile = "my.ini"; })},
      {{"--ini=my.ini", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) { o.IniFile = "my.ini"; })},
      {{"--pravo", "--ascii", "--remove", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         o.UsePravoFormat = 1;
         o.OutputFileType = 1;
         o.RemoveValuesAndUnits = 1;
       })},
      // the last of a pair counts
      {{"--pravo", "--no-pravo", "--ascii", "--csv", "--remove", "--no-remove", "PLAN.DXF", "plan.csv"},
       with([](BatchOptions& o) {
         // The zeros are written out rather than left to the defaults, so the row holds whatever
         // values BatchOptions starts with.
         o.UsePravoFormat = 0;
         o.OutputFileType = 0;
         o.RemoveValuesAndUnits = 0;
       })},
      {{"--text-length", "9", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) { o.TextLength = 9; })},
      {{"--text-length=80", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) { o.TextLength = 80; })},
      {{"--offset", "12", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         // One flag sets two fields: which way the text line is chosen, and the number for it.
         o.Choice = TextLineChoice::Offset;
         o.TextOffset = 12;
       })},
      {{"--accept", "PUMP SET 2 No.", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         o.Choice = TextLineChoice::AcceptText;
         o.AcceptText = "PUMP SET 2 No.";
       })},
      {{"--accept=", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) { o.Choice = TextLineChoice::AcceptText; })},
      {{"--accept-first", "--quiet", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         o.Choice = TextLineChoice::AcceptFirst;
         o.Quiet = true;
       })},
      {{"--blocks", "--by-code", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         o.Choice = TextLineChoice::ByCode;
         o.Blocks = true;
       })},
      // --attribs takes its tags only after "=", the last --attribs counts,
      // and each --layer adds a pattern
      {{"--by-code", "--mtext", "--attribs=DESC,QTY", "--attribs", "--inserts", "--layer", "E*", "--layer=PIPES",
        "PLAN.DXF"},
       with([](BatchOptions& o) {
         o.Choice = TextLineChoice::ByCode;
         // Filled by position, so it depends on the member order of the type. The empty third
         // member is the tag list: the bare --attribs drops the DESC,QTY given before it, and does
         // not take the following --inserts as its value.
         o.Coded = {true, true, {}, true, {"E*", "PIPES"}};
         o.Output = "-";
       })},
      {{"--by-code", "--attribs=DESC,QTY", "PLAN.DXF", "plan.csv"}, with([](BatchOptions& o) {
         o.Choice = TextLineChoice::ByCode;
         o.Coded.Attribs = true;
         o.Coded.AttribTags = {"DESC", "QTY"};
       })},
      // short flags run together, a flag given twice takes its last value,
      // and no OUTPUT is standard output
      {{"-qvh"},
       [] {
         // No drawing is named, yet the line is usable because help is asked for; an empty command
         // line is refused in the other table.
         BatchOptions o;
         o.Quiet = o.Verbose = o.Help = true;
         return o;
       }()},
      {{"--offset", "12", "--accept", "X", "--accept", "Y", "--ascii", "--csv", "PLAN.DXF"},
       [] {
         BatchOptions o;
         // Choice follows the last of the three choosing flags, but the 12 from --offset stays in
         // TextOffset; a later choice does not reset the earlier one's value.
         o.Choice = TextLineChoice::AcceptText;
         o.TextOffset = 12;
         o.AcceptText = "Y";
         o.OutputFileType = 0;
         o.Input = "PLAN.DXF";
         o.Output = "-";
         return o;
       }()},
      {{"--by-code", "-qj2", "--output-dir", "out", "a.dxf"},
       [] {
         BatchOptions o;
         o.Choice = TextLineChoice::ByCode;
         o.Quiet = true;
         // In -qj2 the rest of the run after j is its value, so q is a flag and 2 the worker
         // count.
         o.Workers = 2;
         o.OutputDir = "out";
         // With --output-dir a single name is a drawing too; Input and Output keep their defaults.
         o.Drawings = {"a.dxf"};
         return o;
       }()},
      // flags after the names, and names that look like flags after "--"
      {{"PLAN.DXF", "plan.csv", "-q"}, with([](BatchOptions& o) { o.Quiet = true; })},
      {{"--", "-in.dxf", "-out.csv"},
       [] {
         BatchOptions o;
         o.Input = "-in.dxf";
         o.Output = "-out.csv";
         return o;
       }()},
      // standard streams, forms and messages
      {{"--offset", "12", "-", "-"},
       [] {
         BatchOptions o;
         // Reading the drawing from standard input works here because --offset settles the text
         // line; without such a flag the other table expects an error.
         o.Choice = TextLineChoice::Offset;
         o.TextOffset = 12;
         o.Input = "-";
         o.Output = "-";
         return o;
       }()},
      {{"--format=sheet", "--crlf", "--stats=json", "--strict", "-v", "PLAN.DXF", "plan.csv"},
       with([](BatchOptions& o) {
         o.Form = BillForm{true, true};
         o.Stats = BatchStatsForm::Json;
         o.Strict = true;
         o.Verbose = true;
       })},
      {{"--format", "bill", "--stats", "text", "PLAN.DXF", "plan.csv"}, Files({})},
      // the folder form: every name a drawing
      {{"--accept-first", "-j4", "--output-dir", "out", "a.dxf", "b.dxf", "c.dxf"},
       [] {
         BatchOptions o;
         o.Choice = TextLineChoice::AcceptFirst;
         o.Workers = 4;
         o.OutputDir = "out";
         o.Drawings = {"a.dxf", "b.dxf", "c.dxf"};
         return o;
       }()},
      {{"--offset=12", "--jobs=256", "--output-dir=out/", "a.dxf"},
       [] {
         BatchOptions o;
         o.Choice = TextLineChoice::Offset;
         o.TextOffset = 12;
         // 256 is the largest count accepted; 257 is refused in the other table. The folder keeps
         // its trailing slash as typed.
         o.Workers = 256;
         o.OutputDir = "out/";
         o.Drawings = {"a.dxf"};
         return o;
       }()},
      // one sheet of many drawings; a workbook or summary of one; -o of a bill
      {{"--offset=12", "-j2", "--format=xlsx", "--summary", "-o", "all.xlsx", "a/p.dxf", "b/p.dxf"},
       [] {
         BatchOptions o;
         o.Choice = TextLineChoice::Offset;
         o.TextOffset = 12;
         o.Workers = 2;
         o.Form.Sheet = true;
         // --format=xlsx sets both Form.Sheet and Workbook, while --format=sheet sets only the
         // former.
         o.Workbook = true;
         o.Summary = true;
         o.SheetFile = "all.xlsx";
         o.Combined = true;
         // Set here with two drawings; the next row, combined but with one drawing, leaves it at
         // its default.
         o.DrawingColumn = true;
         o.Drawings = {"a/p.dxf", "b/p.dxf"};
         return o;
       }()},
      {{"--format=sheet", "--summary", "PLAN.DXF"}, with([](BatchOptions& o) {
         o.Form.Sheet = true;
         o.Summary = true;
         o.Output = "-";
         o.SheetFile = "-";
         o.Combined = true;
         // The single name is expected in Drawings as well as in Input, which `with` has already
         // filled.
         o.Drawings = {"PLAN.DXF"};
       })},
      {{"--output=plan.csv", "PLAN.DXF"}, with([](BatchOptions& o) { o.SheetFile = "plan.csv"; })},
      {{"--help"},
       [] {
         BatchOptions o;
         o.Help = true;
         return o;
       }()},
      {{"--version", "extra"},
       [] {
         BatchOptions o;
         o.Version = true;
         // Output is not turned into "-" here, although a lone name normally gets that: the line
         // is not completed once --version is given.
         o.Input = "extra";
         return o;
       }()},
  };
  for (const auto& row : rows) {
    BatchParse parse = Parse(row.args);
    // EXPECT rather than ASSERT, so one failing row does not hide the rest. The expected options
    // are printed to identify the row.
    EXPECT_EQ(parse.Error, "") << row.expected;
    EXPECT_EQ(parse.Options, row.expected);
  }
}

TEST(BatchOptions, UnusableLines) {
  // Near misses matter as much as plain errors. -j takes the next word, so "a" is reported as a
  // bad number; -4 is likewise read as the value of --offset, not as a flag. 2147483648 is one
  // past the largest 32-bit signed integer, and 3O ends in a letter. --blocks with --by-code still
  // fails when a later --offset replaces that choice.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> rows = {
      {{}, "no input drawing named"},
      {{"--crlf", "a", "b"}, "--crlf needs --format=sheet"},
      {{"-j2", "--offset", "1", "a", "b"}, "-j needs --output-dir or -o"},
      {{"--offset", "1", "-o", "x.csv", "a", "b"}, "-o with many drawings needs --format=sheet or --format=xlsx"},
      {{"--format=sheet", "-o", "x.csv", "a", "b"},
       "-o with many drawings needs the text line: give --offset N, --accept TEXT, --accept-first or --by-code"},
      {{"--format=sheet", "-o", "x.csv"}, "no drawing named for -o"},
      {{"--offset", "1", "-o", "x.csv", "--output-dir", "o", "a"}, "-o and --output-dir exclude each other"},
      {{"--summary", "a", "b"}, "--summary needs --format=sheet or --format=xlsx"},
      {{"--format=xlsx", "--crlf", "a", "b"}, "--crlf needs --format=sheet"},
      {{"--format=xlsx", "a"}, "--format=xlsx writes a file, not standard output: name one"},
      {{"-qz", "a", "b"}, "unknown option -z in -qz"},
      {{"-j", "a", "b"}, "-j must be a whole number from 1 to 256: a"},
      {{"a", "b", "c"}, "too many file names: c"},
      {{"--bogus", "a", "b"}, "unknown option --bogus"},
      {{"a", "b", "--ini"}, "--ini needs a value"},
      {{"--ini=", "a", "b"}, "--ini needs a file name"},
      {{"--quiet=1", "a", "b"}, "--quiet takes no value"},
      {{"--text-length", "8", "a", "b"}, "--text-length must be a whole number from 9 to 80: 8"},
      {{"--text-length", "81", "a", "b"}, "--text-length must be a whole number from 9 to 80: 81"},
      {{"--text-length", "3O", "a", "b"}, "--text-length must be a whole number from 9 to 80: 3O"},
      {{"--offset", "0", "a", "b"}, "--offset must be a whole number of 1 or more: 0"},
      {{"--offset", "-4", "a", "b"}, "--offset must be a whole number of 1 or more: -4"},
      {{"--offset", "2147483648", "a", "b"}, "--offset must be a whole number of 1 or more: 2147483648"},
      {{"--blocks", "a", "b"}, "--blocks needs --by-code"},
      {{"--blocks", "--accept-first", "a", "b"}, "--blocks needs --by-code"},
      {{"--blocks", "--by-code", "--offset", "2", "a", "b"}, "--blocks needs --by-code"},
      {{"--mtext", "--offset", "2", "a", "b"}, "--mtext, --attribs, --inserts and --layer need --by-code"},
      {{"--layer", "E*", "--accept-first", "a", "b"}, "--mtext, --attribs, --inserts and --layer need --by-code"},
      {{"--by-code", "--attribs=DESC,,QTY", "a", "b"}, "--attribs= needs tag names between commas: DESC,,QTY"},
      {{"--by-code", "--attribs=", "a", "b"}, "--attribs= needs tag names between commas: "},
      {{"--by-code", "--layer=", "a", "b"}, "--layer needs a layer name or pattern"},
      {{"--by-code", "--inserts=yes", "a", "b"}, "--inserts takes no value"},
      {{"", "b"}, "a file name is empty"},
      {{"-j", "0", "--offset", "1", "--output-dir", "o", "a"}, "-j must be a whole number from 1 to 256: 0"},
      {{"-j257", "--offset", "1", "--output-dir", "o", "a"}, "-j must be a whole number from 1 to 256: 257"},
      {{"--format=xls", "a", "b"}, "--format must be sheet, xlsx or bill: xls"},
      {{"--stats=yaml", "a", "b"}, "--stats must be json or text: yaml"},
      {{"--offset", "1", "--output-dir", "o"}, "no drawing named for --output-dir"},
      {{"--output-dir", "o", "a"},
       "--output-dir needs the text line: give --offset N, --accept TEXT, --accept-first or --by-code"},
      {{"--offset", "1", "--output-dir", "o", "a", "-"},
       "standard input has no name for its bill; bill it as INPUT OUTPUT"},
      {{"-", "b"},
       "the drawing comes from standard input, so the text line cannot be asked for; give --offset N, --accept TEXT, "
       "--accept-first or --by-code"},
  };
  for (const auto& [args, error] : rows) {
    // Only the message is compared, not the options. The first row has no arguments, so args[0]
    // may be read only after the empty check.
    EXPECT_EQ(Parse(args).Error, error) << (args.empty() ? "" : args[0]);
  }
}

// A control byte is shown as a caret and the character 0x40 away: 0x1b gives ^[, 0x07 gives ^G and
// 0x7f gives ^?, while a tab stays. For the pair c2 9b, 0x9b less 0x80 is 0x1b, hence M-^[; from
// c2 a0 on, characters pass unchanged. The literals are split after \x07 and \x9b because a hex
// escape would otherwise swallow the following A or 2.
TEST(BatchUi, BoxesBecomeIndentedText) {
  using testing_support::Lines;
  // The title stands flush left and each bar in the argument of Lines starts a new line, indented
  // by two spaces.
  EXPECT_EQ(BoxAsText("Invalid File", Lines("Error ! unable|sections")),
            "Invalid File\n  Error ! unable\n  sections\n");
  // A double bar makes an empty line, which gets no indent. The space before "WALLS" is kept, so
  // that line starts with three.
  EXPECT_EQ(BoxAsText("Verify Text", Lines("Found -|| \"WALLS\"||Is it ?")),
            "Verify Text\n  Found -\n\n   \"WALLS\"\n\n  Is it ?\n");
  // Control bytes of a drawing's line never reach the terminal as such.
  EXPECT_EQ(BoxAsText("Verify Text", Lines("Found -|| \"\x1b]0;x\x07"
                                           "A\nB\tC\x7f\xc3\xbc\"")),
            "Verify Text\n  Found -\n\n   \"^[]0;x^GA^JB\tC^?\xc3\xbc\"\n");
  // C1 controls in UTF-8 too (CSI is U+009B); other characters stay.
  EXPECT_EQ(BoxAsText("T",
                      "\xc2\x9b"
                      "2J\xc2\x80\xc2\xa0\xc2\xbf"),
            "T\n  M-^[2JM-^@\xc2\xa0\xc2\xbf\n");
}

// Questions on the terminal: the answer letters, case-blind, asked again on
// anything else; no more answers takes the safe way out.
TEST(BatchUi, QuestionsAskedOnTheTerminal) {
  // `typed` is the entire input, so an empty string means the input ends before any answer.
  struct Row {
    std::string typed;
    RunButtons buttons;
    RunAnswer expected;
  };
  // In the "c" row Cancel is not on offer, so the question is repeated, the input runs out and the
  // result is No. Whole words count as well as single letters.
  const std::vector<Row> rows = {
      {"y\n", RunButtons::YesNoCancel, RunAnswer::Yes},
      {"N\n", RunButtons::YesNoCancel, RunAnswer::No},
      {"cancel\n", RunButtons::YesNoCancel, RunAnswer::Cancel},
      {"what\nyes\n", RunButtons::YesNo, RunAnswer::Yes},
      {"c\n", RunButtons::YesNo, RunAnswer::No},
      {"", RunButtons::YesNo, RunAnswer::No},
      {"", RunButtons::YesNoCancel, RunAnswer::Cancel},
      {"", RunButtons::OK, RunAnswer::OK},
  };
  for (const auto& row : rows) {
    std::FILE* in = std::tmpfile();
    std::FILE* err = std::tmpfile();
    std::fputs(row.typed.c_str(), in);
    // Writing leaves the position at the end of the file; without going back, the question would
    // find no answer. C also requires a reposition between writing and reading the same stream.
    std::rewind(in);
    BatchUi ui(err, in);
    EXPECT_EQ(ui.ShowBox({"Q", "Is it?", row.buttons}), row.expected) << row.typed;
    std::fclose(in);
    std::fclose(err);
  }
}

}  // namespace

namespace {

// Ctrl-C while a run goes becomes its stop request, seen at the next events.
TEST(BatchUi, InterruptBecomesAStopRequest) {
  std::FILE* err = std::tmpfile();
  {
    // The inner block ends the BatchUi before its error stream is closed.
    BatchUi ui(err, stdin);
    // Must come before the raise: by default SIGINT ends the process, and the whole test run with
    // it.
    ui.CatchInterrupt();
    EXPECT_FALSE(ui.StopRequested());
    // raise returns only after the handler has run, so the request can be checked on the next line
    // without waiting.
    std::raise(SIGINT);
    EXPECT_TRUE(ui.StopRequested());
  }
  std::fclose(err);
}

}  // namespace
