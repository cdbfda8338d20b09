// kestrum-bill as a script runs it: command lines run by the shell against
// the built program, with their exit statuses, standard output and error,
// and the files they leave.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bill/test_drawing.h"
#include "support/scoped_temp_dir.h"

namespace {

using testing_support::R12Drawing;
using testing_support::ReadFileBytes;
using testing_support::WriteFileBytes;
namespace fs = std::filesystem;

// Sh fills all three, the two strings byte for byte, so a check can compare line ends and bytes
// that are not UTF-8.
struct Outcome {
  // An exit status lies in 0 to 255, so -1 cannot be taken for one; it also stands when the shell
  // did not end by exiting.
  int status = -1;
  std::string out;
  std::string err;
};

// GoogleTest builds a new fixture for each TEST_F, so tests share no folder. Within one test the
// folder lasts from one Sh call to the next, and what a command leaves is there for the command
// after it.
class BatchProgramTest : public ::testing::Test {
 public:
  // The skip and the ASSERT below both end SetUp early, and GoogleTest then does not run the test
  // body. A body may therefore count on the program, the drawings and ref.csv being there.
  void SetUp() override {
    if (!fs::exists(program_)) GTEST_SKIP() << program_ << " not built";
    // Two texts end in a quantity and a unit, which the sheet forms split off (2 and No., 12.5 and
    // m.), while WALLS has neither and must come out with empty cells.
    WriteFileBytes(dir / "plan.dxf", R12Drawing({"PUMP SET 2 No.", "PIPE 25mm 12.5 m.", "WALLS"}));
    // The byte D6 is a capital O with diaeresis in a single-byte code page; the sheets must give
    // it as the UTF-8 bytes C3 96. The upper-case extension is there too: the bill made from it in
    // an output folder is B.CSV, not B.csv.
    WriteFileBytes(dir / "B.DXF", R12Drawing({"VALVE 3 No.", "FLIESEN GR\xd6SSE 4 m2"}));
    // Gives exactly one misplaced text at offset 12, which the row on warning counts relies on.
    WriteFileBytes(dir / "colour.dxf", testing_support::WithColourGroup(testing_support::DemoPlan(), "PUMP ROOM"));
    // The comma inside 1,200 is what the statistics count as one split number.
    WriteFileBytes(dir / "comma.dxf", R12Drawing({"KERB 1,200 m.", "PIPE 2 m."}));
    // Holds both characters that CSV must quote, a comma and double quotes, within one text.
    WriteFileBytes(dir / "kerb.dxf", R12Drawing({"KERB, \"PRECAST\" 4 m.", "WALLS"}));
    // Sh makes this folder TMPDIR, apart from the bills, so that a temporary file left behind
    // shows up as an entry here.
    fs::create_directory(dir / "spool");
    // The bill of the plain form, against which the others are compared.
    ASSERT_EQ(Sh("$B -q --offset 12 plan.dxf ref.csv").status, 0);
  }

  // Runs command with sh in the test's folder, $B naming the program and
  // $TMPDIR a folder of its own.
  Outcome Sh(const std::string& command) {
    // The command goes into a file and not onto the command line of std::system, so its own
    // quotes, dollar signs and line breaks need no second escaping. It also makes $$ in a command
    // the process number of the shell that runs the whole script. The program's path stands in
    // single quotes and must not hold one itself.
    WriteFileBytes(dir / "command.sh", "B='" + program_ + "'\nexport TMPDIR=\"$PWD/spool\"\n" + command + "\n");
    // Standard input is /dev/null, so a program that asks a question meets the end of input and
    // cannot hang the test. The redirections take effect after cd and write into the test's
    // folder, where the next call overwrites both files.
    std::string line = "cd '" + dir.path().string() + "' && sh command.sh </dev/null >stdout.txt 2>stderr.txt";
    // The result is a wait status and not the exit status: on Linux an exit with 3 comes back as
    // 768, from which WEXITSTATUS takes the 3.
    int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFileBytes(dir / "stdout.txt"),
            ReadFileBytes(dir / "stderr.txt")};
  }
  std::string File(const std::string& name) { return ReadFileBytes(dir / name); }
  bool Exists(const std::string& name) { return fs::exists(dir / name); }
  // Sorted, because directory_iterator gives entries in no fixed order. The sort is by bytes:
  // names with a leading dot come first, then upper case before lower, so B.CSV stands before
  // plan.csv. Hidden files are listed, subfolders are named but not entered.
  std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir / folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Public because the checks in the table are lambdas that reach the folder through a
  // BatchProgramTest reference.
  testing_support::ScopedTempDir dir;

 private:
  // KESTRUM_BINARY_DIR is a string literal set by the build; the path below it must follow the
  // place where the build puts the program.
  std::string program_ = std::string(KESTRUM_BINARY_DIR) + "/src/bill/kestrum-bill";
};

// One command line and what it must give. The name goes into the failure trace, as the rows share
// one test.
struct Row {
  const char* name;
  std::string command;
  // The status of the whole command line, which the shell takes from its last command: in a
  // pipeline into python3 it is Python's, not the program's.
  int status;
  std::string err;  // the whole of standard error; "*" for anything
  // May be nullptr where status and standard error say enough; the loop tests for that before
  // calling, since calling an empty std::function throws.
  std::function<void(BatchProgramTest&, const Outcome&)> check;
};

