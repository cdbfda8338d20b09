#include "bill/batch_command.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "bill/batch_options.h"
#include "bill/batch_ui.h"
#include "bill/bill_run.h"
#include "bill/bill_writer.h"
#include "bill/make_bill_options.h"
#include "core/settings_file.h"
#include "core/user_settings.h"
#include "print/file_helpers.h"

#ifndef KESTRUM_VERSION
#define KESTRUM_VERSION "unknown"
#endif

namespace {

constexpr const char* kProgram = BatchProgramName;

void Say(std::FILE* err, const std::string& message) { std::fprintf(err, "%s: %s\n", kProgram, message.c_str()); }

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Settings as the interactive program would have them: defaults, then the
// settings file; reported like its boxes, but nothing is written. False when
// a file named on the command line cannot be used.
bool LoadBatchSettings(const BatchOptions& options, UserSettingsRecord& settings, std::FILE* err) {
  ResetSettings(settings);
  settings.DisplayBill = 1;
  std::string path = options.IniFile;
  if (path.empty()) {
    path = SettingsFilePath();
    if (!IsRegularFile(path)) return true;
  }
  SettingsReadResult read = ReadSettingsFile(path, settings);
  switch (read.status) {
    case SettingsReadStatus::Read: break;
    case SettingsReadStatus::MissingOrEmpty:
      if (!options.IniFile.empty()) {
        Say(err, "settings file " + path + " is missing or empty");
        return false;
      }
      break;  // the interactive program would write it anew with the defaults
    case SettingsReadStatus::OldVersion:
      std::fputs(BoxAsText("Old iNi File", OldIniFileText()).c_str(), err);
      Say(err, "using the default settings; " + path + " is left as it is");
      ResetSettings(settings);
      break;
    case SettingsReadStatus::Damaged:
      if (read.line == 0 && !options.IniFile.empty()) {
        Say(err, "settings file " + path + " cannot be read");
        return false;
      }
      std::fputs(BoxAsText("File Error", IniLoadErrorText()).c_str(), err);
      if (read.line == 0) {
        Say(err, path + " cannot be read; using the default settings");
        break;
      }
      Say(err, path + ": reading stopped at line " + std::to_string(read.line) +
                   "; the items before it are used, the rest are defaults");
      break;
  }
  return true;
}

void ApplyFlags(const BatchOptions& options, UserSettingsRecord& settings) {
  if (options.UsePravoFormat) settings.UsePravoFormat = *options.UsePravoFormat;
  if (options.OutputFileType) settings.OutputFileType = *options.OutputFileType;
  if (options.RemoveValuesAndUnits) settings.RemoveValuesAndUnits = *options.RemoveValuesAndUnits;
  settings.TextLength = options.TextLength;
  settings.ViewBillAfter = 0;  // nothing to view in
}

TextLineRule RuleOf(const BatchOptions& options) {
  return {options.Choice, options.TextOffset, options.AcceptText, options.Blocks};
}

int ExitStatusOf(const BillRunResult& result, const BatchOptions& options, std::FILE* err) {
  std::string incomplete = "the bill " + options.Output + " left behind is incomplete";
  switch (result.End) {
    case BillRunEnd::Finished: return BatchBillFinished;
    case BillRunEnd::LimitReached:
      Say(err, "the bill reached the limit of " + std::to_string(ItemLimit) +
                   " item records; the rest of the drawing was not read");
      return BatchBillFinished;
    case BillRunEnd::Stopped:
      if (result.BillOpened) Say(err, incomplete);
      return BatchRunFailed;
    case BillRunEnd::AlreadyRunning:
    case BillRunEnd::WarningDeclined:
    case BillRunEnd::ScannerEnded: Say(err, "no bill made"); return BatchRunFailed;
    case BillRunEnd::FileError: Say(err, options.Input + ": " + result.Reason); return BatchRunFailed;
    case BillRunEnd::MakingError:
      Say(err, result.BillOpened ? incomplete + " (" + result.Reason + ")" : result.Reason);
      return BatchRunFailed;
  }
  return BatchRunFailed;
}

}  // namespace

int RunBatchCommand(std::span<const std::string_view> args, const BatchStreams& streams) {
  BatchParse parse = ParseBatchArguments(args);
  const BatchOptions& options = parse.Options;
  if (!parse.Error.empty()) {
    Say(streams.Err, parse.Error);
    std::fprintf(streams.Err, "Try '%s --help' for more information.\n", kProgram);
    return BatchBadUsage;
  }
  if (options.Help) {
    std::fputs(BatchUsageText().c_str(), streams.Out);
    return BatchBillFinished;
  }
  if (options.Version) {
    std::fprintf(streams.Out, "%s %s\n", kProgram, KESTRUM_VERSION);
    return BatchBillFinished;
  }
  if (options.Choice == TextLineChoice::Ask && !streams.InIsTerminal) {
    Say(streams.Err,
        "standard input is not a terminal, so the text line cannot be asked for; "
        "give --offset N, --accept TEXT or --accept-first");
    return BatchBadUsage;
  }
  // Refused before anything is opened for writing: a bill over its own drawing.
  if (NamesSameFile(options.Input, options.Output)) {
    Say(streams.Err, "the output " + options.Output + " is the input drawing; name another output file");
    return BatchBadUsage;
  }

  UserSettingsRecord settings;
  if (!LoadBatchSettings(options, settings, streams.Err)) return BatchBadUsage;
  // As the main window and the dialog would give them to the run; the
  // flags then override.
  TakeSettingsAsTheWindowsDo(settings);
  ApplyFlags(options, settings);
  UserSettings = settings;

  BatchUi ui(streams.Err, streams.In);
  ui.EnableProgress(streams.ErrIsTerminal && !options.Quiet);
  ui.CatchInterrupt();
  BillRunState state;

  BillRunRequest request;
  request.InputPath = options.Input;
  request.OutputPath = options.Output;
  request.Settings = &UserSettings;
  request.TextualField = SetTextualField(UserSettings);
  request.TextLine = RuleOf(options);
  ui.NameDrawing(options.Input);
  BillRunResult result = MakeBill(state, request, ui);
  ui.ClearProgress();
  const bool billMade = result.End == BillRunEnd::Finished || result.End == BillRunEnd::LimitReached;
  // So that a script can make the same bill again without the question.
  if (billMade && (options.Choice == TextLineChoice::Ask || options.Choice == TextLineChoice::AcceptText)) {
    const std::string offset = std::to_string(state.TextOffset);
    Say(streams.Err, "text line: offset " + offset + "; next time use --offset " + offset);
  }
  return ExitStatusOf(result, options, streams.Err);
}
