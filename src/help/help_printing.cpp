#include "help/help_printing.h"

#include <algorithm>
#include <utility>

#include "help/help_file.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/print_input.h"
#include "print/print_job_stop.h"
#include "print/printer_helpers.h"

namespace {

bool PrintTopic(const HelpData& help) {
  for (const std::string& line : help.TopicText)
    if (!PrintLine(HelpPrintLine(line)) || PrintJobStopped()) return false;
  return true;
}

constexpr std::string_view TopicHeader = ".TOPIC";

// Whether the line file has just read holds the header word, also in the
// rest of a line longer than the reader keeps (searched as it is read
// again, across the edges of its pieces). Sets failed after a Cancel.
bool HoldsTopicHeader(PrintInput& file, std::string_view head, bool& failed) {
  if (head.find(TopicHeader) != std::string_view::npos) return true;
  if (!file.LineCut()) return false;
  std::string window(head.substr(head.size() - std::min(head.size(), TopicHeader.size() - 1)));
  bool found = false;
  failed = !RunGuarded(ErrorDetailsBox, [&] {
    return file.PassRestOfLine([&](std::string_view piece) {
      if (found) return;
      window.append(piece);
      found = window.find(TopicHeader) != std::string::npos;
      window.erase(0, window.size() - std::min(window.size(), TopicHeader.size() - 1));
    });
  });
  return found;
}

bool PrintManual(HelpData& help) {
  PrintInput file(*help.HelpFile, help.HelpFileName);
  file.Rewind();
  std::string line;
  bool atEnd = false;
  const auto read = [&] { return RunGuarded(ErrorDetailsBox, [&] { return file.ReadLine(line, atEnd); }); };
  for (;;) {
    if (!read()) return false;
    if (atEnd) return true;
    bool failed = false;
    if (HoldsTopicHeader(file, line, failed)) {
      // A header and the topic's name after it are not text.
      if (!read()) return false;
      if (atEnd) return true;
      continue;
    }
    if (failed) return false;
    HelpLineMarks marks;
    if (!PrintInputLine(file, line, [&](std::string& piece) { BlankFirstMarkers(piece, marks); })) return false;
    if (PrintJobStopped()) return false;
  }
}

}  // namespace

void BlankFirstMarkers(std::string& piece, HelpLineMarks& marks) {
  for (auto [marker, blanked] : {std::pair{LinkStart, &marks.start}, std::pair{LinkEnd, &marks.end}}) {
    if (*blanked) continue;
    if (const auto at = piece.find(marker); at != std::string::npos) {
      piece[at] = ' ';
      *blanked = true;
    }
  }
}

std::string HelpPrintLine(std::string_view line) {
  std::string printed(line);
  HelpLineMarks marks;
  BlankFirstMarkers(printed, marks);
  return printed;
}

void PrintHelpText(HelpData& help, std::int16_t what) {
  if (PrintChannel == 0) return;
  if (PrintJobStopped(true)) what = -1;  // the screen is drawn again at once
  if (what == 0) PrintTopic(help);
  else if (what == 1 && help.IsOpen()) PrintManual(help);
  ClosePrintChannel();
}
