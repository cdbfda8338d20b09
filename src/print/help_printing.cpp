/*
 * Prints help as plain lines, either the topic held in memory or the whole help file, to a print
 * channel that must already be open. The first line that cannot be read or printed ends the work,
 * and the channel is closed whether or not everything was printed.
 */
#include "print/help_printing.h"

#include "help/help_file.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/print_input.h"
#include "print/printer_helpers.h"

namespace {

bool PrintTopic(const HelpData& help) {
  for (const std::string& line : help.TopicText)
    if (!PrintLine(HelpPrintLine(line))) return false;
  return true;
}

bool PrintManual(HelpData& help) {
  PrintInput file(*help.HelpFile, help.HelpFileName);
  // Starts at the top, wherever earlier reading left the file.
  file.Rewind();
  std::string line;
  bool atEnd = false;
  const auto read = [&] { return RunGuarded(ErrorDetailsBox, [&] { return file.ReadLine(line, atEnd); }); };
  for (;;) {
    if (!read()) return false;
    if (atEnd) return true;
    if (line.find(".TOPIC") != std::string::npos) {
      // A header and the topic's name after it are not text.
      if (!read()) return false;
      if (atEnd) return true;
      continue;
    }
    if (!PrintLine(HelpPrintLine(line))) return false;
  }
}

}  // namespace

std::string HelpPrintLine(std::string_view line) {
  std::string printed(line);
  // A marker is overwritten, not removed, so the text after it keeps its column.
  for (const char marker : {LinkStart, LinkEnd})
    if (const auto at = printed.find(marker); at != std::string::npos) printed[at] = ' ';
  return printed;
}

void PrintHelpText(HelpData& help, std::int16_t what) {
  if (PrintChannel == 0) return;
  if (what == 0) PrintTopic(help);
  else if (what == 1 && help.IsOpen()) PrintManual(help);
  ClosePrintChannel();
}
