#include "bill/batch_command.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "bill/batch_options.h"
#include "bill/batch_sheet.h"
#include "bill/batch_ui.h"
#include "bill/bill_run.h"
#include "bill/bill_writer.h"
#include "bill/make_bill_options.h"
#include "core/bill_name.h"
#include "core/replacement_file.h"
#include "core/settings_file.h"
#include "core/user_settings.h"
#include "print/file_helpers.h"
#include "toolkit/platform/program_files.h"

#ifndef KESTRUM_VERSION
#define KESTRUM_VERSION "unknown"
#endif

namespace {

// Settings as the interactive program would have them: defaults, then the
// settings file. A file named by --ini must be usable as it is (else false:
// bad usage); the settings file the program reads at start (SettingsFilePath)
// is used as the program uses it, its boxes shown as text and the fall-back counted as a
// warning. Nothing is written.
struct LoadedSettings {
  bool Usable = true;
  bool Warned = false;
};

LoadedSettings LoadBatchSettings(const BatchOptions& options, UserSettingsRecord& settings, std::FILE* err) {
  ResetSettings(settings);
  settings.DisplayBill = 1;
  const bool named = !options.IniFile.empty();
  std::string path = options.IniFile;
  if (!named) {
    path = SettingsFilePath();
    if (!IsRegularFile(path)) return {};
  }
  SettingsReadResult read = ReadSettingsFile(path, settings);
  switch (read.status) {
    case SettingsReadStatus::Read: return {};
    case SettingsReadStatus::MissingOrEmpty:
      if (!named) return {};  // the interactive program would write it anew with the defaults
      SayLine(err, "settings file " + path + " is missing or empty");
      return {false, false};
    case SettingsReadStatus::OldVersion:
      if (named) {
        SayLine(err, "settings file " + path + " is of an older version; save it again from Kestrum");
        return {false, false};
      }
      std::fputs(BoxAsText("Old iNi File", OldIniFileText()).c_str(), err);
      SayLine(err, "using the default settings; " + path + " is left as it is");
      ResetSettings(settings);
      return {true, true};
    case SettingsReadStatus::Damaged:
      if (named) {
        SayLine(err, read.line == 0 ? "settings file " + path + " cannot be read"
                                    : "settings file " + path + " is damaged at line " + std::to_string(read.line));
        return {false, false};
      }
      std::fputs(BoxAsText("File Error", IniLoadErrorText()).c_str(), err);
      if (read.line == 0) {
        SayLine(err, path + " cannot be read; using the default settings");
      } else {
        SayLine(err, path + ": reading stopped at line " + std::to_string(read.line) +
                         "; the items before it are used, the rest are defaults");
      }
      return {true, true};
  }
  return {};
}

void ApplyFlags(const BatchOptions& options, UserSettingsRecord& settings) {
  if (options.UsePravoFormat) settings.UsePravoFormat = *options.UsePravoFormat;
  if (options.OutputFileType) settings.OutputFileType = *options.OutputFileType;
  if (options.RemoveValuesAndUnits) settings.RemoveValuesAndUnits = *options.RemoveValuesAndUnits;
  settings.TextLength = options.TextLength;
  settings.ViewBillAfter = 0;  // nothing to view in
}

TextLineRule RuleOf(const BatchOptions& options) {
  return {options.Choice, options.TextOffset, options.AcceptText, options.Blocks, options.Coded};
}

// The mode a new file gets: 0666 less the umask (read once, before any
// worker starts, as reading it means setting it).
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

BatchUiShows ShowsOf(const BatchOptions& options, std::string label) {
  return {options.Verbose, !options.Quiet && options.Stats == BatchStatsForm::Text, std::move(label)};
}

// The statistics of a bill on out; statistics that cannot be written are
// an error (the status of the bill then), not a success without them.
int PutStatsLine(const BatchJobOutcome& outcome, std::FILE* out, std::FILE* err) {
  if (outcome.StatsJson.empty()) return outcome.Status;
  errno = 0;
  const bool written = std::fprintf(out, "%s\n", outcome.StatsJson.c_str()) >= 0;
  if (std::fflush(out) == 0 && written) return outcome.Status;
  const int errorNumber = errno != 0 ? errno : EIO;
  std::clearerr(out);
  SayLine(err, std::string(out == stderr ? "standard error" : "standard output") +
                   ": the statistics were not written: " + std::strerror(errorNumber));
  return WorseStatus(outcome.Status, BatchRunFailed);
}

// Standard input or output as a regular file that is also the other name:
// the bill would be written over its own drawing.
bool StreamIsFile(int fd, const std::string& name) {
  struct stat stream {};
  struct stat file {};
  return ::fstat(fd, &stream) == 0 && S_ISREG(stream.st_mode) && ::stat(name.c_str(), &file) == 0 &&
         stream.st_dev == file.st_dev && stream.st_ino == file.st_ino;
}

bool BillOverDrawing(const BatchOptions& options) {
  const bool inStream = options.Input == StandardStreamName;
  const bool outStream = options.Output == StandardStreamName;
  if (inStream && outStream) {
    struct stat in {};
    struct stat out {};
    return ::fstat(STDIN_FILENO, &in) == 0 && ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(in.st_mode) &&
           in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  }
  if (inStream) return StreamIsFile(STDIN_FILENO, options.Output);
  if (outStream) return StreamIsFile(STDOUT_FILENO, options.Input);
  return NamesSameFile(options.Input, options.Output);
}

// The question can be asked, when it must be; else said why not.
bool CanAskIfNeeded(const BatchOptions& options, const BatchStreams& streams) {
  if (options.Choice != TextLineChoice::Ask || streams.InIsTerminal) return true;
  SayLine(streams.Err,
          "standard input is not a terminal, so the text line cannot be asked for; "
          "give --offset N, --accept TEXT or --accept-first");
  return false;
}

// INPUT OUTPUT: one bill, its messages as they come, questions on the
// terminal.
int RunSingleBill(const BatchOptions& options, const BatchRunSetup& setup, const BatchStreams& streams) {
  if (!CanAskIfNeeded(options, streams)) return BatchBadUsage;
  // Refused before anything is opened for writing: a bill over its own drawing.
  if (BillOverDrawing(options)) {
    SayLine(streams.Err,
            "the output " + ShownName(options.Output, true) + " is the input drawing; name another output file");
    return BatchBadUsage;
  }
  BatchUi ui(streams.Err, streams.In);
  ui.Show(ShowsOf(options, {}));
  ui.EnableProgress(streams.ErrIsTerminal && !options.Quiet);
  ui.CatchInterrupt();
  BatchJobOutcome outcome = RunBatchJob({options.Input, options.Output, false, {}}, setup, ui, streams.Err);
  // Nothing but the bill on standard output when the bill goes there.
  return PutStatsLine(outcome, options.Output == StandardStreamName ? streams.Err : streams.Out, streams.Err);
}

// The folder of a drawing's bill below DIR: for a drawing named by a
// relative path its folders (site-a/pump.dxf gives DIR/site-a), so that
// drawings of one name in different folders keep apart; nothing for an
// absolute path. Empty with a reason when the path climbs above the
// current folder.
std::string BillSubfolder(const std::string& drawing, std::string& refusal) {
  if (drawing.starts_with('/')) return {};
  const std::filesystem::path folder = std::filesystem::path(drawing).parent_path().lexically_normal();
  std::string text = folder.string();
  if (text == "." || text.empty()) return {};
  if (text == ".." || text.starts_with("../")) {
    refusal =
        "its folder lies above the current one, so it has no place in the output folder; "
        "name it by an absolute path";
    return {};
  }
  if (!text.ends_with('/')) text += '/';
  return text;
}

}  // namespace

