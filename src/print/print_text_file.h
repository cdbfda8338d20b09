// Printing a text file to the print channel that the print dialog opened.
#pragma once

#include <string>

// With PrintChannel open: reads the file name by the text-line rules and
// writes each of its lines to the channel, calling PrinterPageCheck after
// each (Cancel in the "Printer Paused" box stops after the line just
// written). Before that, two warnings that are shown and then go on ("Invalid
// File"): a first line without "kestrum" in any case, and a first line of
// more than 80 characters. A failure to write shows PrinterErrorBox, one to
// open or read the file ErrorDetailsBox: Retry repeats that step and goes
// on from there, Cancel ends the job. Meanwhile the screen stays drawn, and
// Esc (or Ctrl+C) asks "Stop printing?" (PrintJobStopped): Yes ends the
// job as Cancel does, what was printed staying printed. The channel
// (PrintChannel 0) and the file are closed whenever it ends. Only the bytes the file held when it was opened are
// printed, so a file printed onto its own end cannot grow for ever.
void PrintTextFile(const std::string& name);
