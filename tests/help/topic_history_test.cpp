/*
 * Checks the record of help topics shown, which RecordTopic fills and the other calls read or
 * clear. One test looks at the button states after each of three topics. The other records more
 * topics than are kept, then empties the record.
 */
#include "help/topic_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TopicHistoryTest, ButtonsFollowTheNumberOfTopicsShown) {
  TopicHistoryRecord history;
  const struct {
    const char* name;
    bool back;
    bool list;
  } rows[] = {{"Contents", false, false}, {"Main window", true, false}, {"Contents", true, true}};
  for (const auto& row : rows) {
    RecordTopic(history, row.name);
    const HistoryButtonStates states = HistoryButtons(history);
    EXPECT_EQ(states.Back, row.back) << history.HistoryCount;
    EXPECT_EQ(states.History, row.list) << history.HistoryCount;
  }
  // The same topic twice is two entries; entries are 30 characters.
  EXPECT_EQ(history.TopicHistory[3], std::string("Contents").append(22, ' '));
  EXPECT_EQ(HistoryNewestFirst(history), (std::vector<std::string>{"Contents", "Main window", "Contents"}));
}

TEST(TopicHistoryTest, KeepsTheLatestTwenty) {
  TopicHistoryRecord history;
  // Of 25 topics the first 25 - 20 = 5 drop out, leaving "Topic 6" as the oldest. The trailing
  // blanks must not come back in the names.
  for (int topic = 1; topic <= 25; ++topic) RecordTopic(history, "Topic " + std::to_string(topic) + "   ");
  EXPECT_EQ(history.HistoryCount, 20);
  const auto names = HistoryNewestFirst(history);
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), "Topic 25");
  EXPECT_EQ(names.back(), "Topic 6");
  EXPECT_EQ(HistoryEntry(history, 21), "");
  ClearHistory(history);
  EXPECT_EQ(history.HistoryCount, 0);
  EXPECT_TRUE(HistoryNewestFirst(history).empty());
}

}  // namespace