std::vector<BatchJob> FolderJobs(const BatchOptions& options) {
  std::vector<BatchJob> jobs;
  std::set<std::string> bills;
  const std::string dir = options.OutputDir + (options.OutputDir.ends_with('/') ? "" : "/");
  for (const std::string& drawing : options.Drawings) {
    BatchJob job{drawing, {}, true, {}};
    const auto slash = drawing.rfind('/');
    const std::string base = drawing.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string subfolder = BillSubfolder(drawing, job.Refusal);
    job.Bill = dir + subfolder + CsvNameFor(base);
    const auto dot = base.rfind('.');
    if (!job.Refusal.empty()) {
      // said as it is
    } else if (dot == std::string::npos || dot == 0) {
      job.Refusal = "no extension to replace, so no name for its bill";
    } else if (NamesSameFile(drawing, job.Bill)) {
      job.Refusal = "its bill " + job.Bill + " would be the drawing itself";
    } else if (!bills.insert(job.Bill).second) {
      job.Refusal = "its bill " + job.Bill + " is also the bill of a drawing before it";
    }
    jobs.push_back(std::move(job));
  }
  return jobs;
}

namespace {

// What a worker gives back for one drawing: its messages and outcome.
struct FinishedJob {
  bool Done = false;
  std::string Messages;
  BatchJobOutcome Outcome;
};

// One drawing's job with its messages kept in memory, so that they can be
// shown in drawing order.
FinishedJob RunKeepingMessages(const BatchJob& job, const BatchRunSetup& setup, const BatchOptions& options) {
  FinishedJob finished;
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* messages = ::open_memstream(&buffer, &size);
  if (messages == nullptr) {
    finished.Outcome.Status = BatchRunFailed;
    finished.Messages = std::string(BatchProgramName) + ": " + job.Drawing + ": " + std::strerror(errno) + "\n";
  } else {
    {
      BatchUi ui(messages, nullptr);
      ui.Show(ShowsOf(options, job.Drawing));
      finished.Outcome = RunBatchJob(job, setup, ui, messages);
    }
    std::fclose(messages);
    finished.Messages.assign(buffer, size);
    std::free(buffer);  // NOLINT: open_memstream's buffer is malloc'ed
  }
  finished.Done = true;
  return finished;
}

// While bills are made under temporary names: a reader of the statistics
// that goes away must not kill the command between a bill and its rename.
class BrokenPipeIgnored {
 public:
  BrokenPipeIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_);
  }
  ~BrokenPipeIgnored() { ::sigaction(SIGPIPE, &previous_, nullptr); }
  BrokenPipeIgnored(const BrokenPipeIgnored&) = delete;
  BrokenPipeIgnored& operator=(const BrokenPipeIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

// The jobs run by options.Workers workers, the messages and statistics of
// each drawing shown in drawing order as soon as it and all before it are
// done, and handed then to taken (which may free what the job made), the
// statistics to statsOut; the worst status counts.
int RunJobsInOrder(const std::vector<BatchJob>& jobs, const BatchRunSetup& setup, const BatchOptions& options,
                   const BatchStreams& streams, const std::function<void(std::size_t, const BatchJobOutcome&)>& taken,
                   std::FILE* statsOut) {
  BatchUi interrupts(streams.Err, nullptr);  // Ctrl-C stops every worker's run
  interrupts.CatchInterrupt();
  BrokenPipeIgnored brokenPipe;
  int status = BatchBillFinished;

  if (options.Workers == 1) {
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      // One drawing may still be asked about on the terminal.
      BatchUi ui(streams.Err, jobs.size() == 1 ? streams.In : nullptr);
      ui.Show(ShowsOf(options, jobs[i].Drawing));
      ui.EnableProgress(streams.ErrIsTerminal && !options.Quiet);
      BatchJobOutcome outcome = RunBatchJob(jobs[i], setup, ui, streams.Err);
      std::fflush(streams.Err);
      if (taken) taken(i, outcome);
      status = WorseStatus(status, PutStatsLine(outcome, statsOut, streams.Err));
    }
    return status;
  }

  std::vector<FinishedJob> finished(jobs.size());
  std::mutex guard;
  std::condition_variable jobDone;
  std::size_t next = 0;
  auto work = [&] {
    for (;;) {
      std::size_t index = 0;
      {
        std::lock_guard lock(guard);
        if (next == jobs.size()) return;
        index = next++;
      }
      FinishedJob result = RunKeepingMessages(jobs[index], setup, options);
      {
        std::lock_guard lock(guard);
        finished[index] = std::move(result);
      }
      jobDone.notify_all();
    }
  };
  {
    std::vector<std::jthread> workers;
    const auto count = std::min<std::size_t>(static_cast<std::size_t>(options.Workers), jobs.size());
    for (std::size_t i = 0; i < count; ++i) workers.emplace_back(work);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
      FinishedJob shown;
      {
        std::unique_lock lock(guard);
        jobDone.wait(lock, [&] { return finished[i].Done; });
        shown = std::move(finished[i]);
      }
      std::fwrite(shown.Messages.data(), 1, shown.Messages.size(), streams.Err);
      std::fflush(streams.Err);
      if (taken) taken(i, shown.Outcome);
      status = WorseStatus(status, PutStatsLine(shown.Outcome, statsOut, streams.Err));
    }
  }
  return status;
}

