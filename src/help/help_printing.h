// Printing help: the topic on show or the whole help file, written to the
// print channel that the print dialog opened.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct HelpData;

// A help line as it is printed: the first link-start byte and then the
// first link-end byte turned into blanks; a second link keeps its bytes.
std::string HelpPrintLine(std::string_view line);
// The same for a line printed in pieces: marks says which of the two bytes
// were blanked in the pieces before.
struct HelpLineMarks {
  bool start = false;
  bool end = false;
};
void BlankFirstMarkers(std::string& piece, HelpLineMarks& marks);

// With PrintChannel open, writes help to it and closes it (PrintChannel 0):
// what 0 the lines of the topic on show as held (80 characters each), what
// 1 the whole help file from its first byte, each line as the file holds it
// (neither cut nor with its tabs expanded), leaving out every line that
// holds ".TOPIC" anywhere together with the line after it. Any other what
// only closes the channel. No page breaks. A failed write shows
// PrinterErrorBox, a failed read ErrorDetailsBox: Retry repeats it and
// printing goes on, Cancel ends it. Esc (or Ctrl+C) asks "Stop printing?",
// as for a file (PrintJobStopped).
// The help file stays open for the help window, which positions it itself.
void PrintHelpText(HelpData& help, std::int16_t what);
