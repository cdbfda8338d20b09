// The help file that ships: every link leads to a topic, Contents reaches
// every topic and every topic links back to it, no line is longer than the
// help window shows, and the sample bill lines are the ones Kestrum writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "bill/batch_command.h"
#include "core/settings_file.h"
#include "core/text_line_reader.h"
#include "core/trimmed.h"
#include "core/user_settings.h"
#include "help/help_file.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

const std::string ShippedHelp = std::string(KESTRUM_SOURCE_DIR) + "/src/help/kestrum.hlp";

// The link targets of a topic's lines; a LinkStart without its LinkEnd
// fails the test.
std::vector<std::string> LinksOf(const std::vector<std::string>& lines, const std::string& topic) {
  std::vector<std::string> links;
  for (const std::string& line : lines) {
    // Each line is searched on its own, so a link has to start and end on the same line. Setting
    // at to the end marker makes the next search begin just past it. With < and > for the markers,
    // "<A> <B>" gives start 0, end 2 and target "A", then the search resumes at 3 and finds the
    // start at 4.
    for (std::size_t at = line.find(LinkStart); at != std::string::npos; at = line.find(LinkStart, at + 1)) {
      const std::size_t end = line.find(LinkEnd, at + 1);
      if (end == std::string::npos) {
        ADD_FAILURE() << "a link without its end marker in " << topic << ": " << line;
        break;
      }
      links.push_back(line.substr(at + 1, end - at - 1));
      at = end;
    }
  }
  return links;
}

// Walks the links breadth first from Contents, loading one topic at a time into help.TopicText,
// and afterwards compares the entries reached with the whole index.
TEST(ShippedHelpTest, LinksLeadToTopicsThatContentsReaches) {
  testing_support::ScriptedUi ui;
  tk::ScopedUserInterface installed(ui);
  HelpData help;
  IndexHelpFile(help, ShippedHelp);
  ASSERT_TRUE(help.IsOpen());
  ASSERT_GT(FindTopic(help, "Contents"), 0);

  // An entry goes into reached when it is queued, not when it is loaded. That keeps a topic from
  // being queued twice and ends the walk, since topics link back to Contents and so form cycles.
  std::set<int> reached{FindTopic(help, "Contents")};
  std::deque<int> pending(reached.begin(), reached.end());
  while (!pending.empty()) {
    const int entry = pending.front();
    pending.pop_front();
    ASSERT_TRUE(LoadTopic(help, entry));
    // Index names can carry trailing blanks, which would spoil the comparison with "Contents"
    // below.
    const std::string name(RightTrimmed(help.TopicIndex[static_cast<std::size_t>(entry)].Name));
    EXPECT_FALSE(help.TopicText.empty()) << name << " has no text";
    // Contents itself needs no link back, so it starts out as satisfied.
    bool backToContents = name == "Contents";
    for (const std::string& link : LinksOf(help.TopicText, name)) {
      const int target = FindTopic(help, link);
      EXPECT_GT(target, 0) << "a link in " << name << " to a topic that is not there: " << link;
      // FindTopic gives 0 for an unknown name. The failure is already recorded, and 0 must not be
      // queued because it is no topic entry.
      if (target == 0) continue;
      backToContents = backToContents || target == FindTopic(help, "Contents");
      if (reached.insert(target).second) pending.push_back(target);
    }
    EXPECT_TRUE(backToContents) << name << " does not link back to Contents";
  }
  // Entries count from 1, as 0 means not found, so the last one equals TopicCount.
  for (int entry = 1; entry <= help.TopicCount(); ++entry)
    EXPECT_TRUE(reached.contains(entry)) << "Contents cannot reach "
                                         << help.TopicIndex[static_cast<std::size_t>(entry)].Name;
  EXPECT_TRUE(ui.shown.empty());
}

TEST(ShippedHelpTest, LinesFitTheWindowAndEndWithCrLf) {
  TextLineReader reader;
  ASSERT_EQ(reader.Open(ShippedHelp), 0);
  int number = 0;
  while (!reader.AtEnd()) {
    const std::string line(reader.ReadLine());
    ++number;
    EXPECT_LE(line.size(), TopicLineLength) << "line " << number << " is longer than 80: " << line;
    EXPECT_EQ(line.find('\t'), std::string::npos) << "line " << number << " holds a tab";
    // Asked after ReadLine because it describes the line just read. The last line of the file is
    // held to it as well.
    EXPECT_EQ(reader.LastLineEnd(), LineEnd::CarriageReturnLineFeed) << "line " << number;
  }
  // An empty file would skip the loop and pass without a single check.
  EXPECT_GT(number, 0);
}