// The folders below DIR of the bills, made (under the umask) and rid of
// what killed runs left there, as DIR is, before any worker starts; a bill
// whose folder cannot be made fails with the reason.
void MakeBillFolders(std::vector<BatchJob>& jobs) {
  std::set<std::string> made;
  for (BatchJob& job : jobs) {
    if (!job.Refusal.empty()) continue;
    const std::string folder = std::filesystem::path(job.Bill).parent_path().string();
    if (folder.empty() || made.contains(folder)) continue;
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    if (failure) {
      job.Refusal = "cannot make the folder " + folder + " for its bill: " + failure.message();
      continue;
    }
    made.insert(folder);
    RemoveDeadReplacements(folder);
  }
}

// --output-dir DIR DRAWING...: a bill in DIR for each drawing.
int RunFolderBills(const BatchOptions& options, const BatchRunSetup& setup, const BatchStreams& streams) {
  struct stat folder {};
  if (::stat(options.OutputDir.c_str(), &folder) != 0) {
    SayLine(streams.Err, options.OutputDir + ": " + std::strerror(errno));
    return BatchRunFailed;
  }
  if (!S_ISDIR(folder.st_mode)) {
    SayLine(streams.Err, options.OutputDir + ": " + std::strerror(ENOTDIR));
    return BatchRunFailed;
  }
  // Partial bills that killed runs left in the folder; before any worker
  // starts, so none of ours is being made.
  RemoveDeadReplacements(options.OutputDir);
  std::vector<BatchJob> jobs = FolderJobs(options);
  MakeBillFolders(jobs);
  return RunJobsInOrder(jobs, setup, options, streams, nullptr, streams.Out);
}

