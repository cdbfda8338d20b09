// The help file that ships: every link leads to a topic, Contents reaches
// every topic and every topic links back to it, and no line is longer than
// the help window shows.
#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/text_line_reader.h"
#include "core/trimmed.h"
#include "help/help_file.h"
#include "support/scripted_ui.h"

namespace {

const std::string ShippedHelp = std::string(KESTRUM_SOURCE_DIR) + "/src/help/kestrum.hlp";

// The link targets of a topic's lines; a LinkStart without its LinkEnd
// fails the test.
std::vector<std::string> LinksOf(const std::vector<std::string>& lines, const std::string& topic) {
  std::vector<std::string> links;
  for (const std::string& line : lines) {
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

TEST(ShippedHelpTest, LinksLeadToTopicsThatContentsReaches) {
  testing_support::ScriptedUi ui;
  tk::ScopedUserInterface installed(ui);
  HelpData help;
  IndexHelpFile(help, ShippedHelp);
  ASSERT_TRUE(help.IsOpen());
  ASSERT_GT(FindTopic(help, "Contents"), 0);

  std::set<int> reached{FindTopic(help, "Contents")};
  std::deque<int> pending(reached.begin(), reached.end());
  while (!pending.empty()) {
    const int entry = pending.front();
    pending.pop_front();
    ASSERT_TRUE(LoadTopic(help, entry));
    const std::string name(RightTrimmed(help.TopicIndex[static_cast<std::size_t>(entry)].Name));
    EXPECT_FALSE(help.TopicText.empty()) << name << " has no text";
    bool backToContents = name == "Contents";
    for (const std::string& link : LinksOf(help.TopicText, name)) {
      const int target = FindTopic(help, link);
      EXPECT_GT(target, 0) << "a link in " << name << " to a topic that is not there: " << link;
      if (target == 0) continue;
      backToContents = backToContents || target == FindTopic(help, "Contents");
      if (reached.insert(target).second) pending.push_back(target);
    }
    EXPECT_TRUE(backToContents) << name << " does not link back to Contents";
  }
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
    EXPECT_EQ(reader.LastLineEnd(), LineEnd::CarriageReturnLineFeed) << "line " << number;
  }
  EXPECT_GT(number, 0);
}

}  // namespace
