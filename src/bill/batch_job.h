// One bill of the batch command: the drawing's copy when it is on a pipe,
// the run, the bill renamed into place in the folder form, the command's
// own lines about how it ended, and its exit status.
#pragma once

#include <cstdio>
#include <string>
#include <sys/types.h>

#include "bill/batch_options.h"
#include "bill/batch_ui.h"
#include "bill/bill_run.h"
#include "core/user_settings.h"

// Exit statuses, of one bill and of the command (the worst of its bills).
inline constexpr int BatchBillFinished = 0;
inline constexpr int BatchRunFailed = 1;     // an error or a refusal: nothing or part of a bill written
inline constexpr int BatchBadUsage = 2;      // also a settings file of --ini that cannot be used
inline constexpr int BatchBillCutShort = 3;  // the item limit, or a stop
inline constexpr int BatchWarned = 4;        // warnings, with --strict

// Of two statuses the one a script must hear about.
int WorseStatus(int first, int second);

// What every bill of one command shares.
struct BatchRunSetup {
  const UserSettingsRecord* Settings = nullptr;
  TextualFieldFlags TextualField{};
  TextLineRule TextLine;
  const BatchOptions* Options = nullptr;
  mode_t FileMode = 0644;       // of a bill made under a temporary name: 0666 less the umask
  bool SettingsWarned = false;  // the settings file could not be used: the defaults were
};

struct BatchJob {
  std::string Drawing;  // as named; "-" standard input
  std::string Bill;     // as named; "-" standard output
  // The folder form: the bill is made under a temporary name beside it and
  // renamed when complete, so it is there complete or not at all.
  bool Replace = false;
  // A reason found before the run (no bill name, a bill named twice): the
  // job fails with it, naming the drawing.
  std::string Refusal;
  // The -o form: the rows go here (Bill only names the sheet), none to a
  // file.
  SheetTable* Collect = nullptr;
};

struct BatchJobOutcome {
  int Status = BatchBillFinished;
  std::string StatsJson;  // with --stats=json: one line
  bool Complete = false;  // a whole bill (also one cut at the item limit)
};

// Makes the bill of job; its messages and the command's lines go to err
// (through ui for the run's boxes, which ui also writes to err).
BatchJobOutcome RunBatchJob(const BatchJob& job, const BatchRunSetup& setup, BatchUi& ui, std::FILE* err);

// "kestrum-bill: message" on err.
void SayLine(std::FILE* err, const std::string& message);

// A name as the messages show it: "standard input" or "standard output"
// for "-".
std::string ShownName(const std::string& name, bool isOutput);