// -o FILE DRAWING... (and a workbook or summary of one drawing): the rows of
// each drawing, kept by its worker until the sheet takes them in drawing
// order; a drawing that fails is left out, and the others go on.
int RunCombinedSheet(const BatchOptions& options, const BatchRunSetup& setup, const BatchStreams& streams) {
  if (!CanAskIfNeeded(options, streams)) return BatchBadUsage;
  for (const std::string& drawing : options.Drawings) {
    const bool over = options.SheetFile == StandardStreamName ? StreamIsFile(STDOUT_FILENO, drawing)
                                                              : NamesSameFile(drawing, options.SheetFile);
    if (over) {
      SayLine(streams.Err, "the output " + ShownName(options.SheetFile, true) + " is the input drawing " + drawing +
                               "; name another output file");
      return BatchBadUsage;
    }
  }
  if (options.SheetFile != StandardStreamName) {
    const auto slash = options.SheetFile.rfind('/');
    RemoveDeadReplacements(slash == std::string::npos ? "." : options.SheetFile.substr(0, slash + 1));
  }
  CombinedSheet sheet(options, SheetColumns(*setup.Settings));
  if (const std::string failed = sheet.Open(setup.FileMode); !failed.empty()) {
    SayLine(streams.Err, failed);
    return BatchRunFailed;
  }
  std::vector<SheetTable> tables(options.Drawings.size());
  std::vector<BatchJob> jobs;
  for (std::size_t i = 0; i < options.Drawings.size(); ++i) {
    tables[i].WithSummary = options.Summary;
    jobs.push_back({options.Drawings[i], options.SheetFile, false, {}, &tables[i]});
  }
  int status = RunJobsInOrder(
      jobs, setup, options, streams,
      [&](std::size_t i, const BatchJobOutcome& outcome) {
        if (outcome.Complete) sheet.AddDrawing(i, options.Drawings[i], tables[i]);
        tables[i] = {};  // its rows are in the sheet now
      },
      options.SheetFile == StandardStreamName ? streams.Err : streams.Out);  // nothing but the sheet there
  if (const std::string failed = sheet.Finish(); !failed.empty()) {
    SayLine(streams.Err, failed);
    status = WorseStatus(status, BatchRunFailed);
  }
  return status;
}

}  // namespace

int RunBatchCommand(std::span<const std::string_view> args, const BatchStreams& streams) {
  BatchParse parse = ParseBatchArguments(args);
  const BatchOptions& options = parse.Options;
  if (!parse.Error.empty()) {
    SayLine(streams.Err, parse.Error);
    std::fprintf(streams.Err, "Try '%s --help' for more information.\n", BatchProgramName);
    return BatchBadUsage;
  }
  if (options.Help) {
    std::fputs(BatchUsageText().c_str(), streams.Out);
    return BatchBillFinished;
  }
  if (options.Version) {
    std::fprintf(streams.Out, "%s %s\n", BatchProgramName, KESTRUM_VERSION);
    return BatchBillFinished;
  }

  UserSettingsRecord settings;
  const LoadedSettings loaded = LoadBatchSettings(options, settings, streams.Err);
  if (!loaded.Usable) return BatchBadUsage;
  // As the main window and the dialog would give them to the run; the
  // flags then override.
  TakeSettingsAsTheWindowsDo(settings);
  ApplyFlags(options, settings);
  // The runs read it and nothing changes it while they go, also with workers.
  UserSettings = settings;

  BatchRunSetup setup;
  setup.Settings = &UserSettings;
  setup.TextualField = SetTextualField(UserSettings);
  setup.TextLine = RuleOf(options);
  setup.Options = &options;
  setup.FileMode = NewFileMode();
  setup.SettingsWarned = loaded.Warned;
  if (options.Combined) return RunCombinedSheet(options, setup, streams);
  return options.OutputDir.empty() ? RunSingleBill(options, setup, streams) : RunFolderBills(options, setup, streams);
}
