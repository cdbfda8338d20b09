/*
 * Keeps topic names in a fixed array used from index 1, where the count is also the index of the
 * newest entry, so recording, listing and button states all follow from it.
 */
#include "help/topic_history.h"

#include <algorithm>

#include "help/help_text.h"

void RecordTopic(TopicHistoryRecord& history, std::string_view name) {
  auto& entries = history.TopicHistory;
  ++history.HistoryCount;
  if (history.HistoryCount > HistoryEntries) {
    // The count is now 21: entries 2 to 20 move down to 1 to 19, the oldest is lost, and slot 20
    // is free for the new name.
    std::move(entries.begin() + 2, entries.end(), entries.begin() + 1);
    history.HistoryCount = HistoryEntries;
  }
  entries[static_cast<std::size_t>(history.HistoryCount)] = FilledTo(RightTrimmed(name), 30);
}

void ClearHistory(TopicHistoryRecord& history) { history = TopicHistoryRecord{}; }

std::string HistoryEntry(const TopicHistoryRecord& history, int number) {
  if (number < 1 || number > history.HistoryCount) return {};
  return std::string(RightTrimmed(history.TopicHistory[static_cast<std::size_t>(number)]));
}

HistoryButtonStates HistoryButtons(const TopicHistoryRecord& history) {
  return {history.HistoryCount >= 2, history.HistoryCount >= 3};
}

std::vector<std::string> HistoryNewestFirst(const TopicHistoryRecord& history) {
  std::vector<std::string> names;
  for (int number = history.HistoryCount; number >= 1; --number) names.push_back(HistoryEntry(history, number));
  return names;
}
