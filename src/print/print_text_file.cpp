/*
 * Takes a print job from an open channel to a closed one. The first line is read ahead for two
 * warnings, then the file is rewound and each line is sent, followed by the page check and a look
 * for a stop. Opening and reading run as guarded steps, so a Retry repeats just the step that
 * failed.
 */
#include "print/print_text_file.h"

#include <cstdint>
#include <string_view>

#include "core/globals.h"
#include "core/text_line_reader.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/print_input.h"
#include "print/print_job_stop.h"
#include "print/printer_helpers.h"
#include "toolkit/dialogs.h"

namespace {

constexpr std::size_t LongestPlainLine = 80;

bool HasMarkerWord(std::string_view line) {
  std::string lower(line);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("kestrum") != std::string::npos;
}

// The job once the file is open; false when the user cancelled an error.
bool PrintLines(PrintInput& file) {
  std::string line;
  bool atEnd = false;
  // With no line to read, line stays empty, so the marker warning appears and the loop below ends
  // at once.
  if (!RunGuarded(ErrorDetailsBox, [&] { return file.ReadLine(line, atEnd); })) return false;
  if (!HasMarkerWord(line))
    tk::MsgBox(std::string("Warning ! file was not created by Kestrum.") + LineBreak +
                   "If it is a plain ASCii file then it may" + LineBreak + "still print out correctly",
               tk::vbOKOnly, "Invalid File");
  if (line.size() > LongestPlainLine)
    tk::MsgBox(
        std::string("Warning ! file may not be a plain ASCii file") + LineBreak + "and it may not print out correctly",
        tk::vbOKOnly, "Invalid File");
  // The line read for the warnings has not been printed yet, so printing starts over from it.
  file.Rewind();
  for (;;) {
    if (!RunGuarded(ErrorDetailsBox, [&] { return file.ReadLine(line, atEnd); })) return false;
    if (atEnd) return true;
    if (!PrintInputLine(file, line)) return false;
    // 2 is a Cancel at the page break, which ends the job like the end of the file.
    if (PrinterPageCheck() == 2) return true;
    if (PrintJobStopped()) return false;
  }
}

}  // namespace

void PrintTextFile(const std::string& name) {
  if (PrintChannel == 0) return;
  // The screen is drawn again at once where the print dialog was.
  if (PrintJobStopped(true)) {
    ClosePrintChannel();
    return;
  }
  {
    // file keeps a reference to reader, so reader has to be declared first and outlive it.
    TextLineReader reader;
    PrintInput file(reader, name);
    if (RunGuarded(ErrorDetailsBox, [&] { return file.Open(); })) PrintLines(file);
  }
  ClosePrintChannel();
}
