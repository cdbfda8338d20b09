/*
 * Checks the batch command in two ways. Most tests call RunBatchCommand inside the test process,
 * with temporary files for its streams, and compare status, messages and the bill written; the
 * interactive run's bill serves as the reference where settings matter. The tests of exit
 * statuses, FIFOs and signals start the built binary instead, and are skipped when it is not
 * there. The in-process fixtures work with relative file names in a temporary directory, so a file
 * written by one run stays for the next run of the same test.
 */
#include "bill/batch_command.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bill/bill_run.h"
#include "bill/test_drawing.h"
#include "core/settings_file.h"
#include "support/scoped_config_home.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_run.h"

namespace {

using testing_support::R12Drawing;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;

// A stream in a temporary file, read back whole.
class Capture {
 public:
  // tmpfile gives a nameless file that disappears when closed, so nothing is left in the directory
  // the command works in.
  Capture() : file_(std::tmpfile()) {}
  ~Capture() { std::fclose(file_); }
  // A copy would close the same stream a second time.
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  std::FILE* Get() const { return file_; }
  std::string Text() const {
    // A stream last written to needs a flush or a reposition before it is read. The rewind also
    // makes the text start at the first byte, wherever the command left the position.
    std::fflush(file_);
    std::rewind(file_);
    std::string text;
    // The result stays an int until it has been compared, so that a byte 0xFF in the output is not
    // taken for EOF.
    for (int c = std::fgetc(file_); c != EOF; c = std::fgetc(file_)) text.push_back(static_cast<char>(c));
    return text;
  }

 private:
  std::FILE* file_;
};

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

class BatchCommandTest : public ::testing::Test {
 protected:
  // here_ takes its path from dir, so dir has to be declared before it; members are destroyed in
  // reverse, which ends here_ while the directory still exists.
  BatchCommandTest() : here_(dir.path()) {
    // The rows below count on these three texts: offset 12 reads all three as items, and accepting
    // "WALLS" instead yields offset 16.
    WriteFileBytes("plan.dxf", R12Drawing({"PUMP SET 2 No.", "PIPE 25mm 12 m.", "WALLS"}));
  }
  // Runs the command to its end and collects what it wrote. The argument terminal only tells the
  // command whether to treat its input as one; the input itself is a file holding typed, so a
  // question can be answered without a real terminal.
  Outcome Run(std::vector<std::string_view> args, bool terminal = false, std::string typed = "") {
    Capture out, err, in;
    std::fputs(typed.c_str(), in.Get());
    // Writing left the position at the end, where the command would find no answer to read.
    std::rewind(in.Get());
    BatchStreams streams{out.Get(), err.Get(), in.Get(), terminal, false};
    int status = RunBatchCommand(args, streams);
    return {status, out.Text(), err.Text()};
  }
  // The bill the interactive run makes of the same drawing and settings.
  std::string InteractiveBill(const UserSettingsRecord& settings) {
    // The bill goes to dialog.csv, so the plan.csv of the batch run stays as it was for the
    // comparison. The settings are passed by pointer and have to outlive the MakeBill call.
    testing_support::ScriptedRun run;
    BillRunState state;
    BillRunRequest request{"plan.dxf", "dialog.csv", &settings, SetTextualField(settings), {}, {}, -1};
    MakeBill(state, request, run);
    return ReadFileBytes("dialog.csv");
  }

  testing_support::ScopedConfigHome config;
  testing_support::ScopedTempDir dir;

