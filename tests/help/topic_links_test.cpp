#include "help/topic_links.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "help/help_file.h"

namespace {

// Held lines, with < and > written for the link bytes.
std::vector<std::string> Topic(std::vector<std::string> lines) {
  for (auto& line : lines) {
    for (char& c : line) {
      if (c == '<') c = LinkStart;
      if (c == '>') c = LinkEnd;
    }
    line = HeldTopicLine(line);
  }
  return lines;
}

std::optional<TextPlace> At(int line, int column) { return TextPlace{line, column}; }

TEST(TopicLinksTest, NextAndPreviousWrapAroundTheTopic) {
  const auto lines = Topic({"<One> and <Two>", "no link", "   <Three>"});
  // Columns of the selected link are one after its LinkStart.
  const struct {
    int line, column;
    std::optional<TextPlace> next, previous;
  } rows[] = {
      {0, 0, At(1, 1), At(3, 4)},   // none selected: the first, or the last
      {1, 2, At(1, 11), At(3, 4)},  // the first: Shift+Tab wraps to the last
      {1, 12, At(3, 4), At(1, 1)},
      {3, 5, At(1, 1), At(1, 11)},  // the last: Tab wraps to the first
  };
  for (const auto& row : rows) {
    EXPECT_EQ(NextLinkStart(lines, row.line, row.column), row.next) << row.line << "," << row.column;
    EXPECT_EQ(PreviousLinkStart(lines, row.line, row.column), row.previous) << row.line << "," << row.column;
  }
  // The only link is found again from itself; a topic without links has none.
  const auto single = Topic({"text", "see <Only>"});
  EXPECT_EQ(NextLinkStart(single, 2, 6), At(2, 5));
  EXPECT_EQ(PreviousLinkStart(single, 2, 6), At(2, 5));
  const auto none = Topic({"text", "more"});
  EXPECT_EQ(NextLinkStart(none, 0, 0), std::nullopt);
  EXPECT_EQ(PreviousLinkStart(none, 0, 0), std::nullopt);
  EXPECT_EQ(NextLinkStart({}, 0, 0), std::nullopt);
}

TEST(TopicLinksTest, TheLinkUnderAColumn) {
  const std::string line = Topic({"go <Making a bill> or <Main window>."})[0];
  const struct {
    int column;
    std::optional<std::string> link;
  } rows[] = {
      {4, "Making a bill"},                                            // on its LinkStart
      {10, "Making a bill"},                                           // on its text
      {18, "Making a bill"},                                           // on its LinkEnd
      {19, std::nullopt},                                              // between the links
      {2, std::nullopt},     {23, "Main window"}, {36, std::nullopt},  // after the last link
      {90, std::nullopt},                                              // beyond the line
  };
  for (const auto& row : rows) EXPECT_EQ(LinkAtColumn(line, row.column), row.link) << row.column;
  EXPECT_EQ(LinkEndFrom(line, 1), 18);
  EXPECT_EQ(LinkEndFrom(line, 37), 0);
}

}  // namespace
