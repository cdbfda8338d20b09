#include "bill/batch_job.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "bill/batch_spool.h"
#include "bill/batch_stats_json.h"
#include "core/replacement_file.h"
#include "core/terminal_safe_text.h"
#include "print/file_helpers.h"

namespace {

constexpr const char* kStandardOutputPath = "/proc/self/fd/1";

// Of a run that ended: the command's line about it (kept in said) and the
// bill's status.
int StatusOfRun(const BillRunResult& result, const BillRunState& state, const BillRunRequest& request,
                const BatchJob& job, std::FILE* err, std::string& saidLine) {
  const std::string drawing = ShownName(job.Drawing, false);
  const std::string bill = ShownName(job.Bill, true);
  auto said = [&](const std::string& name, const std::string& what, int status) {
    saidLine = name + ": " + what;
    SayLine(err, saidLine);
    return status;
  };
  auto systemFailure = [&] {
    return said(state.FailedFile == request.InputPath ? drawing : bill, state.FailedBecause, BatchRunFailed);
  };
  switch (result.End) {
    case BillRunEnd::Finished: return BatchBillFinished;
    case BillRunEnd::LimitReached:
      return said(bill,
                  "the bill reached the limit of " + std::to_string(ItemLimit) +
                      " item records; the rest of the drawing was not read",
                  BatchBillCutShort);
    case BillRunEnd::Stopped:
      return said(bill,
                  result.BillOpened && !job.Replace && job.Collect == nullptr
                      ? "stopped; the bill left behind is incomplete"
                      : "stopped; no bill made",
                  BatchBillCutShort);
    case BillRunEnd::AlreadyRunning:
    case BillRunEnd::WarningDeclined:
    case BillRunEnd::ScannerEnded: return said(drawing, result.Reason + "; no bill made", BatchRunFailed);
    case BillRunEnd::FileError:
    case BillRunEnd::MakingError:
      if (!state.FailedFile.empty() && !state.FailedBecause.empty()) return systemFailure();
      return said(bill, result.Reason, BatchRunFailed);
  }
  return BatchRunFailed;
}

// Copies a drawing that can be read only once; the status when that
// failed, its line kept in said.
std::optional<int> SpoolDrawing(const std::string& drawing, SpooledDrawing& spool, BatchUi& ui, std::FILE* err,
                                std::string& said) {
  auto say = [&](const std::string& line, int status) {
    said = line;
    SayLine(err, line);
    return status;
  };
  const bool standardInput = drawing == StandardStreamName;
  // Without a wait in the open: a FIFO that nobody writes yet is waited for
  // in the copy, where a stop request ends the wait.
  const int fd = standardInput ? STDIN_FILENO : ::open(drawing.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return say(drawing + ": " + std::strerror(errno), BatchRunFailed);
  const bool copied = spool.CopyFrom(fd, [&ui] { return ui.StopRequested(); });
  if (!standardInput) ::close(fd);
  if (copied) return std::nullopt;
  const std::string shown = ShownName(drawing, false);
  if (spool.ErrorNumber() == EINTR) {
    return say(shown + ": stopped; no bill made", BatchBillCutShort);
  }
  if (spool.TemporaryFailed())
    return say(
        SpooledDrawing::FolderShown() + ": cannot copy " + shown + " there: " + std::strerror(spool.ErrorNumber()),
        BatchRunFailed);
  return say(shown + ": " + std::strerror(spool.ErrorNumber()), BatchRunFailed);
}

}  // namespace

int WorseStatus(int first, int second) {
  // Failures before cut-short bills before warnings before success; bad
  // usage is the worst, as nothing was made as asked.
  auto rank = [](int status) {
    switch (status) {
      case BatchBillFinished: return 0;
      case BatchWarned: return 1;
      case BatchBillCutShort: return 2;
      case BatchRunFailed: return 3;
      default: return 4;
    }
  };
  return rank(second) > rank(first) ? second : first;
}

// Names and arguments in a message are the user's bytes, hence the caret
// form.
void SayLine(std::FILE* err, const std::string& message) {
  std::fprintf(err, "%s: %s\n", BatchProgramName, TerminalSafeText(message).c_str());
}

std::string ShownName(const std::string& name, bool isOutput) {
  if (name != StandardStreamName) return name;
  return isOutput ? "standard output" : "standard input";
}

BatchJobOutcome RunBatchJob(const BatchJob& job, const BatchRunSetup& setup, BatchUi& ui, std::FILE* err) {
  const BatchOptions& options = *setup.Options;
  BillRunState state;
  std::string said;       // the command's line about how the bill ended, if any
  bool billLeft = false;  // a bill (complete or not) is there under the bill's name
  auto finish = [&](int status) {
    BatchJobOutcome outcome{status, {}};
    if (options.Stats == BatchStatsForm::Json) {
      const std::string bill = ShownName(job.Bill, true);
      outcome.StatsJson = RunStatsJson(
          state, {ShownName(job.Drawing, false), billLeft ? std::optional<std::string_view>(bill) : std::nullopt,
                  status, status == BatchBillFinished || status == BatchWarned ? std::string_view() : said,
                  std::chrono::system_clock::now()});
    }
    return outcome;
  };
  auto sayAndFinish = [&](const std::string& line, int status) {
    said = line;
    SayLine(err, line);
    return finish(status);
  };
  auto failed = [&](const std::string& name, int errorNumber) {
    billLeft = false;
    return sayAndFinish(name + ": " + std::strerror(errorNumber), BatchRunFailed);
  };
  if (!job.Refusal.empty()) return sayAndFinish(job.Drawing + ": " + job.Refusal, BatchRunFailed);
  if (ui.StopRequested()) return sayAndFinish(job.Drawing + ": stopped; no bill made", BatchBillCutShort);

  BillRunRequest request;
  request.Settings = setup.Settings;
  request.TextualField = setup.TextualField;
  request.TextLine = setup.TextLine;
  request.Form = options.Form;
  request.InputPath = job.Drawing;
  SpooledDrawing spool;
  if (NeedsSpooling(job.Drawing)) {
    if (const auto status = SpoolDrawing(job.Drawing, spool, ui, err, said)) return finish(*status);
    request.InputPath = spool.Path();
  }

  // The folder form's bill, made under a temporary name in its own folder:
  // renamed to the bill's name, which then holds the whole bill, or removed.
  ReplacementFile temporary;
  if (job.Collect != nullptr) {
    request.Collect = job.Collect;
    request.OutputPath = job.Bill;
  } else if (job.Bill == StandardStreamName) {
    request.OutputPath = kStandardOutputPath;
    request.OutputDescriptor = STDOUT_FILENO;
  } else if (job.Replace) {
    // A rename would replace it, which writing it in place may not.
    if (ReadOnlyFile(job.Bill)) return failed(job.Bill, EACCES);
    if (!temporary.Make(job.Bill, setup.FileMode)) return failed(job.Bill, errno);
    request.OutputPath = temporary.Path();
  } else {
    request.OutputPath = job.Bill;
  }

  const int warningsBefore = ui.Warnings();
  ui.NameDrawing(ShownName(job.Drawing, false));
  const BillRunResult result = MakeBill(state, request, ui);
  ui.ClearProgress();
  const bool billMade = result.End == BillRunEnd::Finished || result.End == BillRunEnd::LimitReached;
  // So that a script can make the same bill again without the question.
  if (billMade && !options.Quiet && options.Choice != TextLineChoice::Offset &&
      options.Choice != TextLineChoice::ByCode) {
    const std::string offset = std::to_string(state.TextOffset);
    SayLine(err, (job.Replace || job.Collect != nullptr ? job.Drawing + ": " : "") + "text line: offset " + offset +
                     "; next time use --offset " + offset);
  }
  int status = StatusOfRun(result, state, request, job, err, said);
  if (status == BatchBillFinished && options.Strict && (ui.Warnings() != warningsBefore || setup.SettingsWarned)) {
    status = BatchWarned;
  }
  const bool complete = status == BatchBillFinished || status == BatchWarned || result.End == BillRunEnd::LimitReached;
  // In the folder and -o forms only a complete bill is kept; else what was
  // opened stays, whole or not.
  billLeft = job.Replace || job.Collect != nullptr ? complete : result.BillOpened;
  if (job.Replace && complete && !temporary.KeepAs(job.Bill)) return failed(job.Bill, errno);
  BatchJobOutcome outcome = finish(status);
  outcome.Complete = complete;
  return outcome;
}
