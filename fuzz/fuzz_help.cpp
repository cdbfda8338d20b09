// Feeds arbitrary bytes to the help index as a kestrum.hlp, then loads every
// topic and walks its links as Tab and Shift+Tab would. Besides crashes and
// sanitizer reports it checks what the help window relies on: every held
// line is exactly one screen line wide (in cells), a topic holds the lines its entry
// counts, a name finds its own topic or an earlier one of the same name, and
// the link search stays on the topic's lines.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "help/cell_columns.h"
#include "help/help_file.h"
#include "help/topic_links.h"
#include "memory_file.h"

namespace {

void CheckPlace(const std::optional<TextPlace>& place, const std::vector<std::string>& lines) {
  if (!place) return;
  if (place->Line < 1 || place->Line > static_cast<int>(lines.size())) std::abort();
  if (place->Column < 1 || place->Column > static_cast<int>(TopicLineLength)) std::abort();
  const std::string& line = lines[static_cast<std::size_t>(place->Line - 1)];
  const std::size_t at = OffsetOfColumn(line, place->Column);
  if (at >= line.size() || line[at] != LinkStart) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  const MemoryFile file(data);
  HelpData help;
  IndexHelpFile(help, file.Name());
  if (!help.IsOpen()) return 0;
  if (help.TopicCount() < 1) std::abort();

  for (int entry = 1; entry <= help.TopicCount(); ++entry) {
    const TopicEntry& topic = help.TopicIndex[static_cast<std::size_t>(entry)];
    if (topic.Name.size() != TopicNameLength) std::abort();
    if (topic.Start < 1 || topic.Start > static_cast<std::int64_t>(size) + 1) std::abort();
    const int found = FindTopic(help, topic.Name);
    if (found < 1 || found > entry) std::abort();
    if (!LoadTopic(help, entry)) continue;
    if (help.TopicText.size() != static_cast<std::size_t>(topic.LineCount)) std::abort();
    for (const std::string& line : help.TopicText) {
      if (CellsOf(line) != static_cast<int>(TopicLineLength)) std::abort();
    }
    // A few steps each way, from no selection on, as Tab and Shift+Tab go.
    std::optional<TextPlace> next = NextLinkStart(help.TopicText, 0, 0);
    for (int step = 0; step < 4 && next; ++step) {
      CheckPlace(next, help.TopicText);
      next = NextLinkStart(help.TopicText, next->Line, next->Column + 1);
    }
    std::optional<TextPlace> previous = PreviousLinkStart(help.TopicText, 0, 0);
    for (int step = 0; step < 4 && previous; ++step) {
      CheckPlace(previous, help.TopicText);
      previous = PreviousLinkStart(help.TopicText, previous->Line, previous->Column + 1);
    }
  }
  ReleaseHelpData(help);
  return 0;
}