// The text lines of the shipped help's topic name.
std::vector<std::string> TopicLines(const std::string& name) {
  testing_support::ScriptedUi ui;
  tk::ScopedUserInterface installed(ui);
  HelpData help;
  IndexHelpFile(help, ShippedHelp);
  const int entry = FindTopic(help, name);
  // ADD_FAILURE lets the function go on and return a value, which an ASSERT could not do here. The
  // test for 0 comes first so that LoadTopic is not called without an entry.
  if (entry == 0 || !LoadTopic(help, entry)) ADD_FAILURE() << "no topic " << name;
  return help.TopicText;
}

// The first line of lines that starts with prefix, its trailing blanks cut;
// empty when there is none.
std::string LineStartingWith(const std::vector<std::string>& lines, std::string_view prefix) {
  // The first match wins, so a prefix must be long enough to pick out the wanted line.
  for (const std::string& line : lines)
    if (line.starts_with(prefix)) return std::string(RightTrimmed(line));
  return {};
}

struct BillSample {
  const char* topic;
  // The failure message prints the first three, so a sample needs at least that many.
  std::vector<std::string> flags;   // after --offset 12
  bool valuesInFields4To6;          // the value fields Numeric instead of Blank
  std::vector<const char*> starts;  // how the sample lines begin, after their indent
};

TEST(ShippedHelpTest, SampleBillLinesAreWhatTheBillMakerWritesForTheDemoDrawing) {
  const std::vector<BillSample> samples{
      {"Pravo layout",
       {"--pravo", "--csv", "--no-remove"},
       false,
       {"\"Kestrum\"", "\"PUMP SET 2", "\"PIPE 50mm", "\"STEEL PLATE", "\"No.\""}},
      {"Pravo layout", {"--pravo", "--csv", "--remove"}, false, {"\"PUMP SET\","}},
      {"Pravo layout", {"--pravo", "--ascii", "--no-remove"}, false, {"Kestrum ", "PUMP SET 2", "PIPE 50mm"}},
      {"Ten-field layout",
       {"--no-pravo", "--csv", "--no-remove"},
       false,
       {"\"Kestrum\"", "\"PUMP SET 2", "\"PIPE 50mm"}},
      {"Ten-field layout", {"--no-pravo", "--ascii", "--no-remove"}, false, {" PUMP SET 2"}},
      {"Ten-field layout", {"--no-pravo", "--csv", "--remove"}, true, {"\"STEEL PLATE x x\""}},
      {"Text length", {"--pravo", "--csv", "--no-remove"}, false, {"\"STEEL PLATE 1200", "\"No.\""}},
  };
  const testing_support::ScopedTempDir temp;
  const std::string drawing = std::string(KESTRUM_SOURCE_DIR) + "/demo/PLAN.DXF";
  for (const BillSample& sample : samples) {
    // Fresh settings for each sample, so that Numeric fields set for one do not carry over to the
    // next.
    UserSettingsRecord settings;
    if (sample.valuesInFields4To6)
      for (int field = 4; field <= 6; ++field) {
        settings.FieldNumeric[static_cast<std::size_t>(field)] = 1;
        settings.FieldBlank[static_cast<std::size_t>(field)] = 0;
      }
    testing_support::WriteFileBytes(temp / "kestrum.ini", SettingsFileText(settings));
    std::vector<std::string> args{"--ini", temp / "kestrum.ini", "--offset", "12", "--quiet"};
    args.insert(args.end(), sample.flags.begin(), sample.flags.end());
    args.insert(args.end(), {drawing, temp / "BILL.TXT"});
    // The views point into the strings of args, which must stay unchanged until the command has
    // run.
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::FILE* err = std::tmpfile();
    ASSERT_EQ(RunBatchCommand(views, {.Out = err, .Err = err, .In = err}), BatchBillFinished);
    std::fclose(err);

    std::vector<std::string> bill;
    std::istringstream written(testing_support::ReadFileBytes(temp / "BILL.TXT"));
    // getline removes the line feed but leaves the carriage return, which is cut here: "AB\r"
    // becomes "AB". Without one, find gives npos and the whole line is kept.
    for (std::string line; std::getline(written, line, '\n');) bill.push_back(line.substr(0, line.find('\r')));
    std::vector<std::string> shown;
    // Only the two blanks of the help's indent are removed. A sample line indented by three keeps
    // one, which is how the start " PUMP SET 2" can match.
    for (const std::string& line : TopicLines(sample.topic))
      if (line.starts_with("  ")) shown.push_back(line.substr(2));
    for (const char* start : sample.starts) {
      const std::string inHelp = LineStartingWith(shown, start);
      // Needed beside the comparison: a line absent from both help and bill would give two empty
      // strings, which are equal.
      EXPECT_FALSE(inHelp.empty()) << sample.topic << " has no sample line starting " << start;
      EXPECT_EQ(inHelp, LineStartingWith(bill, start))
          << sample.topic << ", " << sample.flags[0] << " " << sample.flags[1] << " " << sample.flags[2];
    }
  }
}

}  // namespace
