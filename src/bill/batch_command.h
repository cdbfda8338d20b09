// kestrum-bill: makes one bill from the command line, through the same run
// as the Make Bill dialog.
#pragma once

#include <cstdio>
#include <span>
#include <string_view>

// Where the command talks. The terminal flags decide whether the Verify Text
// question can be asked (in) and whether a progress bar is drawn (err).
struct BatchStreams {
  std::FILE* Out = stdout;  // --help and --version
  std::FILE* Err = stderr;  // the boxes as text, the progress bar, errors
  std::FILE* In = stdin;    // answers to questions
  bool InIsTerminal = false;
  bool ErrIsTerminal = false;
};

// Exit statuses.
inline constexpr int BatchBillFinished = 0;  // also when the item limit ended the bill
inline constexpr int BatchRunFailed = 1;     // an error, a refusal of the scanner, a No, a stop
inline constexpr int BatchBadUsage = 2;

// Runs the command; args are the arguments after the program name. Changes
// UserSettings (to the settings of the run), never writes a settings file.
int RunBatchCommand(std::span<const std::string_view> args, const BatchStreams& streams);
