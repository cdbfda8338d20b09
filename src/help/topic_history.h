// The topics shown since help was opened, for Back and the History list.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::int16_t HistoryEntries = 20;

struct TopicHistoryRecord {
  // Entries 1 to HistoryCount, oldest first, each a name filled with blanks
  // to 30 characters; entry HistoryCount is the topic on show. Index 0 is
  // not used.
  std::array<std::string, HistoryEntries + 1> TopicHistory;
  std::int16_t HistoryCount = 0;
};

// Adds the name of a topic just shown as the newest entry; with all 20 in
// use, the oldest goes. Every topic shown is recorded, also the one already
// on show.
void RecordTopic(TopicHistoryRecord& history, std::string_view name);

// Empties the history.
void ClearHistory(TopicHistoryRecord& history);

// Entry number of the history, without its trailing blanks.
std::string HistoryEntry(const TopicHistoryRecord& history, int number);

// Whether the help window's Back and History buttons may be used: Back
// needs a topic before the one on show, History two.
struct HistoryButtonStates {
  bool Back = false;
  bool History = false;
};
HistoryButtonStates HistoryButtons(const TopicHistoryRecord& history);

// The names of the History list: the topic on show first, the oldest last.
std::vector<std::string> HistoryNewestFirst(const TopicHistoryRecord& history);