// The rows run in order in one folder, and apart from the few names the loop clears, files of
// earlier rows stay. Several rows check that x.csv does not exist, so no row may make a file of
// that name, and a new row should write to a name of its own.
TEST_F(BatchProgramTest, CommandLinesAsAScriptRunsThem) {
  const std::string ref = File("ref.csv");
  // For rows whose bill goes to standard output: the output must be the reference bill and nothing
  // else, so a message or statistic that strayed there fails the comparison.
  auto billOnStdout = [ref](BatchProgramTest&, const Outcome& o) { EXPECT_EQ(o.out, ref); };
  auto nothingOnStdout = [](BatchProgramTest&, const Outcome& o) { EXPECT_EQ(o.out, ""); };
  // Where a command ends in a semicolon and another command, the status column belongs to that
  // last one, and the program's own status is printed by echo $? and checked in the output
  // instead.
  const std::vector<Row> rows = {
      {"stdin to stdout", "$B -q --offset 12 - - < plan.dxf", 0, "", billOnStdout},
      {"a pipe to stdout", "cat plan.dxf | $B -q --offset 12 - -", 0, "", billOnStdout},
      {"a FIFO by name", "mkfifo f.dxf && { cat plan.dxf > f.dxf & } && $B -q --offset 12 f.dxf f.csv", 0, "",
       [ref](BatchProgramTest& t, const Outcome&) { EXPECT_EQ(t.File("f.csv"), ref); }},
      {"the statistics on stderr when the bill is on stdout", "cat plan.dxf | $B --stats=json --offset 12 - -", 0, "*",
       [ref](BatchProgramTest&, const Outcome& o) {
         // Only the start of the statistics is compared, since they also carry times, which differ
         // from run to run.
         EXPECT_EQ(o.out, ref);
         EXPECT_TRUE(o.err.starts_with("{\"name\":\"standard input\",\"bill\":\"standard output\",\"status\":0,"))
             << o.err;
       }},
      {"stdin is the bill named", "$B --offset 12 - plan.dxf < plan.dxf", 2,
       "kestrum-bill: the output plan.dxf is the input drawing; name another output file\n", nothingOnStdout},
      {"stdout is the drawing", "$B --offset 12 plan.dxf - >> plan.dxf", 2,
       "kestrum-bill: the output standard output is the input drawing; name another output file\n", nullptr},
      {"stdin needs the text line", "$B - - < plan.dxf", 2,
       "kestrum-bill: the drawing comes from standard input, so the text line cannot be asked for; give --offset N, "
       "--accept TEXT, --accept-first or --by-code\nTry 'kestrum-bill --help' for more information.\n",
       nothingOnStdout},
      {"quiet is silent", "$B -q --offset 12 plan.dxf q.csv", 0, "",
       [ref](BatchProgramTest& t, const Outcome& o) {
         // Quiet must silence both streams; standard error is held empty by the row itself.
         EXPECT_EQ(o.out, "");
         EXPECT_EQ(t.File("q.csv"), ref);
       }},
      {"a missing drawing", "$B -q --offset 12 none.dxf x.csv", 1,
       "kestrum-bill: none.dxf: No such file or directory\n",
       [](BatchProgramTest& t, const Outcome&) { EXPECT_FALSE(t.Exists("x.csv")); }},
      {"a missing folder of the bill", "$B -q --offset 12 plan.dxf nowhere/plan.csv", 1,
       "kestrum-bill: nowhere/plan.csv: No such file or directory\n", nothingOnStdout},
      {"a missing output folder", "$B -q --offset 12 --output-dir nowhere plan.dxf", 1,
       "kestrum-bill: nowhere: No such file or directory\n", nothingOnStdout},
      {"several drawings, one failing", "mkdir out && $B -q --offset 12 --output-dir out plan.dxf none.dxf B.DXF", 1,
       "kestrum-bill: none.dxf: No such file or directory\n",
       [ref](BatchProgramTest& t, const Outcome&) {
         // B.DXF comes after the failing none.dxf on the command line, so its bill shows that the
         // run went on, although the status is 1.
         EXPECT_EQ(t.Names("out"), (std::vector<std::string>{"B.CSV", "plan.csv"}));
         EXPECT_EQ(t.File("out/plan.csv"), ref);
       }},
      {"a read-only bill in DIR is refused as in the single form, and the others go on",
       "mkdir out && echo old > out/plan.csv && chmod 444 out/plan.csv && "
       "$B -q --offset 12 --output-dir out plan.dxf B.DXF; $B -q --offset 12 plan.dxf out/plan.csv",
       1,
       "kestrum-bill: out/plan.csv: Permission denied\n"
       "kestrum-bill: out/plan.csv: Permission denied\n",
       [](BatchProgramTest& t, const Outcome&) {
         // The message is expected twice, once from the run with --output-dir and once from the
         // run that names the bill. B.CSV can only come from the first, which had to go on after
         // the refusal.
         EXPECT_EQ(t.Names("out"), (std::vector<std::string>{"B.CSV", "plan.csv"}));
         EXPECT_EQ(t.File("out/plan.csv"), "old\n");
         // Still exactly 0444: a bill replaced by way of a new file could have the right name but
         // lose the mode that was set on the old one.
         EXPECT_EQ(fs::status(t.dir / "out/plan.csv").permissions(),
                   fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
       }},
      {"bills below DIR in the drawings' own folders; a bill name given twice, a drawing without an extension",
       "mkdir -p out two/three && cp plan.dxf two/ && cp plan.dxf two/three/ && cp plan.dxf noext && "
       "$B -q --offset 12 -j 2 --output-dir out plan.dxf two/plan.dxf ./two/three/../three/plan.dxf ./plan.dxf "
       "\"$PWD/two/plan.dxf\" noext ../plan.dxf",
       1, "*",
       [](BatchProgramTest& t, const Outcome& o) {
         // Only relative folders are rebuilt below out: two/plan.dxf gives out/two/plan.csv, and
         // ./two/three/../three/plan.dxf is first reduced to two/three/plan.dxf. The absolute path
         // keeps just its file name, so it claims out/plan.csv, which the first drawing already
         // has.
         EXPECT_EQ(t.Names("out"), (std::vector<std::string>{"plan.csv", "two"}));
         EXPECT_EQ(t.Names("out/two"), (std::vector<std::string>{"plan.csv", "three"}));
         EXPECT_EQ(t.File("out/two/three/plan.csv"), t.File("ref.csv"));
         // The message repeats the drawing's name as it was given, and the shell had put its $PWD
         // in that name, so the expected text is built from the folder's path.
         const std::string pwd = t.dir.path().string();
         // The four refusals come in the order of the command line although two workers run.
         EXPECT_EQ(o.err,
                   "kestrum-bill: ./plan.dxf: its bill out/plan.csv is also the bill of a drawing before it\n"
                   "kestrum-bill: " +
                       pwd +
                       "/two/plan.dxf: its bill out/plan.csv is also the bill of a drawing "
                       "before it\n"
                       "kestrum-bill: noext: no extension to replace, so no name for its bill\n"
                       "kestrum-bill: ../plan.dxf: its folder lies above the current one, so it has no place in the "
                       "output folder; name it by an absolute path\n");
       }},
      {"the statistics as JSON",
       "mkdir out && $B -q --stats=json --offset 12 --output-dir out plan.dxf none.dxf B.DXF | python3 -c '"
       "import json, sys\n"
       "for line in sys.stdin:\n"
       "    s = json.loads(line)\n"
       "    print(s[\"name\"], s[\"bill\"], s[\"status\"], s[\"version\"], s[\"lines\"], s[\"items\"], "
       "s[\"records\"], s[\"offset\"], s[\"misplaced\"], s[\"split_numbers\"], s[\"size\"] > 0, s[\"error\"])'",
       0, "kestrum-bill: none.dxf: No such file or directory\n",
       [](BatchProgramTest&, const Outcome& o) {
         // None, True and False are Python's printing of null, true and false. The failing drawing
         // still gets its line, in its place, with no bill, no offset although --offset 12 was
         // given, and zero counts.
         EXPECT_EQ(o.out,
                   "plan.dxf out/plan.csv 0 AutoCAD v11, v12 109 3 3 12 0 0 True None\n"
                   "none.dxf None 1 Unknown 0 0 0 None 0 0 False none.dxf: No such file or directory\n"
                   "B.DXF out/B.CSV 0 AutoCAD v11, v12 79 2 2 12 0 0 True None\n");
       }},
      // A failure names no bill and says why; no offset where none was
      // found; times with their date; a name that is not UTF-8 can be made
      // again from its bytes.
      {"the statistics of failures, times and names that are not UTF-8",
       "cp plan.dxf \"$(printf 'na\\377me.dxf')\" && mkdir out && "
       "{ $B -q --stats=json --offset 12 --output-dir out na*me.dxf plan.dxf two/plan.dxf; "
       "$B -q --stats=json --accept NOWHERE plan.dxf n.csv; } 2>/dev/null | python3 -c '"
       "import datetime, json, sys, os\n"
       "for line in sys.stdin:\n"
       "    s = json.loads(line)\n"
       "    started = s[\"started\"] and datetime.datetime.fromisoformat(s[\"started\"]).year > 2000\n"
       "    ended = datetime.datetime.fromisoformat(s[\"ended\"]).tzinfo is not None\n"
       "    real = os.path.exists(bytes.fromhex(s.get(\"name_bytes\", s[\"name\"].encode().hex())))\n"
       "    print(s[\"status\"], s[\"bill\"] is None, s[\"offset\"], s[\"error\"], started, ended, real)'",
       0, "",
       [](BatchProgramTest&, const Outcome& o) {
         // The first three lines are from the run over three drawings, the fourth from the run
         // with --accept. The last column asks whether the file exists under name_bytes, or under
         // the name itself where there is no such field; it is False for two/plan.dxf because the
         // loop removed the folder two beforehand. That drawing was never begun either, so its
         // start time is null.
         EXPECT_EQ(o.out,
                   "0 False 12 None True True True\n"
                   "0 False 12 None True True True\n"
                   "1 True None two/plan.dxf: No such file or directory None True False\n"
                   "1 True None plan.dxf: no candidate line after a TEXT marker is \"NOWHERE\"; no bill made None "
                   "True True\n");
       }},
      {"statistics that cannot be written are an error",
       "$B -q --stats=json --offset 12 plan.dxf closed.csv >&-; echo $?; cmp closed.csv ref.csv && echo same", 0,
       "kestrum-bill: standard output: the statistics were not written: Bad file descriptor\n",
       [](BatchProgramTest&, const Outcome& o) { EXPECT_EQ(o.out, "1\nsame\n"); }},
      {"a name that JSON must escape",
       "cp plan.dxf 'q\"\\\\.dxf' && $B -q --stats=json --offset 12 'q\"\\\\.dxf' - 2>&1 >/dev/null | "
       "python3 -c 'import json, sys; print(json.loads(sys.stdin.read())[\"name\"])'",
       0, "", [](BatchProgramTest&, const Outcome& o) { EXPECT_EQ(o.out, "q\"\\\\.dxf\n"); }},
      {"the warning counts in JSON, and warnings under --strict",
       "$B -q --stats=json --offset 12 colour.dxf c1.csv >> stats.json; "
       "$B -q --stats=json --strict --by-code comma.dxf c2.csv >> stats.json; echo $?; "
       "python3 -c 'import json\n"
       "for line in open(\"stats.json\"):\n"
       "    s = json.loads(line)\n"
       "    print(s[\"name\"], s[\"status\"], s[\"misplaced\"], s[\"split_numbers\"], s[\"cut\"])'",
       0, "*",
       [](BatchProgramTest&, const Outcome& o) {
         // The leading 4 is echo $? after the second run. Both drawings have a warning, but the
         // first run lacks --strict and so keeps status 0.
         EXPECT_EQ(o.out, "4\ncolour.dxf 0 1 0 0\ncomma.dxf 4 0 1 0\n");
         EXPECT_NE(o.err.find("kestrum-bill: warning: colour.dxf:"), std::string::npos) << o.err;
       }},
      {"the sheet read by a CSV parser: only columns that carry data, commas and quotes kept, no quantity empty",
       "$B -q --format=sheet --offset 12 B.DXF sheet.csv && $B -q --format=sheet --offset 12 kerb.dxf >> sheet.csv && "
       "python3 -c '"
       "import csv\n"
       "with open(\"sheet.csv\", newline=\"\", encoding=\"utf-8\") as f:\n"
       "    for row in csv.reader(f): print(\"|\".join(row))'",
       0, "",
       [](BatchProgramTest& t, const Outcome& o) {
         // The heading comes twice because the second run is appended to the file of the first.
         // Fields are joined with a bar, so a comma within a field cannot be mistaken for a
         // separator, and WALLS|| shows two empty cells where a zero would be wrong.
         EXPECT_EQ(o.out,
                   "Description|Quantity|Units\n"
                   "VALVE 3 No.|3|No.\n"
                   "FLIESEN GR\xc3\x96SSE 4 m2|4|m2\n"
                   "Description|Quantity|Units\n"
                   "KERB, \"PRECAST\" 4 m.|4|m.\n"
                   "WALLS||\n");
         // Looked up in the raw bytes, since the CSV reader takes either line end and would not
         // show a stray CR.
         EXPECT_EQ(t.File("sheet.csv").find('\r'), std::string::npos);
       }},
      {"the sheet of the Pravo layout with CR LF", "$B -q --format=sheet --crlf --pravo --offset 12 plan.dxf -", 0, "",
       [](BatchProgramTest&, const Outcome& o) {
         // Compared as raw bytes for the sake of the CR LF. The columns are those of the sheet
         // without --pravo.
         EXPECT_EQ(o.out,
                   "Description,Quantity,Units\r\nPUMP SET 2 No.,2,No.\r\nPIPE 25mm 12.5 m.,12.5,m.\r\nWALLS,,\r\n");
       }},
      {"a settings file that is not one",
       "printf 'hello\\r\\n' > bad.ini && $B --ini bad.ini --offset 12 plan.dxf x.csv", 2,
       "kestrum-bill: settings file bad.ini is of an older version; save it again from Kestrum\n",
       [](BatchProgramTest& t, const Outcome&) { EXPECT_FALSE(t.Exists("x.csv")); }},
      {"a settings file that is missing", "$B --ini none.ini --offset 12 plan.dxf x.csv", 2,
       "kestrum-bill: settings file none.ini is missing or empty\n", nullptr},
      {"a temporary folder that cannot be used is named as the fault",
       "TMPDIR=nowhere $B -q --offset 12 - x.csv < plan.dxf", 1,
       "kestrum-bill: TMPDIR=nowhere: cannot copy standard input there: No such file or directory\n",
       [](BatchProgramTest& t, const Outcome&) { EXPECT_FALSE(t.Exists("x.csv")); }},
      {"partial bills that killed runs left are removed, and only those",
       "mkdir out && dead=$(sh -c 'echo $$') && "
       "for n in .plan.csv.kestrum-$dead.tmp .old.csv.kestrum-$dead.tmp .B.CSV.kestrum-$$.tmp .plan.csv.backup "
       ".plan.csv.aB3xY9; do echo x > out/$n; done && $B -q --offset 12 -j 8 --output-dir out plan.dxf B.DXF && "
       "echo $$",
       0, "",
       [](BatchProgramTest& t, const Outcome& o) {
         // A run of a process still going (here the shell) is left alone.
         const std::string going = ".B.CSV.kestrum-" + o.out.substr(0, o.out.find('\n')) + ".tmp";
         // The process number in $dead belongs to a shell that has already exited, so both partial
         // bills that carry it go, even .old.csv, which is no bill of this run. The backup and the
         // name with a random ending do not have the partial form and stay.
         EXPECT_EQ(t.Names("out"),
                   (std::vector<std::string>{going, ".plan.csv.aB3xY9", ".plan.csv.backup", "B.CSV", "plan.csv"}));
       }},
      {"a stop while the drawing is read from a pipe",
       "{ sleep 1 | $B -q --offset 12 - x.csv & } ; sleep 0.3; kill -TERM $! ; wait $!; ls spool; exit 0", 0, "*",
       [](BatchProgramTest& t, const Outcome& o) {
         // The sleep holds the pipe open for a second, so the signal after 0.3 seconds arrives
         // while the program still waits for input. $! is the last process of the background
         // pipeline, which is the program, and wait lets it finish clearing up before ls looks.
         EXPECT_EQ(o.out, "");  // the spool folder is empty
         EXPECT_FALSE(t.Exists("x.csv"));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows call mkdir out without -p and mkfifo f.dxf, which fail if the name is taken. The
    // spool folder is cleared as well, so that a file left by one row is not charged to the next.
    for (const char* made : {"out", "two", "f.dxf", "noext", "spool"}) fs::remove_all(dir / made);
    fs::create_directory(dir / "spool");
    Outcome o = Sh(row.command);
    // EXPECT and not ASSERT, here and below, so that one failing row does not keep the later ones
    // from running.
    EXPECT_EQ(o.status, row.status) << o.err;
    if (row.err != "*") {
      EXPECT_EQ(o.err, row.err);
    }
    if (row.check) row.check(*this, o);
    // Checked after each row, whether it succeeded or failed: the copy the program makes of
    // standard input in TMPDIR must be gone when it ends.
    EXPECT_TRUE(Names("spool").empty());
  }
}

// Many drawings by four workers give the bills and messages of one worker.
TEST_F(BatchProgramTest, FourWorkersMakeTheBillsOfOne) {
  std::string drawings;
  for (int i = 0; i < 12; ++i) {
    // The drawings grow from 200 texts to 1850, so they take unequal time and workers are likely
    // to end out of order. The number in each text differs by drawing, which makes a bill under
    // the wrong name visible.
    std::vector<std::string> texts(static_cast<std::size_t>(200 + 150 * i), "PIPE " + std::to_string(i) + " 2 m.");
    WriteFileBytes(dir / ("d" + std::to_string(i) + ".dxf"), R12Drawing(texts));
    // Each name brings its own leading space, so the list can follow the folder name directly. The
    // drawing that does not exist stands in the middle, after d5.dxf, with work before and behind
    // it.
    drawings += " d" + std::to_string(i) + ".dxf" + (i == 5 ? " none.dxf" : "");
  }
  Outcome one = Sh("mkdir one && $B -q --offset 12 -j 1 --output-dir one" + drawings);
  Outcome four = Sh("mkdir four && $B -q --offset 12 -j 4 --output-dir four" + drawings);
  EXPECT_EQ(one.status, 1);
  EXPECT_EQ(four.status, 1);
  EXPECT_EQ(four.err, one.err);
  EXPECT_EQ(four.err, "kestrum-bill: none.dxf: No such file or directory\n");
  // ASSERT, because comparing the contents below makes sense only when both folders hold the same
  // names.
  ASSERT_EQ(Names("four"), Names("one"));
  EXPECT_EQ(Names("four").size(), 12U);
  for (const std::string& name : Names("one")) EXPECT_EQ(File("four/" + name), File("one/" + name)) << name;
  // Statistics in drawing order, whichever worker ends first.
  Outcome json =
      Sh("mkdir j && $B -q --stats=json --offset 12 -j 4 --output-dir j" + drawings + " | sed 's/\"bill\".*//'");
  // The sed command cuts each line from "bill" to its end, so just the name is left, comma
  // included. This relies on name being the first field and bill the next.
  std::string expected;
  for (int i = 0; i < 12; ++i) {
    expected += "{\"name\":\"d" + std::to_string(i) + ".dxf\",\n";
    if (i == 5) expected += "{\"name\":\"none.dxf\",\n";
  }
  EXPECT_EQ(json.out, expected);
}

// One sheet of drawings in nested folders, read back by Python's csv
// module and by openpyxl: a Drawing column in the order named (with -j
// too), a failing drawing left out, totals per material that add up.
TEST_F(BatchProgramTest, OneSheetOfManyDrawings) {
  // kerb.dxf is copied under the name plan.dxf, so that two different drawings share a file name
  // and only the folder in the Drawing column tells them apart.
  Sh("mkdir -p site-a site-b && cp plan.dxf site-a/ && cp kerb.dxf site-b/plan.dxf");
  const std::string drawings = " site-a/plan.dxf B.DXF none.dxf site-b/plan.dxf plan.dxf";
  const std::string csvRows =
      "import csv, sys\n"
      "for row in csv.reader(open(sys.argv[1], newline=\"\", encoding=\"utf-8\")):\n"
      "    print(\"|\".join(row))\n";
  WriteFileBytes(dir / "rows.py", csvRows);
  // The first line of the output is the program's status, 1 for the drawing that failed; the sheet
  // is still written and read back after it.
  Outcome one = Sh("$B -q --format=sheet --offset 12 -o all.csv" + drawings + "; echo $?; python3 rows.py all.csv");
  EXPECT_EQ(one.err, "kestrum-bill: none.dxf: No such file or directory\n");
  EXPECT_EQ(one.out,
            "1\n"
            "Drawing|Description|Quantity|Units\n"
            "site-a/plan.dxf|PUMP SET 2 No.|2|No.\n"
            "site-a/plan.dxf|PIPE 25mm 12.5 m.|12.5|m.\n"
            "site-a/plan.dxf|WALLS||\n"
            "B.DXF|VALVE 3 No.|3|No.\n"
            "B.DXF|FLIESEN GR\xc3\x96SSE 4 m2|4|m2\n"
            "site-b/plan.dxf|KERB, \"PRECAST\" 4 m.|4|m.\n"
            "site-b/plan.dxf|WALLS||\n"
            "plan.dxf|PUMP SET 2 No.|2|No.\n"
            "plan.dxf|PIPE 25mm 12.5 m.|12.5|m.\n"
            "plan.dxf|WALLS||\n");
  // The status is that of cmp, 0 only when both sheets are equal byte for byte, so the program's
  // own 1 for none.dxf does not count here.
  Outcome four = Sh("$B -q --format=sheet --offset 12 -j 4 -o four.csv" + drawings + "; cmp all.csv four.csv");
  EXPECT_EQ(four.status, 0) << four.out;

  // The totals: the key without quantity and unit, whatever --remove says.
  // The statistics go to standard error when the sheet is on standard output.
  Outcome summary = Sh("$B -q --stats=json --format=sheet --summary --offset 12 -j 3 -o - " + drawings +
                       " kerb.dxf > sum.csv 2>/dev/null; python3 rows.py sum.csv");
  // plan.dxf is read twice by way of its copy and kerb.dxf twice likewise: PIPE 25mm is 12.5 +
  // 12.5 = 25 and KERB 4 + 4 = 8, each from two drawings. WALLS occurs in all four of these and
  // has no quantity to add, so its cell stays empty while its items are counted.
  EXPECT_EQ(summary.out,
            "Description|Unit|Quantity|Items|Drawings\n"
            "FLIESEN GR\xc3\x96SSE|m2|4|1|1\n"
            "KERB, \"PRECAST\"|m.|8|2|2\n"
            "PIPE 25mm|m.|25|2|2\n"
            "PUMP SET|No.|4|2|2\n"
            "VALVE|No.|3|1|1\n"
            "WALLS|||4|4\n");

  // The workbook: numbers as numbers, a frozen bold header, the summary.
  WriteFileBytes(dir / "book.py",
                 "import openpyxl, sys\n"
                 "book = openpyxl.load_workbook(sys.argv[1])\n"
                 "print(book.sheetnames)\n"
                 "bill = book[\"Bill\"]\n"
                 "print(bill.freeze_panes, bill[\"A1\"].font.b, bill.column_dimensions[\"B\"].width > 17)\n"
                 "for name in book.sheetnames:\n"
                 "    for row in book[name].iter_rows(values_only=True): print(row)\n");
  // openpyxl may be installed for the system's Python only, so if the first python3 cannot import
  // it, /usr/bin/python3 is used. If that one lacks it too, the test fails and does not skip.
  Outcome book =
      Sh("$B -q --format=xlsx --summary --offset 12 -j 2 -o all.xlsx site-a/plan.dxf kerb.dxf && "
         "PY=python3; python3 -c 'import openpyxl' 2>/dev/null || PY=/usr/bin/python3; $PY book.py all.xlsx");
  // Numbers print without quotes because their cells are numeric, and None is an empty cell. The
  // freeze at A2 keeps row 1 in view.
  EXPECT_EQ(book.out,
            "['Bill', 'Summary']\n"
            "A2 True True\n"
            "('Drawing', 'Description', 'Quantity', 'Units')\n"
            "('site-a/plan.dxf', 'PUMP SET 2 No.', 2, 'No.')\n"
            "('site-a/plan.dxf', 'PIPE 25mm 12.5 m.', 12.5, 'm.')\n"
            "('site-a/plan.dxf', 'WALLS', None, None)\n"
            "('kerb.dxf', 'KERB, \"PRECAST\" 4 m.', 4, 'm.')\n"
            "('kerb.dxf', 'WALLS', None, None)\n"
            "('Description', 'Unit', 'Quantity', 'Items', 'Drawings')\n"
            "('KERB, \"PRECAST\"', 'm.', 4, 1, 1)\n"
            "('PIPE 25mm', 'm.', 12.5, 1, 1)\n"
            "('PUMP SET', 'No.', 2, 1, 1)\n"
            "('WALLS', None, None, 2, 2)\n")
      << book.err;
  // Texts that a spreadsheet would run stay strings, never formulas.
  WriteFileBytes(dir / "formula.dxf", R12Drawing({"=1+2", "@SUM(A1) 2 No."}));
  Outcome formula =
      Sh("$B -q --format=xlsx --offset 12 formula.dxf f.xlsx && "
         "PY=python3; python3 -c 'import openpyxl' 2>/dev/null || PY=/usr/bin/python3; $PY -c '"
         "import openpyxl\n"
         "for row in openpyxl.load_workbook(\"f.xlsx\")[\"Bill\"].iter_rows(min_row=2):\n"
         "    print([(c.value, c.data_type) for c in row])'");
  // openpyxl gives type s for a string and n for a number or an empty cell; a formula would show
  // as f. With one drawing there is no Drawing column, so a row has three cells.
  EXPECT_EQ(formula.out,
            "[('=1+2', 's'), (None, 'n'), (None, 'n')]\n"
            "[('@SUM(A1) 2 No.', 's'), (2, 'n'), ('No.', 's')]\n")
      << formula.err;
}

// What cannot be made is said and leaves nothing behind: a workbook that
// cannot be written whole (the file size limit, as a full disk), a sheet
// over a drawing, many drawings in a bill layout.
TEST_F(BatchProgramTest, SheetsThatCannotBeMade) {
  // The status is read from echo $? in the output, as the command line goes on after the program
  // has ended.
  struct Case {
    const char* command;
    int status;
    std::string err;
  };
  // Going over the file size limit normally kills a process by SIGXFSZ. The trap makes the shell
  // ignore that signal, the program inherits this, and its write fails with an error it can
  // report. The parentheses keep the limit to a subshell, away from the commands after it.
  const std::vector<Case> cases = {
      {"(trap '' XFSZ; ulimit -f 8; $B -q --format=xlsx --offset 12 -o big.xlsx big.dxf)", 1,
       "kestrum-bill: big.xlsx: the workbook was not written: File too large\n"},
      {"$B -q --format=sheet --offset 12 -o plan.dxf B.DXF plan.dxf", 2,
       "kestrum-bill: the output plan.dxf is the input drawing plan.dxf; name another output file\n"},
      {"$B -q --offset 12 -o x.csv B.DXF plan.dxf", 2,
       "kestrum-bill: -o with many drawings needs --format=sheet or --format=xlsx\n"
       "Try 'kestrum-bill --help' for more information.\n"},
      {"$B -q --format=sheet --offset 12 -o nowhere/x.csv B.DXF plan.dxf", 1,
       "kestrum-bill: nowhere/x.csv: No such file or directory\n"},
  };
  std::vector<std::string> texts;
  // So many texts make a workbook well over the limit of a few kilobytes that the first case sets.
  for (int i = 0; i < 20000; ++i) texts.push_back("ITEM " + std::to_string(i) + " 2 m.");
  WriteFileBytes(dir / "big.dxf", R12Drawing(texts));
  for (const Case& c : cases) {
    // ls -a also lists hidden names, so a partial file with kestrum- in its name is counted as
    // well as a finished one. grep -c prints 0 but exits with 1 when nothing matches, which is why
    // the status of the Outcome is not checked.
    Outcome o = Sh(std::string(c.command) + "; echo $?; ls -a | grep -c 'x.csv\\|big.xlsx\\|kestrum-'");
    EXPECT_EQ(o.out, std::to_string(c.status) + "\n0\n") << c.command;
    EXPECT_EQ(o.err, c.err) << c.command;
  }
}

// Over many machines by a job runner: the README's GNU parallel command
// line, with the local machine as its only host, gives the bills of -j.
TEST_F(BatchProgramTest, ParallelOverHostsGivesTheBillsOfJobs) {
  if (std::system("command -v parallel >/dev/null 2>&1") != 0) {
    // On CI a tool that is not installed is a failure, so that this test cannot drop out there
    // unnoticed; elsewhere it is skipped. The null test must come first, as a string_view cannot
    // be made from a null pointer.
    if (std::getenv("CI") != nullptr && std::string_view(std::getenv("CI")) == "true") FAIL() << "no GNU parallel";
    GTEST_SKIP() << "GNU parallel is not installed";
  }
  // The program's folder is put on PATH because the parallel command line calls kestrum-bill by
  // its plain name. -S : names the local machine, and --trc sends each drawing, fetches {.}.csv,
  // the name with its extension replaced, and then cleans up. Two of the drawings are called
  // pump.dxf, so a lost folder would show as a wrong bill.
  Outcome o =
      Sh("mkdir -p site-a site-b out && cp plan.dxf site-a/pump.dxf && cp B.DXF site-b/pump.dxf && "
         "cp kerb.dxf site-b/tank.dxf && PATH=\"$(dirname \"$B\"):$PATH\" && "
         "parallel -S : --trc {.}.csv kestrum-bill -q --offset 12 {} {.}.csv ::: site-a/*.dxf site-b/*.dxf && "
         "$B -q --offset 12 -j 3 --output-dir out site-a/*.dxf site-b/*.dxf && "
         "for f in site-a/pump site-b/pump site-b/tank; do cmp $f.csv out/$f.csv && echo $f; done");
  EXPECT_EQ(o.status, 0) << o.err;
  // The status covers just the last pair of the loop; a difference in an earlier one shows only as
  // its name not being printed.
  EXPECT_EQ(o.out, "site-a/pump\nsite-b/pump\nsite-b/tank\n") << o.err;
}

// The item limit keeps the bill up to it and says so by status 3; with
// --strict a warning is status 4; the worst status of many drawings counts.
TEST_F(BatchProgramTest, CutShortAndWarnedBills) {
  // 15600 texts alone would stay below the limit of 31000. Each has 15 characters and
  // --text-length 9 splits it in two, which makes 31200 records.
  WriteFileBytes(dir / "big.dxf", R12Drawing(std::vector<std::string>(15600, "AAAAAAA BBBBBBB")));
  Outcome limited = Sh("$B -q --text-length 9 --offset 12 big.dxf big.csv");
  EXPECT_EQ(limited.status, 3);
  EXPECT_EQ(limited.err,
            "kestrum-bill: big.csv: the bill reached the limit of 31000 item records; the rest of the drawing was "
            "not read\n");
  // The bill must exist in spite of status 3, and the count of its lines fixes where it was cut.
  const std::string bill = File("big.csv");
  EXPECT_EQ(std::count(bill.begin(), bill.end(), '\n'), 1 + 31002);

  // An offset past the plain ones is a warning.
  EXPECT_EQ(Sh("$B -q --offset 23 plan.dxf w.csv").status, 0);
  // The same command as the line above but for --strict, so the warning alone makes the difference
  // between 0 and 4.
  EXPECT_EQ(Sh("$B -q --strict --offset 23 plan.dxf w.csv").status, 4);
  Outcome worst = Sh("mkdir out && $B -q --text-length 9 --strict --offset 12 --output-dir out plan.dxf big.dxf");
  // plan.dxf gives no cause for a status here, so the 3 comes from big.dxf, which is named last;
  // the cut bill is kept beside the whole one.
  EXPECT_EQ(worst.status, 3);
  EXPECT_EQ(Names("out"), (std::vector<std::string>{"big.csv", "plan.csv"}));
}

}  // namespace

// The README's own example over the drawings of real writers: each whose
// texts lie at another offset than 12 is warned of (status 4 with
// --strict), those at 12 give a clean bill, and those whose TEXT is only in
// BLOCKS give none.
TEST_F(BatchProgramTest, OffsetTwelveOnRealDrawingsWarnsWhereTheTextIsElsewhere) {
  const fs::path fixtures = KESTRUM_REAL_FIXTURES;
  if (!fs::is_directory(fixtures)) {
    const char* ci = std::getenv("CI");
    if (ci != nullptr && std::string_view(ci) == "true") FAIL() << fixtures << " missing on CI";
    GTEST_SKIP() << fixtures << " not present";
  }
  // The expected status of each drawing at offset 12 with --strict: 0 for a bill without a word, 4
  // for a bill with a warning, 1 for no bill.
  const std::vector<std::pair<std::string, int>> rows = {
      {"ac1006_libredwg_r10_entities.dxf", 0},
      {"ac1009_libredwg_r11_entities-2d.dxf", 0},
      {"ac1009_libdxf_qcad-example_R12.dxf", 0},
      {"ac1009_ezdxf_Leica_Disto_S910.dxf", 4},
      {"ac1009_ezdxf_gerber_JR-3099-V2-LTCSL-4X-S.dxf", 4},
      {"ac1015_ezdxf_images.dxf", 4},
      {"ac1018_libredwg_sample_2004.dxf", 4},
      {"ac1021_librecad_Complete-Lib-V.dxf", 4},
      {"ac1024_qcad_din_a4.dxf", 4},
      {"ac1024_qcad_text018.dxf", 4},
      {"ac1027_ezdxf_text_oblique_rotate.dxf", 4},
      {"ac1032_ezdxf_text.dxf", 4},
      {"ac1009_ezdxf_ASCII_R12.dxf", 1},
      {"ac1014_ezdxf_ProE-R14.dxf", 1},
      {"ac1015_ezdxf_issue_draw.dxf", 1},
  };
  for (const auto& [name, status] : rows) {
    // The runs write to the same bill.csv in turn, and just the status and messages are looked at.
    const Outcome o = Sh("$B -q --offset 12 --strict '" + (fixtures / name).string() + "' bill.csv");
    EXPECT_EQ(o.status, status) << name << "\n" << o.err;
    if (status == 0) {
      EXPECT_EQ(o.err, "") << name;
    } else if (status == 4) {
      EXPECT_NE(o.err.find(": warning: "), std::string::npos) << name;
    }
  }
}

// A text file that holds the words ENTITIES and TEXT is no drawing: its
// start says so (status 4 with --strict), and so does a release the
// reading by offset was not made for, which --by-code reads without a word.
TEST_F(BatchProgramTest, AFileThatIsNoDrawingAndALaterReleaseAreWarnedOf) {
  // PUMP 2 No. stands two lines below the line with TEXT, which fits --offset 2, so the file can
  // pass for a drawing and a bill is made; the warning is the only sign.
  WriteFileBytes(dir / "notes.txt", "# Notes\nThe ENTITIES section\nholds TEXT items\nsuch as\nPUMP 2 No.\nend\n");
  Outcome notes = Sh("$B -q --strict --offset 2 notes.txt notes.csv");
  EXPECT_EQ(notes.status, 4) << notes.err;
  EXPECT_NE(notes.err.find("kestrum-bill: warning: notes.txt:1: the file does not begin as a DXF drawing does (a "
                           "group code 0 line, then SECTION)\n"),
            std::string::npos)
      << notes.err;

  // Comments and a byte order mark before the start are no sign.
  WriteFileBytes(dir / "marked.dxf",
                 "\xEF\xBB\xBF"
                 "999\r\nwritten by hand\r\n" +
                     File("plan.dxf"));
  // The mark written above stands in a literal of its own, because a hexadecimal escape takes in
  // any hex digits that follow and would swallow the 999. The three bytes and the comment pair
  // must leave status 0 even with --strict.
  EXPECT_EQ(Sh("$B -q --strict --offset 12 marked.dxf marked.csv").status, 0);

  std::string r2000 = R12Drawing({"PUMP SET 2 No."});
  // Both release names have six characters, so nothing else in the drawing moves. If AC1009 were
  // not found, replace would throw and the test would fail at this point.
  r2000.replace(r2000.find("AC1009"), 6, "AC1015");
  WriteFileBytes(dir / "r2000.dxf", r2000);
  Outcome offset = Sh("$B -q --strict --offset 12 r2000.dxf r2000.csv");
  EXPECT_EQ(offset.status, 4) << offset.err;
  // The 8 is the line of the drawing on which the release name stands.
  EXPECT_NE(offset.err.find("r2000.dxf:8: a release that the reading by offset was not made for (AC1006, AC1009); "
                            "--by-code reads it: \"AC1015\""),
            std::string::npos)
      << offset.err;
  Outcome byCode = Sh("$B -q --strict --by-code r2000.dxf r2000.csv");
  EXPECT_EQ(byCode.status, 0) << byCode.err;
  EXPECT_EQ(byCode.err, "");
}

// A drawing whose TEXT is only in BLOCKS is no invalid file: the message
// says where its texts are and how to reach them.
TEST_F(BatchProgramTest, TextOnlyInBlocksIsNamedWithTheFlagsThatReachIt) {
  // No texts of its own, so the ENTITIES section has none and the one inserted below is the only
  // TEXT.
  std::string drawing = R12Drawing({});
  const std::string blocks =
      "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nBLOCK\r\n  2\r\nB1\r\n  0\r\nTEXT\r\n  1\r\n"
      "IN A BLOCK\r\n  0\r\nENDBLK\r\n  0\r\nENDSEC\r\n";
  // The section goes in just before ENTITIES. The search needs the exact spacing and CR LF that
  // R12Drawing writes; if it found nothing, insert would throw.
  drawing.insert(drawing.find("  0\r\nSECTION\r\n  2\r\nENTITIES"), blocks);
  WriteFileBytes(dir / "blocks.dxf", drawing);
  // In the block the text does lie two lines below its TEXT line, so the refusal comes from the
  // section it is in and not from a wrong offset.
  Outcome offset = Sh("$B -q --offset 2 blocks.dxf blocks.csv");
  EXPECT_EQ(offset.status, 1);
  EXPECT_EQ(offset.err,
            "kestrum-bill: blocks.dxf: its TEXT entities are only in BLOCKS, which the reading by offset does not "
            "reach; give --by-code --blocks; no bill made\n");
  // Reading by code alone does not enter the blocks either, and the message then names only the
  // flag that is still needed.
  Outcome byCode = Sh("$B -q --by-code blocks.dxf blocks.csv");
  EXPECT_EQ(byCode.status, 1);
  EXPECT_EQ(byCode.err,
            "kestrum-bill: blocks.dxf: its TEXT entities are only in BLOCKS; give --blocks too; no bill made\n");
  // With both flags the same file gives a bill, which shows that the advice in the first message
  // works.
  EXPECT_EQ(Sh("$B -q --by-code --blocks blocks.dxf blocks.csv").status, 0);
}