 private:
  testing_support::ScopedCurrentDir here_;
};

// Rows list this text before or after other messages to fix on which side of the statistics those
// messages come.
constexpr const char* kStatisticsStart = "Statistics\n  DXF file version : AutoCAD v11, v12\n";

// Exit status and what standard error says, one row per case.
TEST_F(BatchCommandTest, ExitStatusAndMessages) {
  // A row with an empty said checks the status and the general conditions at the end of the loop,
  // but asks for no particular message.
  struct Row {
    std::vector<std::string_view> args;
    bool terminal;
    std::string typed;
    int status;
    std::vector<std::string> said;  // each somewhere in standard error, in this order
  };
  const std::vector<Row> rows = {
      {{"--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       0,
       {kStatisticsStart, "Items formatted to Text Length : 3\n"}},
      {{"--accept-first", "plan.dxf", "plan.csv"},
       false,
       "",
       0,
       {kStatisticsStart, "kestrum-bill: text line: offset 12; next time use --offset 12\n"}},
      {{"--accept", "WALLS", "plan.dxf", "plan.csv"},
       false,
       "",
       0,
       {kStatisticsStart, "kestrum-bill: text line: offset 16; next time use --offset 16\n"}},
      {{"--accept", "WALLS", "-q", "plan.dxf", "plan.csv"}, false, "", 0, {}},
      {{"--offset", "23", "plan.dxf", "plan.csv"},
       false,
       "",
       0,
       {"kestrum-bill: warning: plan.dxf: kept the text line at offset 23 from its marker, past the plain 22 lines: "
        "it may not be the text\n",
        kStatisticsStart}},
      // The dialog's boxes and questions in the command's own words; their
      // texts with --verbose.
      {{"-v", "--offset", "23", "plan.dxf", "plan.csv"},
       false,
       "",
       0,
       {"kestrum-bill: warning: plan.dxf: kept the text line at offset 23", "Invalid Text\n  Warning ! text verified"}},
      {{"--accept", "NOWHERE", "plan.dxf", "plan.csv"},
       false,
       "",
       1,
       {"kestrum-bill: plan.dxf: no candidate line after a TEXT marker is \"NOWHERE\"; no bill made\n"}},
      {{"--verbose", "--accept", "NOWHERE", "plan.dxf", "plan.csv"},
       false,
       "",
       1,
       {"Search Error\n  Error ! unable to find text string that\n  has been verified by the user\n",
        "kestrum-bill: plan.dxf: no candidate line after a TEXT marker is \"NOWHERE\"; no bill made\n"}},
      {{"plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: standard input is not a terminal, so the text line cannot be asked for; "
        "give --offset N, --accept TEXT or --accept-first\n"}},
      {{"plan.dxf", "plan.csv"},
       true,
       "y\n",
       0,
       {"Verify Text\n  Found DXF text item -\n\n   \"PUMP SET 2 No.\"\n\n"
        "  Is this valid text that was used in the drawing ?\nYes, No or Cancel? [y/n/c] ",
        kStatisticsStart, "kestrum-bill: text line: offset 12; next time use --offset 12\n"}},
      {{"plan.dxf", "plan.csv"},
       true,
       "c\n",
       1,
       {"Verify Text\n", "kestrum-bill: plan.dxf: the question was cancelled; no bill made\n"}},
      {{"--text-length", "5", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: --text-length must be a whole number from 9 to 80: 5\n"
        "Try 'kestrum-bill --help' for more information.\n"}},
      // The system's reason in one line; the boxes' texts with --verbose.
      {{"--offset", "12", "missing.dxf", "plan.csv"},
       false,
       "",
       1,
       {"kestrum-bill: missing.dxf: No such file or directory\n"}},
      {{"--verbose", "--offset", "12", "missing.dxf", "plan.csv"},
       false,
       "",
       1,
       {"File Error\n  Unknown error occurred during file\n  access, may be invalid file type\n",
        "kestrum-bill: missing.dxf: No such file or directory\n"}},
      {{"--offset", "12", "plan.dxf", "/dev/full"},
       false,
       "",
       1,
       {"kestrum-bill: /dev/full: No space left on device\n"}},
      {{"-v", "--offset", "12", "plan.dxf", "/dev/full"},
       false,
       "",
       1,
       {"Error\n  Unknown error occurred while Making the\n  Bill - may be invalid field type\n",
        "kestrum-bill: /dev/full: No space left on device\n"}},
      {{"--offset", "12", "plan.dxf", "nowhere/plan.csv"},
       false,
       "",
       1,
       {"kestrum-bill: nowhere/plan.csv: No such file or directory\n"}},
      {{"--offset", "12", "plan.dxf", "./plan.dxf"},
       false,
       "",
       2,
       {"kestrum-bill: the output ./plan.dxf is the input drawing; name another output file\n"}},
      {{"--ini", "none.ini", "--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: settings file none.ini is missing or empty\n"}},
      {{"--ini", ".", "--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: settings file . cannot be read\n"}},
      // A settings file named but not usable as it is ends the command.
      {{"--ini", "old.ini", "--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: settings file old.ini is of an older version; save it again from Kestrum\n"}},
      {{"--ini", "damaged.ini", "--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: settings file damaged.ini is damaged at line 3\n"}},
      {{"--offset", "12", "/dev/null", "plan.csv"}, false, "", 1, {"kestrum-bill: /dev/null: not a regular file\n"}},
      // The user's bytes in a message reach the terminal in caret form.
      {{"--offset", "12", "a\x1b]0;OWNED\x07\xc2\x9b.dxf", "plan.csv"},
       false,
       "",
       1,
       {"kestrum-bill: a^[]0;OWNED^GM-^[.dxf: No such file or directory\n"}},
      {{"--\x1b[2J", "plan.dxf", "plan.csv"}, false, "", 2, {"kestrum-bill: unknown option --^[[2J\n"}},
      {{"--ini", "\x1b[2J.ini", "--offset", "12", "plan.dxf", "plan.csv"},
       false,
       "",
       2,
       {"kestrum-bill: settings file ^[[2J.ini is missing or empty\n"}},
  };
  // The two unusable settings files are made from a good one, so that each differs from it in a
  // single respect.
  UserSettingsRecord defaults;
  ResetSettings(defaults);
  const std::string good = SettingsFileText(defaults);
  // Everything before the first carriage return, the version on the first line, gives way to an
  // older number; the rest of the file stays as it was.
  WriteFileBytes("old.ini", "95.0" + good.substr(good.find('\r')));
  // The inner find stops at the first line feed and the outer one at the second, so the file ends
  // after two complete lines and the third is the one reported as damaged.
  WriteFileBytes("damaged.ini", good.substr(0, good.find('\n', good.find('\n') + 1) + 1));
  // Kept to show after each row that the input drawing is untouched, which matters most for the
  // row that names it as the output too.
  const std::string drawing = ReadFileBytes("plan.dxf");
  for (const Row& row : rows) {
    // Each row starts without a bill, whatever the row before it left; remove does not mind a file
    // that is not there.
    std::filesystem::remove("plan.csv");
    Outcome outcome = Run(row.args, row.terminal, row.typed);
    // Reads two arguments without a check, so a row needs at least two.
    std::string context = std::string(row.args.front()) + " " + std::string(row.args[1]);
    EXPECT_EQ(outcome.status, row.status) << context << "\n" << outcome.err;
    // The search position moves past each text found, which enforces the order of said. After a
    // miss it stays, so the texts that follow are still looked for and reported on their own.
    std::size_t at = 0;
    for (const std::string& said : row.said) {
      std::size_t found = outcome.err.find(said, at);
      EXPECT_NE(found, std::string::npos) << context << ": no\n" << said << "\nin\n" << outcome.err;
      if (found != std::string::npos) at = found + said.size();
    }
    // With the bill going to a named file, messages and statistics belong on standard error and
    // nothing on standard output.
    EXPECT_EQ(outcome.out, "");
    // Holds for every row, including those whose file names or options carry escape and bell
    // bytes.
    EXPECT_EQ(outcome.err.find_first_of("\x1b\x07\r"), std::string::npos) << context;
    EXPECT_EQ(ReadFileBytes("plan.dxf"), drawing) << context;
  }
  EXPECT_FALSE(std::filesystem::exists("kestrum.ini"));  // never written
}

// A warning line for each item whose bill line may be wrong: the drawing,
// the line taken and its number, control bytes in caret form. The offset to
// use next time only after the question or --accept; --by-code needs none
// and finds the text where the offset did not.
TEST_F(BatchCommandTest, WarningLinesTheOffsetForNextTimeAndTheReadingByCode) {
  // demo and coloured are the same drawing before and after WithColourGroup altered one text, so
  // their bills can be compared below.
  const std::string demo = testing_support::DemoPlan();
  const std::string coloured = testing_support::WithColourGroup(demo, "PUMP ROOM");
  WriteFileBytes("demo.dxf", demo);
  WriteFileBytes("colour.dxf", coloured);
  // Searches backwards from the altered text to its own TEXT marker. The match begins with the
  // line end before the marker, and adding 2 steps over it, so marker points at the T and
  // LineNumberAt counts the right line.
  const std::size_t marker = coloured.rfind("\r\nTEXT\r\n", coloured.find("PUMP ROOM")) + 2;
  // The line reported is the one the offset lands on, R12TextOffset lines after the marker. It
  // holds "200.0" where the text was expected.
  const std::string warning =
      "kestrum-bill: warning: colour.dxf:" +
      std::to_string(testing_support::LineNumberAt(coloured, marker) + testing_support::R12TextOffset) +
      ": text not at the verified line, its bill line may be wrong: \"200.0\"\n";
  const std::string nextTime = "kestrum-bill: text line: offset 12; next time use --offset 12\n";

  Outcome accepted = Run({"--accept", "PUMP HOUSE - GROUND FLOOR PLAN", "colour.dxf", "accepted.csv"});
  EXPECT_EQ(accepted.status, BatchBillFinished) << accepted.err;
  EXPECT_NE(accepted.err.find(warning), std::string::npos) << accepted.err;
  // The warning has to come before the statistics, not merely somewhere in the output.
  EXPECT_LT(accepted.err.find(warning), accepted.err.find(kStatisticsStart)) << accepted.err;
  EXPECT_NE(accepted.err.find(nextTime), std::string::npos) << accepted.err;

  // Giving the offset that --accept found has to lead to the same warning and the same bill, but
  // without the advice, since the user already knows the offset.
  Outcome offset = Run({"--offset", "12", "colour.dxf", "offset.csv"});
  EXPECT_NE(offset.err.find(warning), std::string::npos) << offset.err;
  EXPECT_EQ(offset.err.find("next time"), std::string::npos) << offset.err;
  EXPECT_EQ(ReadFileBytes("offset.csv"), ReadFileBytes("accepted.csv"));

  // Reading by group code does not count lines, so the altered drawing has to give the bill that
  // offset 12 gives for the unaltered one.
  Outcome byCode = Run({"--by-code", "colour.dxf", "bycode.csv"});
  EXPECT_EQ(byCode.status, BatchBillFinished) << byCode.err;
  EXPECT_EQ(byCode.err.find("warning"), std::string::npos) << byCode.err;
  EXPECT_EQ(byCode.err.find("next time"), std::string::npos) << byCode.err;
  // An ASSERT, because the comparison after it means nothing if this reference bill was not made.
  ASSERT_EQ(Run({"--offset", "12", "demo.dxf", "demo.csv"}).status, BatchBillFinished);
  EXPECT_EQ(ReadFileBytes("bycode.csv"), ReadFileBytes("demo.csv"));
  EXPECT_NE(ReadFileBytes("bycode.csv").find("\"PUMP ROOM\""), std::string::npos);

  // Only a comma with digits on both sides is warned of: "1,200" and "1,5" are, while the comma in
  // "SAND, GRAVEL" is followed by a blank and has to pass unmentioned. The third text also carries
  // an escape byte, which the message shows as ^[.
  WriteFileBytes("comma.dxf", R12Drawing({"KERB 1,200 m.", "SAND, GRAVEL", "\x1b[2J 1,5 m."}));
  Outcome comma = Run({"--by-code", "comma.dxf", "comma.csv"});
  EXPECT_EQ(comma.status, BatchBillFinished) << comma.err;
  EXPECT_NE(comma.err.find("kestrum-bill: warning: comma.dxf:44: a comma between digits, its quantity or values "
                           "may be wrong: \"KERB 1,200 m.\"\n"),
            std::string::npos)
      << comma.err;
  EXPECT_NE(comma.err.find("comma.dxf:104: a comma between digits, its quantity or values may be wrong: "
                           "\"^[[2J 1,5 m.\"\n"),
            std::string::npos)
      << comma.err;
  EXPECT_EQ(comma.err.find("SAND"), std::string::npos) << comma.err;
}

// Both options run without an input file and write to standard output, with status 0.
TEST_F(BatchCommandTest, HelpAndVersion) {
  Outcome help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: kestrum-bill [OPTION]... INPUT [OUTPUT]\n")) << help.out;
  // Every flag, and every value of --format and --stats, in the help text
  // and the manual (where a dash is \-).
  const std::vector<std::string_view> flags = BatchFlagNames();
  // The flag names come from the command itself, so a flag added there without a word in the help
  // text and the manual fails here. The option values are listed by hand and need a new entry for
  // each new value.
  std::vector<std::string> named(flags.begin(), flags.end());
  for (const char* value : {"--format=sheet", "--format=xlsx", "--format=bill", "--stats=json", "--stats=text"})
    named.emplace_back(value);
  // Read from the source tree through an absolute path, since the test runs in a temporary
  // directory.
  const std::string manual = ReadFileBytes(std::string(KESTRUM_SOURCE_DIR) + "/man/kestrum-bill.1");
  for (const std::string& flag : named) {
    EXPECT_NE(help.out.find(flag), std::string::npos) << flag;
    std::string roff;
    // Builds the manual's spelling of a flag: --csv becomes \-\-csv.
    for (const char c : flag) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(roff), std::string::npos) << flag;
  }
  EXPECT_EQ(help.err, "");
  Outcome version = Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // Compared whole, so a change of the version number has to be made here as well.
  EXPECT_EQ(version.out, "kestrum-bill 96.8\n");
}

// Settings from kestrum.ini of the current directory (or the file named),
// flags over them, and the same bill as the interactive run.
TEST_F(BatchCommandTest, SettingsFileFlagsAndTheSameBillAsTheDialog) {
  // This record and the next differ from the defaults in different fields, so a bill can show
  // which of the two files was used.
  UserSettingsRecord pravo;
  ResetSettings(pravo);
  pravo.UsePravoFormat = 1;
  pravo.OutputFileType = 1;
  pravo.TextLength = 40;  // the batch command, like the program, starts at 30
  WriteFileBytes("kestrum.ini", SettingsFileText(pravo));
  UserSettingsRecord configured;
  ResetSettings(configured);
  configured.UnitsTable[8] = "mm";
  WriteFileBytes("other.ini", SettingsFileText(configured));

  struct Row {
    std::vector<std::string_view> args;
    UserSettingsRecord expected;
  };
  // Takes the record by value and returns the changed copy, leaving the base record as it was for
  // the other rows.
  auto with = [](UserSettingsRecord s, auto change) {
    change(s);
    return s;
  };
  // The interactive run would take the 40 from the record, so the expected settings need the 30
  // the batch command starts with.
  auto length30 = [](UserSettingsRecord& s) { s.TextLength = 30; };
  // The first row takes the current directory's file as it is, the second overrides three of its
  // fields by flags. In the third the named file replaces it altogether, which is why that
  // expectation starts from configured and not from pravo.
  const std::vector<Row> rows = {
      {{"--offset", "12", "plan.dxf", "plan.csv"}, with(pravo, length30)},
      {{"--no-pravo", "--csv", "--text-length", "12", "--offset", "12", "plan.dxf", "plan.csv"},
       with(pravo,
            [](UserSettingsRecord& s) {
              s.UsePravoFormat = 0;
              s.OutputFileType = 0;
              s.TextLength = 12;
            })},
      {{"--ini", "other.ini", "--remove", "--offset", "12", "plan.dxf", "plan.csv"},
       with(configured, [](UserSettingsRecord& s) { s.RemoveValuesAndUnits = 1; })},
  };
  for (const Row& row : rows) {
    Outcome outcome = Run(row.args);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The expected bill is made anew in the same directory from the same plan.dxf, so the
    // comparison covers the whole file and not selected fields.
    EXPECT_EQ(ReadFileBytes("plan.csv"), InteractiveBill(row.expected)) << row.args[0];
  }
  EXPECT_EQ(ReadFileBytes("kestrum.ini"), SettingsFileText(pravo));
}

// The settings come from --ini FILE, else kestrum.ini here, else the one in
// the user's config folder; none of them is written.
TEST_F(BatchCommandTest, SettingsFileIsTheNamedOneThenTheCurrentDirectorysThenTheConfigFolders) {
  // Starts each record from ResetSettings, so the three below differ from the defaults in one
  // field each and from one another in two.
  auto settingsWith = [](auto change) {
    UserSettingsRecord s;
    ResetSettings(s);
    change(s);
    return s;
  };
  const UserSettingsRecord inConfig = settingsWith([](UserSettingsRecord& s) { s.OutputFileType = 1; });
  const UserSettingsRecord here = settingsWith([](UserSettingsRecord& s) { s.UsePravoFormat = 1; });
  const UserSettingsRecord named = settingsWith([](UserSettingsRecord& s) { s.UnitsTable[8] = "mm"; });
  // The folder has to exist before the settings file can be written into it.
  std::filesystem::create_directories(config.path() / "kestrum");
  WriteFileBytes(config.SettingsPath(), SettingsFileText(inConfig));
  WriteFileBytes("named.ini", SettingsFileText(named));
  const std::vector<std::string_view> plain = {"--offset", "12", "plan.dxf", "plan.csv"};
  const std::vector<std::string_view> withIni = {"--ini", "named.ini", "--offset", "12", "plan.dxf", "plan.csv"};
  // The order of the rows matters: the settings file of the current directory, once written, is
  // not removed, so the rows that need it absent come first. The references point at the locals
  // above, which outlive the loop.
  const struct {
    const char* what;
    bool fileHere;
    const std::vector<std::string_view>& args;
    const UserSettingsRecord& expected;
  } rows[] = {
      {"config folder", false, plain, inConfig},
      {"named over config folder", false, withIni, named},
      {"current directory over config folder", true, plain, here},
      {"named over current directory", true, withIni, named},
  };
  for (const auto& row : rows) {
    if (row.fileHere) WriteFileBytes("kestrum.ini", SettingsFileText(here));
    const Outcome outcome = Run(row.args);
    ASSERT_EQ(outcome.status, 0) << row.what << "\n" << outcome.err;
    EXPECT_EQ(ReadFileBytes("plan.csv"), InteractiveBill(row.expected)) << row.what;
  }
  // Both files still hold what the test wrote, so the command only read them.
  EXPECT_EQ(ReadFileBytes(config.SettingsPath()), SettingsFileText(inConfig));
  EXPECT_EQ(ReadFileBytes("kestrum.ini"), SettingsFileText(here));
}

// Value fields without removal: the question becomes a message, the run
// goes on, and --strict makes it status 4; the item limit is status 3.
TEST_F(BatchCommandTest, WarningsThatDoNotStopTheCommand) {
  UserSettingsRecord values;
  ResetSettings(values);
  // This one field is what brings on the warning about values; with --remove on the command line
  // the cause is gone and even --strict ends with 0.
  values.FieldBlank[4] = 0;
  WriteFileBytes("kestrum.ini", SettingsFileText(values));
  Outcome warned = Run({"--accept-first", "plan.dxf", "plan.csv"});
  EXPECT_EQ(warned.status, 0);
  // starts_with also proves that nothing is said before the warning and that the statistics follow
  // directly after it.
  EXPECT_TRUE(
      warned.err.starts_with("kestrum-bill: warning: plan.dxf: values are taken from the texts while they are "
                             "not removed from them, so the results may be unexpected; went on\n"
                             "Statistics\n"))
      << warned.err;
  EXPECT_EQ(Run({"--strict", "--accept-first", "plan.dxf", "plan.csv"}).status, 4);
  EXPECT_EQ(Run({"--strict", "--accept-first", "--remove", "plan.dxf", "plan.csv"}).status, 0);

  // A text item over the line bound: a warning line after the statistics,
  // also with --quiet.
  // (The description off, so that the cut item is one record.)
  UserSettingsRecord noDescription;
  noDescription.FieldActive[1] = 0;
  WriteFileBytes("long.ini", SettingsFileText(noDescription));
  // The shift gives 1,048,576 letters, exactly 1 MiB, so the quantity and unit behind them lie
  // past the bound and are lost in the cut.
  WriteFileBytes("long.dxf", R12Drawing({"WALLS", std::string(std::size_t{1} << 20U, 'L') + " 5 m."}));
  Outcome cut = Run({"--ini", "long.ini", "--offset", "12", "--quiet", "long.dxf", "long.csv"});
  EXPECT_EQ(cut.status, 0);
  // Compared whole: --quiet has to silence the statistics and still let this warning through.
  EXPECT_EQ(cut.err,
            "kestrum-bill: warning: 1 text item was longer than 1 MiB and was cut; a quantity "
            "or unit after the cut is missing from the bill\n");
  EXPECT_EQ(Run({"--ini", "long.ini", "--offset", "12", "--strict", "long.dxf", "long.csv"}).status, 4);

  // The item limit: the bill up to it is kept, and the status says it is cut short.
  WriteFileBytes("big.dxf", R12Drawing(std::vector<std::string>(15600, "AAAAAAA BBBBBBB")));
  WriteFileBytes("other.ini", SettingsFileText(UserSettingsRecord{}));
  // At text length 9 each text of 15 characters takes two records, so 15600 texts would make
  // 31200. After 15500 texts the count is 31000, which does not yet exceed the limit; the next
  // text brings it to 31002, and there the reading stops.
  Outcome limited = Run({"--ini", "other.ini", "--text-length", "9", "--offset", "12", "big.dxf", "big.csv"});
  EXPECT_EQ(limited.status, 3);
  EXPECT_NE(limited.err.find("Items formatted to Text Length : 31002\n"
                             "kestrum-bill: big.csv: the bill reached the limit of 31000 item records; "
                             "the rest of the drawing was not read\n"),
            std::string::npos)
      << limited.err;
  const std::string bill = ReadFileBytes("big.csv");
  // One heading line and one line for each record, so the bill was written up to the limit and
  // agrees with the statistics.
  EXPECT_EQ(std::count(bill.begin(), bill.end(), '\n'), 1 + 31002);
}

// The built program: exit statuses as a script sees them.
TEST(BatchProgram, ExitStatusOfTheBuiltBinary) {
  // The build may leave this program out, in which case the test is skipped and not failed.
  const std::string program = std::string(KESTRUM_BINARY_DIR) + "/src/bill/kestrum-bill";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << program << " not built";
  testing_support::ScopedTempDir dir;
  WriteFileBytes(dir / "plan.dxf", R12Drawing({"PUMP SET 2 No."}));
  auto status = [&](const std::string& args) {
    // Standard input is /dev/null, not a terminal, so a question cannot be asked. The arguments
    // reach a shell unquoted, so the paths given must hold no blanks.
    std::string command = program + " " + args + " </dev/null >/dev/null 2>&1";
    int raw = std::system(command.c_str());
    // system returns a wait status, not the exit status itself, so it has to be unpacked; -1
    // stands for a program that did not exit normally and matches none of the expected values.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  };
  EXPECT_EQ(status("--offset 12 " + (dir / "plan.dxf") + " " + (dir / "plan.csv")), 0);
  // The first ten bytes are the quoted name and its comma: seven letters, two quotes and the
  // comma.
  EXPECT_EQ(ReadFileBytes(dir / "plan.csv").substr(0, 10), "\"Kestrum\",");
  // Without an offset or an accepted text the command would have to ask, and it has no terminal to
  // ask on: status 2, as for a wrong command line.
  EXPECT_EQ(status(dir / "plan.dxf" + " " + (dir / "plan.csv")), 2);
  EXPECT_EQ(status("--offset 12 " + (dir / "none.dxf") + " " + (dir / "plan.csv")), 1);
  EXPECT_EQ(status("--version"), 0);
}

// The built program started without a shell, its standard error in a file;
// waits are bounded, so a command that hangs fails the test instead of
// holding it up.
class StartedBatchProgram {
 public:
  // Builds the argument strings before the fork. The child then sets up its streams and becomes
  // the program, while the parent returns at once with the child's process id.
  StartedBatchProgram(const std::vector<std::string>& args, const std::string& errorFile) {
    std::vector<std::string> argv = {std::string(KESTRUM_BINARY_DIR) + "/src/bill/kestrum-bill"};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_ = fork();
    // The parent leaves here, and so does a failed fork, with pid_ at -1; only the child goes on.
    if (pid_ != 0) return;
    const int null = open("/dev/null", O_RDONLY);
    // O_TRUNC empties the file at each start, so several programs run one after another can share
    // one error file without mixing their messages.
    const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(null, STDIN_FILENO);
    dup2(err, STDERR_FILENO);
    // execv takes an array of char pointers closed by a null pointer. The strings in argv own the
    // bytes, so the pointers stay valid up to the call.
    std::vector<char*> pointers;
    for (const std::string& arg : argv) pointers.push_back(const_cast<char*>(arg.c_str()));
    pointers.push_back(nullptr);
    execv(pointers[0], pointers.data());
    // Reached only when execv fails. _exit ends the child without running the test program's exit
    // handlers or flushing its buffers a second time; 127 is the shell's status for a command not
    // found.
    _exit(127);
  }
  ~StartedBatchProgram() {
    // The test for a positive id matters because kill with -1 would signal every process the user
    // may signal. A program already waited for is left alone, since its id may by then belong to
    // another process.
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      // Collects the killed child, which would otherwise remain as a zombie until the test program
      // ends.
      waitpid(pid_, nullptr, 0);
    }
  }
  // Two objects for one process would both try to kill and collect it.
  StartedBatchProgram(const StartedBatchProgram&) = delete;
  StartedBatchProgram& operator=(const StartedBatchProgram&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit status; -1 when it has not ended in time (it is then killed),
  // 128 + the signal when a signal ended it.
  int Wait(std::chrono::seconds limit = std::chrono::seconds(10)) {
    // The steady clock does not jump when the system time is set, so the limit holds.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs, which turns the wait into a poll
    // every 10 milliseconds that the deadline can end.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      // ended_ stays false here, which is what makes the destructor kill the program.
      if (std::chrono::steady_clock::now() > deadline) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended_ = true;
    // A program ended by SIGKILL, signal 9, gives 137, the number a shell would report.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool ended_ = false;
};

// Polls condition until it holds. The condition is tested before the deadline, so one that already
// holds returns true without a sleep; false means the limit passed first.
template <class Condition>
bool WaitUntil(Condition condition, std::chrono::seconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

class BatchProgramWaits : public ::testing::Test {
 protected:
  // A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests can rely on
  // both the program and the FIFO.
  void SetUp() override {
    if (!std::filesystem::exists(std::string(KESTRUM_BINARY_DIR) + "/src/bill/kestrum-bill"))
      GTEST_SKIP() << "kestrum-bill not built";
    ASSERT_EQ(mkfifo(fifo_.c_str(), 0600), 0);
  }
  // The two paths below are built from dir_ when the fixture is constructed, so it has to stay
  // declared before them.
  testing_support::ScopedTempDir dir_;
  const std::string fifo_ = dir_ / "bill.fifo";
  const std::string errors_ = dir_ / "errors.txt";
};

// Settings that are not a regular file are refused at once: a device that
// never ends, or a FIFO that no one writes, would be read for ever.
TEST_F(BatchProgramWaits, SettingsFileThatIsNotARegularFile) {
  WriteFileBytes(dir_ / "plan.dxf", R12Drawing({"PUMP SET 2 No."}));
  // Two devices that give bytes without end, and the fixture's FIFO, which has no writer in this
  // test.
  for (const std::string& ini : {std::string("/dev/zero"), std::string("/dev/urandom"), fifo_}) {
    StartedBatchProgram program({"--ini", ini, "--offset", "12", dir_ / "plan.dxf", dir_ / "plan.csv"}, errors_);
    // A program still reading after ten seconds gives -1 here, so a hang shows up as a wrong
    // status.
    EXPECT_EQ(program.Wait(), 2) << ini;
    EXPECT_NE(ReadFileBytes(errors_).find("settings file " + ini), std::string::npos) << ReadFileBytes(errors_);
    // The refusal has to come before any output is created.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "plan.csv")) << ini;
  }
}

// A FIFO as the output: without a reader the open fails at once; with a
// reader that takes nothing the run waits for it, and Ctrl-C, SIGTERM or
// SIGHUP stop the run there as a stop request does (status 3).
TEST_F(BatchProgramWaits, OutputFifoWithoutAReaderAndStopSignalsWhileWaiting) {
  WriteFileBytes(dir_ / "plan.dxf", R12Drawing({"PUMP SET 2 No."}));
  {
    // No one has the FIFO open for reading, and an open for writing that does not wait then fails
    // with "No such device or address".
    StartedBatchProgram program({"--offset", "12", dir_ / "plan.dxf", fifo_}, errors_);
    EXPECT_EQ(program.Wait(), 1);
    EXPECT_EQ(ReadFileBytes(errors_), "kestrum-bill: " + fifo_ + ": No such device or address (nothing reads it)\n");
  }

  // Far more bill than the FIFO and the bill's own buffer hold.
  WriteFileBytes(dir_ / "big.dxf", R12Drawing(std::vector<std::string>(6000, "PIPE 25mm 12 m. STEEL GRADE 4")));
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    // Opened before the program starts, so that the program finds a reader. Without O_NONBLOCK
    // this open would itself wait for a writer that does not exist yet.
    const int reader = open(fifo_.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    StartedBatchProgram program({"--offset", "12", dir_ / "big.dxf", fifo_}, errors_);
    // The capacity is asked of the system and not assumed, as it can differ between machines.
    const int capacity = fcntl(reader, F_GETPIPE_SZ);
    // FIONREAD tells how many bytes lie unread in the FIFO. Nothing is taken out, so once they
    // reach the capacity the next write has to wait. Only then is the signal sent, which makes it
    // arrive during the wait and not before it.
    const bool full = WaitUntil([&] {
      int queued = 0;
      return ioctl(reader, FIONREAD, &queued) == 0 && queued >= capacity;
    });
    EXPECT_TRUE(full) << ReadFileBytes(errors_);
    // An ASSERT, since without the signal the Wait below would only run into its limit.
    ASSERT_EQ(kill(program.Pid(), signal), 0);
    EXPECT_EQ(program.Wait(), 3);
    const std::string said = ReadFileBytes(errors_);
    EXPECT_TRUE(said.ends_with("kestrum-bill: " + fifo_ + ": stopped; the bill left behind is incomplete\n")) << said;
    // The program has ended, so this closes the last open end. The unread bytes are dropped with
    // it, and the next signal starts with an empty FIFO.
    close(reader);
  }
}

// A drawing that is a FIFO nobody writes: a stop signal ends the wait for
// its writer, in the single form and in a worker of -j, as a stop (status 3).
TEST_F(BatchProgramWaits, StopSignalWhileADrawingFifoWaitsForItsWriter) {
  WriteFileBytes(dir_ / "plan.dxf", R12Drawing({"PUMP SET 2 No."}));
  // The second command writes its bills into this folder, one for each drawing, named after the
  // drawing.
  std::filesystem::create_directory(dir_ / "out");
  const std::vector<std::vector<std::string>> commands = {
      {"--offset", "12", fifo_, dir_ / "fifo.csv"},
      {"--offset", "12", "-j", "2", "--output-dir", dir_ / "out", dir_ / "plan.dxf", fifo_},
  };
  for (const auto& args : commands) {
    // Tells the two commands apart by length: the single form has four arguments, the form with
    // workers eight.
    const bool workers = args.size() > 4;
    SCOPED_TRACE(workers ? "-j 2 --output-dir" : "one bill");
    StartedBatchProgram program(args, errors_);
    // Waiting for the writer once it holds the FIFO open; the other
    // drawing's bill is made meanwhile.
    const auto fifoOpen = [&] {
      // Looks through the program's open descriptors for a link to the FIFO. An open that blocks
      // would show no descriptor before a writer came, so this relies on the program holding the
      // FIFO open while it waits. The error codes make a missing folder or link count as not open
      // instead of throwing.
      std::error_code ignored;
      const std::filesystem::path fds = "/proc/" + std::to_string(program.Pid()) + "/fd";
      for (const auto& fd : std::filesystem::directory_iterator(fds, ignored)) {
        if (std::filesystem::read_symlink(fd.path(), ignored) == fifo_) return true;
      }
      return false;
    };
    EXPECT_TRUE(WaitUntil(fifoOpen));
    if (workers) {
      // Sending the signal before this bill exists could stop the other worker as well, and the
      // test is about a stop that finds only the FIFO unfinished.
      EXPECT_TRUE(WaitUntil([&] { return std::filesystem::exists(dir_ / "out/plan.csv"); }));
    }
    ASSERT_EQ(kill(program.Pid(), SIGINT), 0);
    // Five seconds are enough to tell a stop from a wait that goes on; a program still waiting
    // gives -1.
    EXPECT_EQ(program.Wait(std::chrono::seconds(5)), 3);
    const std::string said = ReadFileBytes(errors_);
    EXPECT_TRUE(said.ends_with("kestrum-bill: " + fifo_ + ": stopped; no bill made\n")) << said;
  }
  // A drawing that was not read must leave no bill behind. In the output folder the bill of
  // bill.fifo would be called bill.csv, as that of plan.dxf is plan.csv.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "fifo.csv"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "out/bill.csv"));
}

}  // namespace

namespace {

std::string DrawingOfTheReadingByCode(const std::string& name) {
  return ReadFileBytes(std::string(KESTRUM_SOURCE_DIR) + "/tests/bill/drawings/" + name);
}

// The description column of a fixed-column bill, one entry per item record.
std::vector<std::string> Descriptions(const std::string& bill) {
  // Each line starts with one blank, so the search for the gap and the description both begin at
  // position 1. In " CABLE" followed by blanks the gap is at 6 and five characters are taken. The
  // heading line counts as an entry too, which is why the lists expected below begin with
  // "Kestrum".
  std::vector<std::string> found;
  std::size_t start = 0;
  while (start < bill.size()) {
    std::size_t end = bill.find('\n', start);
    if (end == std::string::npos) end = bill.size();
    std::string line = bill.substr(start, end - start);
    // The bill's lines end in a carriage return and a line feed; the search above removed only the
    // second.
    if (line.ends_with('\r')) line.pop_back();
    // The quantity column starts after two blanks at least.
    const std::size_t gap = line.find("   ", 1);
    // A line without a gap gives everything after its first blank.
    found.push_back(line.substr(1, gap == std::string::npos ? std::string::npos : gap - 1));
    start = end + 1;
  }
  return found;
}

// Bills drawing with args: the bill, and standard error.
struct BillOutcome {
  int status;
  std::string bill;
  std::string err;
};

// Adds the reading of the finished bill to the base fixture. The output name is appended last, so
// the arguments passed in have to end with the drawing.
class CodedReadingTest : public BatchCommandTest {
 protected:
  BillOutcome Bill(std::vector<std::string_view> args) {
    args.push_back("bill.csv");
    const Outcome run = Run(args);
    return {run.status, ReadFileBytes("bill.csv"), run.err};
  }
};

// Compares whole descriptions, so a text that merely contains the one sought is not counted.
std::size_t Count(const std::vector<std::string>& descriptions, const std::string& description) {
  return static_cast<std::size_t>(std::count(descriptions.begin(), descriptions.end(), description));
}

}  // namespace

// Drawings of today, written by ezdxf (tests/bill/drawings/make_drawings.py):
// each text the user sees once per occurrence, decoded, in the bill.
TEST_F(CodedReadingTest, ModernDrawingsBillEveryTextOncePerOccurrence) {
  // The two files carry the same content in different releases of the format, so with the same
  // flags their bills have to be equal byte for byte; the checks after that need only one of them.
  WriteFileBytes("r2000.dxf", DrawingOfTheReadingByCode("modern_r2000.dxf"));
  WriteFileBytes("r2018.dxf", DrawingOfTheReadingByCode("modern_r2018.dxf"));
  const BillOutcome r2000 = Bill({"-q", "--ascii", "--by-code", "--mtext", "--attribs", "--inserts", "r2000.dxf"});
  const BillOutcome r2018 = Bill({"-q", "--ascii", "--by-code", "--mtext", "--attribs", "--inserts", "r2018.dxf"});
  ASSERT_EQ(r2018.status, BatchBillFinished) << r2018.err;
  EXPECT_EQ(r2018.err, "");
  EXPECT_EQ(r2000.bill, r2018.bill);
  const std::vector<std::string> all = Descriptions(r2018.bill);
  for (const char* once :
       {"PIPE \u00D825 12 m.", "BEND 90\u00B0 4 No.", "EMPTY \u2205 SET 1 No.", "SWITCH DOUBLE POLE 2 No.",
        "BOLT 1/2 INCH 8 No.", "\u00D850 FLANGE 2 No.", "GATE VALVE 3 No.", "CEILING ROSE 1 No."}) {
    // Exactly one: 0 would mean a text missed or decoded wrongly, 2 a text read both in its block
    // and at its insertion.
    EXPECT_EQ(Count(all, once), 1U) << once << "\n" << r2018.bill;
  }
  // Once through the fitting, 2 x 3 times through the insertion with rows
  // and columns.
  EXPECT_EQ(Count(all, "LAMP 60W 1 No."), 7U) << r2018.bill;
  // An MTEXT longer than a chunk: its quantity and unit at the end are read.
  EXPECT_NE(r2018.bill.find(" CABLE                            30         m."), std::string::npos) << r2018.bill;

  // Without the new flags: TEXT of ENTITIES only.
  const std::vector<std::string> plain = Descriptions(Bill({"-q", "--ascii", "--by-code", "r2018.dxf"}).bill);
  // The whole list is compared, heading included, so a text from an MTEXT, an attribute or a block
  // would show up as an extra entry.
  EXPECT_EQ(plain, (std::vector<std::string>{"Kestrum", "PIPE \u00D825 12 m.", "BEND 90\u00B0 4 No.",
                                             "EMPTY \u2205 SET 1 No."}));

  // A block's entity on layer 0 takes the layer of its insertion.
  const std::vector<std::string> elec =
      Descriptions(Bill({"-q", "--ascii", "--by-code", "--mtext", "--inserts", "--layer", "E*", "r2018.dxf"}).bill);
  // All seven lamps pass the mask E* although their own layer is 0, while the pipe and the flange
  // have to be filtered out.
  EXPECT_EQ(Count(elec, "LAMP 60W 1 No."), 7U);
  EXPECT_EQ(Count(elec, "SWITCH DOUBLE POLE 2 No."), 1U);
  EXPECT_EQ(Count(elec, "PIPE \u00D825 12 m."), 0U);
  EXPECT_EQ(Count(elec, "\u00D850 FLANGE 2 No."), 0U);
  const std::vector<std::string> plumbing = Descriptions(
      Bill({"-q", "--ascii", "--by-code", "--inserts", "--attribs=QTY,DESC", "--layer=plumb", "r2018.dxf"}).bill);
  // The tags named in --attribs also set their order: QTY,DESC gives "3 No. GATE VALVE", where the
  // plain flag above gave "GATE VALVE 3 No.".
  EXPECT_EQ(plumbing, (std::vector<std::string>{"Kestrum", "PIPE \u00D825 12 m.", "BEND 90\u00B0 4 No.",
                                                "\u00D850 FLANGE 2 No.", "3 No. GATE VALVE"}));
}

// Releases before AC1021 in the code page their header names.
TEST_F(CodedReadingTest, CodePagesOfOlderReleasesBecomeUtf8) {
  // Two drawings whose strings are in different code pages, one with single bytes and one with
  // characters of two bytes.
  WriteFileBytes("cyrillic.dxf", DrawingOfTheReadingByCode("r12_cp1251.dxf"));
  WriteFileBytes("japanese.dxf", DrawingOfTheReadingByCode("r12_cp932.dxf"));
  const BillOutcome cyrillic = Bill({"-q", "--ascii", "--by-code", "cyrillic.dxf"});
  EXPECT_EQ(cyrillic.err, "");
  // The bill is UTF-8, whatever the drawing's own encoding was.
  EXPECT_EQ(Descriptions(cyrillic.bill),
            (std::vector<std::string>{"Kestrum", "\u0422\u0420\u0423\u0411\u0410 2 \u0448\u0442.",
                                      "\u041A\u0420\u0410\u041D \u00D815 3 \u0448\u0442."}));
  // The fuller reading decodes alike.
  EXPECT_EQ(Bill({"-q", "--ascii", "--by-code", "--layer", "*", "cyrillic.dxf"}).bill, cyrillic.bill);
  const BillOutcome japanese = Bill({"-q", "--ascii", "--by-code", "japanese.dxf"});
  // Wide characters take two columns each: the quantity column stays where it is.
  EXPECT_EQ(japanese.bill.substr(japanese.bill.find('\n') + 1),
            " \u30D0\u30EB\u30D6 2 \u500B                      0                     \r\n");

  // A name that is no code page: Windows-1252, and a warning.
  std::string unknown = DrawingOfTheReadingByCode("r12_cp1251.dxf");
  // Both names have nine characters, so only the name changes and every line keeps its place; the
  // strings remain in the Cyrillic code page.
  unknown.replace(unknown.find("ANSI_1251"), 9, "ANSI_9999");
  WriteFileBytes("unknown.dxf", unknown);
  const BillOutcome fallback = Bill({"-q", "--ascii", "--by-code", "unknown.dxf"});
  EXPECT_NE(fallback.err.find("kestrum-bill: warning: unknown.dxf:12: a code page not known here, the strings are "
                              "read as ANSI_1252: \"ANSI_9999\"\n"),
            std::string::npos)
      << fallback.err;
  // The bytes D2 D0 D3 C1 C0, a Cyrillic word in the right code page, appear here as the accented
  // Latin letters that Windows-1252 gives them. The text is wrong but still billed, which is what
  // the warning announces.
  EXPECT_NE(fallback.bill.find(" \u00D2\u00D0\u00D3\u00C1\u00C0 2 \u00F8\u00F2."), std::string::npos) << fallback.bill;
}

// Damaged drawings: each fault warned with its line, the rest billed.
TEST_F(CodedReadingTest, DamagedTextsAndBlocksAreWarnedOfWithTheirLines) {
  // The drawing is written out pair by pair, a group code and its value, with running counts at
  // the right. The warnings name lines of this file, so a line added or removed here shifts the
  // numbers expected below.
  std::string drawing;
  for (std::string_view line : {"  0", "SECTION", "  2", "BLOCKS",  // 1-4
                                "  0", "BLOCK",   "  2", "LOOP",       "  0", "TEXT",
                                "  8", "0",       "  1", "RING 1 No.",                   // 5-14
                                "  0", "INSERT",  "  2", "OTHER",      "  0", "ENDBLK",  // 15-20
                                "  0", "BLOCK",   "  2", "OTHER",      "  0", "INSERT",
                                "  2", "loop",    "  0", "ENDBLK",                                 // 21-30
                                "  0", "ENDSEC",  "  0", "SECTION",    "  2", "ENTITIES",          // 31-36
                                "  0", "INSERT",  "  8", "0",          "  2", "NOPE",              // 37-42
                                "  0", "INSERT",  "  8", "0",          "  2", "LOOP",              // 43-48
                                "  0", "MTEXT",   "  8", "0",          "  1", "{\\H2;OPEN 2 No.",  // 49-54
                                "  0", "TEXT",    "  8", "0",          "  1", "\\U+XYZW 3 No.",    // 55-60
                                "  0", "ENDSEC",  "  0", "EOF"})
    testing_support::AddLine(drawing, line);
  WriteFileBytes("damaged.dxf", drawing);
  // LOOP inserts OTHER, and OTHER inserts "loop", so the two call each other without end, and the
  // lower-case name has to find the same block.
  const BillOutcome run = Bill({"-q", "--ascii", "--by-code", "--mtext", "--inserts", "damaged.dxf"});
  EXPECT_EQ(run.status, BatchBillFinished) << run.err;
  // The warnings follow the reading of ENTITIES and not the file's order: the unknown block comes
  // first, and the loop second, although the INSERT it names stands earlier, among the blocks. The
  // comparison is of the whole text, so the loop is reported once and not at every turn.
  EXPECT_EQ(run.err,
            "kestrum-bill: warning: damaged.dxf:38: an INSERT of a block that the drawing does not define: \"NOPE\"\n"
            "kestrum-bill: warning: damaged.dxf:26: blocks nested deeper than 16, a block that inserts itself; read "
            "no deeper: \"LOOP\"\n"
            "kestrum-bill: warning: damaged.dxf:54: an MTEXT { without its }, the formatting is removed to the end: "
            "\"{\\H2;OPEN 2 No.\"\n"
            "kestrum-bill: warning: damaged.dxf:60: a character code that names no character, kept as written: "
            "\"\\U+XYZW 3 No.\"\n");
  const std::vector<std::string> items = Descriptions(run.bill);
  // Sixteen levels are read, and LOOP and OTHER take turns in them. Only LOOP holds a text, so
  // half of the levels, 8, give one.
  EXPECT_EQ(Count(items, "RING 1 No."), 8U);  // LOOP at depths 1, 3 ... 15
  EXPECT_EQ(Count(items, "OPEN 2 No."), 1U);
  // The faulty code is billed as it stands, backslash included, and the text around it is not
  // lost.
  EXPECT_EQ(Count(items, "\\U+XYZW 3 No."), 1U);
  // The bill was finished, but with --strict any of these warnings turns the status into 4.
  EXPECT_EQ(Run({"--strict", "-q", "--by-code", "--mtext", "--inserts", "damaged.dxf", "out.csv"}).status, 4);
}

// Blocks that insert the next ten times over, twelve deep: 10^11 lamps, of
// which a bill can hold 31000. Read in part, warned of, and quickly.
TEST_F(CodedReadingTest, AnInsertOfMoreTextsThanABillHoldsIsReadInPart) {
  // Built in code because only the nesting matters: twelve small blocks are enough to stand for
  // more texts than could be read one by one.
  std::string drawing;
  auto add = [&](std::initializer_list<std::string_view> lines) {
    for (std::string_view line : lines) testing_support::AddLine(drawing, line);
  };
  add({"  0", "SECTION", "  2", "BLOCKS"});
  for (int level = 1; level <= 12; ++level) {
    const std::string name = "B" + std::to_string(level);
    add({"  0", "BLOCK", "  2", name});
    // Only the innermost block holds a text. The eleven above it hold ten INSERTs each, which
    // multiplies to 10^11.
    if (level == 12) add({"  0", "TEXT", "  8", "0", "  1", "LAMP 1 No."});
    const std::string next = "B" + std::to_string(level + 1);
    // The second condition stops the last block from inserting B13, which is not defined and would
    // bring a warning of its own.
    for (int copy = 0; copy < 10 && level < 12; ++copy) add({"  0", "INSERT", "  2", next});
    add({"  0", "ENDBLK"});
  }
  add({"  0", "ENDSEC", "  0", "SECTION", "  2", "ENTITIES", "  0", "INSERT", "  2", "B1", "  0", "ENDSEC", "  0",
       "EOF"});
  WriteFileBytes("many.dxf", drawing);
  const BillOutcome run = Bill({"-q", "--ascii", "--by-code", "--inserts", "many.dxf"});
  EXPECT_EQ(run.status, BatchBillCutShort) << run.err;
  // The last INSERT in the file is the one in ENTITIES. The warning has to name that one, which
  // the user can find in the drawing, and not one of the nested ones.
  const std::int64_t insertLine = testing_support::LineNumberAt(drawing, drawing.rfind("INSERT"));
  EXPECT_NE(run.err.find("kestrum-bill: warning: many.dxf:" + std::to_string(insertLine) +
                         ": an INSERT whose nested blocks hold more texts than a bill can; read in part: \"B1\"\n"),
            std::string::npos)
      << run.err;
  // One record for each text here, so the reading stops with the first record past the limit.
  EXPECT_EQ(Count(Descriptions(run.bill), "LAMP 1 No."), std::size_t{ItemLimit} + 1);
}

// An MTEXT is held to the line bound as a whole, however many its chunks.
TEST_F(CodedReadingTest, AnMtextOverTheLineBoundIsCutAndSaysSo) {
  std::string drawing;
  // 614,400 letters in a chunk: one alone is under the bound of 1,048,576 bytes, two together are
  // over it, so a bound applied to each chunk separately would let this text through.
  const std::string chunk(600U << 10U, 'M');
  // Group 3 carries the leading chunks and group 1 the last. c_str keeps all entries of the list
  // the same type, without which the loop would not compile.
  for (std::string_view line : {"  0", "SECTION", "  2", "ENTITIES", "  0", "MTEXT", "  8", "0", "  3", chunk.c_str(),
                                "  3", chunk.c_str(), "  1", " 5 m.", "  0", "ENDSEC", "  0", "EOF"})
    testing_support::AddLine(drawing, line);
  WriteFileBytes("long.dxf", drawing);
  UserSettingsRecord noDescription;  // one record for the item
  noDescription.FieldActive[1] = 0;
  WriteFileBytes("long.ini", SettingsFileText(noDescription));
  const BillOutcome run = Bill({"-q", "--ini", "long.ini", "--by-code", "--mtext", "long.dxf"});
  EXPECT_EQ(run.status, BatchBillFinished) << run.err;
  // The count is of texts and not of chunks: one MTEXT, one item reported as cut.
  EXPECT_NE(run.err.find("1 text item was longer than 1 MiB and was cut"), std::string::npos) << run.err;
}
