#include "bill/bill_run.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <ostream>

#include "bill/dxf_group_code.h"
#include "bill/dxf_scanner.h"
#include "bill/text_width.h"
#include "core/globals.h"
#include "core/number_text.h"
#include "core/time_of_day_text.h"
#include "print/file_helpers.h"

std::ostream& operator<<(std::ostream& out, TextLineRule::Kind kind) {
  switch (kind) {
    case TextLineRule::Kind::Ask: return out << "Ask";
    case TextLineRule::Kind::Offset: return out << "Offset";
    case TextLineRule::Kind::AcceptText: return out << "AcceptText";
    case TextLineRule::Kind::AcceptFirst: return out << "AcceptFirst";
    case TextLineRule::Kind::ByCode: return out << "ByCode";
  }
  return out << "TextLineRule::Kind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, const TextLineRule& rule) {
  out << rule.How;
  if (rule.How == TextLineRule::Kind::Offset) out << " " << rule.Offset;
  if (rule.How == TextLineRule::Kind::AcceptText) out << " \"" << rule.Text << "\"";
  if (rule.WithBlocks) out << " with blocks";
  return out;
}

std::ostream& operator<<(std::ostream& out, BillRunEnd end) {
  switch (end) {
    case BillRunEnd::AlreadyRunning: return out << "AlreadyRunning";
    case BillRunEnd::Finished: return out << "Finished";
    case BillRunEnd::LimitReached: return out << "LimitReached";
    case BillRunEnd::Stopped: return out << "Stopped";
    case BillRunEnd::WarningDeclined: return out << "WarningDeclined";
    case BillRunEnd::ScannerEnded: return out << "ScannerEnded";
    case BillRunEnd::FileError: return out << "FileError";
    case BillRunEnd::MakingError: return out << "MakingError";
  }
  return out << "BillRunEnd(" << static_cast<int>(end) << ")";
}

std::ostream& operator<<(std::ostream& out, const BillRunResult& result) {
  out << result.End << (result.BillOpened ? ", bill opened" : "");
  if (!result.Reason.empty()) out << ": " << result.Reason;
  return out;
}

std::string RemoveWarningText() {
  return std::string("To extract Values from text the Remove Values after") + LineBreak +
         "Use option must be selected otherwise unexpected" + LineBreak + "results may occur - do you want to continue";
}

std::string FileErrorText() {
  return std::string("Unknown error occurred during file") + LineBreak + "access, may be invalid file type";
}

std::string MakingErrorText() {
  return std::string("Unknown error occurred while Making the") + LineBreak + "Bill - may be invalid field type";
}

std::string UserCancelledText() {
  return std::string("User has cancelled the creation of the") + LineBreak + "bill of materials CSV file";
}

std::string RunWarningsText(const RunWarnings& warnings) {
  return std::string("Warning ! some text items were too long and") + LineBreak +
         "have been cut - check their quantities and" + LineBreak + "units in the bill" + LineBreak + LineBreak +
         "Text items cut to 1 MB         :" + CountText(warnings.CutTextItems);
}

std::string CheckBillText(const RunWarnings& warnings) {
  std::string text = std::string("Warning ! the bill lines of some text items") + LineBreak +
                     "may be wrong - check them in the bill" + LineBreak;
  if (warnings.VerifiedLineNotAString) {
    text += LineBreak;
    text += "The verified line is not after group code 1";
  }
  auto count = [&text](std::string_view label, std::int32_t n) {
    if (n == 0) return;
    text += LineBreak;
    text += label;
    text += CountText(n);
  };
  count("Items not at the verified line :", warnings.MisplacedTextItems);
  count("Texts lost at another line     :", warnings.LostTextItems);
  count("Damaged drawing lines          :", warnings.DamagedLines);
  count("Items with a comma in a number :", warnings.SplitNumberItems);
  if (!warnings.FirstLines.empty()) {
    text += LineBreak;
    text += LineBreak;
    text += "First at lines  :";
    for (const std::int64_t line : warnings.FirstLines) text += " " + std::to_string(line);
  }
  return text;
}

std::string RunStatisticsText(const BillRunState& state, std::string_view endTime) {
  std::string text;
  auto line = [&text](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    if (!text.empty()) text += LineBreak;
    text += a;
    text += b;
    text += c;
  };
  line("DXF file version : ", state.VersionLabel);
  line("DXF file size    :", CountText(state.DxfFileSize / 1000), " kb");
  text += LineBreak;
  line("Time started     : ", state.StartTime);
  line("Time ended       : ", endTime);
  text += LineBreak;
  line("Total lines processed in file  :", CountText(state.LinesProcessed));
  line("Valid text items found in file :", CountText(state.Counters.ValidTextItems));
  line("Items formatted to Text Length :", CountText(state.Counters.RecordsWritten));
  return text;
}


namespace {

// The run's hook into the scanner's line loops, inlined into them. Pending
// events come at checkpoints, every LinesPerEventCheck lines of the
// reporter, and a stop request can arrive only there, so it is tested
// there. The lines of the calls that the reporter says would do nothing
// count as passed checkpoints. Between checkpoints a line costs only its
// count, and the scanner lets such lines go by in bulk.
class RunProgress {
 public:
  RunProgress(BillRunState& state, BillRunReporter& reporter, const DxfScanner& scanner)
      : state_(state),
        reporter_(reporter),
        scanner_(scanner),
        eventsEvery_(reporter.LinesPerEventCheck > 1 ? reporter.LinesPerEventCheck : 1),
        countdown_(1) {}

  LineAnswer BeforeLine() {
    if (--countdown_ != 0) return LineAnswer::GoOn;
    return Checkpoint();
  }

  std::int64_t QuietLines() { return countdown_ - 1; }
  void PassQuietLines(std::int64_t lines) { countdown_ -= static_cast<std::int32_t>(lines); }

  void Report() {
    reporter_.LinesRead(
        {scanner_.BytesRead(), scanner_.FileSizeInBytes(), scanner_.LinesProcessed, state_.Counters.ValidTextItems});
  }

 private:
  // Out of line, so that the line loop it is called from stays small.
  [[gnu::noinline]] LineAnswer Checkpoint() {
    if (reporter_.StopRequested()) state_.StopRequested = 1;
    Report();
    countdown_ = eventsEvery_ + reporter_.TakeIdleStopChecks();
    return state_.StopRequested == 1 ? LineAnswer::Stop : LineAnswer::GoOn;
  }

  BillRunState& state_;
  BillRunReporter& reporter_;
  const DxfScanner& scanner_;
  const std::int32_t eventsEvery_;
  std::int32_t countdown_;
};

static_assert(QuietScanProgress<RunProgress>, "lines between two event checks go by in bulk");

ScanResult ChooseTextLine(DxfScanner& scanner, const TextLineRule& rule, BillRunReporter& reporter) {
  switch (rule.How) {
    case TextLineRule::Kind::Ask: return scanner.VerifyTextLine();
    case TextLineRule::Kind::Offset:
      if (rule.Offset > LargestPlainTextOffset) {
        reporter.ShowBox({"Invalid Text", InvalidTextMessage(), RunButtons::OK, rule.Offset});
      }
      return scanner.AcceptTextOffset(rule.Offset);
    case TextLineRule::Kind::AcceptText:
      return scanner.VerifyTextLine(
          [&rule](std::string_view candidate, std::optional<std::int32_t>) { return candidate == rule.Text; });
    case TextLineRule::Kind::AcceptFirst:
      // The first line after a TEXT's string code, whatever it begins with
      // (a text "1 PUMP" is no candidate of the question): there is no one
      // to ask, and the first candidate of any kind is mostly a handle or a
      // layer name.
      return scanner.VerifyTextLine([](std::string_view, std::optional<std::int32_t>) { return true; }, true);
    case TextLineRule::Kind::ByCode: return ScanResult::NotFound;  // no text line to choose
  }
  return ScanResult::NotFound;
}

class RunningFlag {
 public:
  explicit RunningFlag(bool& running) : running_(running) { running_ = true; }
  ~RunningFlag() { running_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& running_;
};

// Why the scanner ended the run, in words for a script's user: the boxes
// speak to the user of a window, who has verified a line.
std::string ScannerEndReason(ScanResult step, bool markerFound, const TextLineRule& rule, const DxfScanner& scanner) {
  if (!markerFound) {
    if (!scanner.TextOnlyInBlocks()) return "no TEXT entity found";
    return rule.How == TextLineRule::Kind::ByCode
               ? "its TEXT entities are only in BLOCKS; give --blocks too"
               : "its TEXT entities are only in BLOCKS, which the reading by offset does not reach; give --by-code "
                 "--blocks";
  }
  switch (step) {
    case ScanResult::Cancelled: return "the question was cancelled";
    case ScanResult::Declined: return "the text line at a large offset was declined";
    default: break;
  }
  switch (rule.How) {
    case TextLineRule::Kind::AcceptText: return "no candidate line after a TEXT marker is \"" + rule.Text + "\"";
    case TextLineRule::Kind::AcceptFirst: return "no line after a TEXT marker follows a group code 1 line";
    default: return "no text line was accepted";
  }
}

// Counts a finding of the kinds RunWarnings counts, keeps its line among
// the first few, and reports it.
void Doubt(const ItemWarning& warning, RunWarnings& warnings, BillRunReporter& reporter) {
  switch (warning.Kind) {
    case ItemWarningKind::NotAtVerifiedLine: ++warnings.MisplacedTextItems; break;
    case ItemWarningKind::CommaBetweenDigits: ++warnings.SplitNumberItems; break;
    case ItemWarningKind::LostText:
    case ItemWarningKind::PassedText:
    case ItemWarningKind::TextPastEnd: ++warnings.LostTextItems; break;
    case ItemWarningKind::DamagedLine: ++warnings.DamagedLines; break;
    case ItemWarningKind::VerifiedLineNotAString: warnings.VerifiedLineNotAString = true; break;
    case ItemWarningKind::NotADrawingStart:
    case ItemWarningKind::ReleaseNotPlain: break;
  }
  // The verified line is also the first item, named with it.
  if (warning.Kind != ItemWarningKind::VerifiedLineNotAString &&
      warnings.FirstLines.size() < RunWarnings::FirstLinesKept) {
    warnings.FirstLines.push_back(warning.LineNumber);
  }
  reporter.WarnItem(warning);
}

// Items whose bill lines may be wrong are counted and reported; their bill
// stays as it is.
void NoteDoubts(const RawTextItem& item, RunWarnings& warnings, BillRunReporter& reporter) {
  if (item.NotAtVerifiedLine)
    Doubt({ItemWarningKind::NotAtVerifiedLine, item.LineNumber, item.Text}, warnings, reporter);
  if (HasCommaBetweenDigits(item.Text)) {
    Doubt({ItemWarningKind::CommaBetweenDigits, item.LineNumber, item.Text}, warnings, reporter);
  }
}

// What the scanner noted since it was last asked.
void ReportScanNotes(DxfScanner& scanner, RunWarnings& warnings, BillRunReporter& reporter) {
  for (const ScanNote& note : scanner.Notes()) Doubt({note.Kind, note.LineNumber, note.Text}, warnings, reporter);
  scanner.ClearNotes();
}

// Of the drawing as a whole, before its items: a file that does not begin
// as a drawing does, and a release the line-by-line reading was not made
// for. Only a reporter that speaks of them shows them.
void NoteDrawingDoubts(const DxfScanner& scanner, bool byCode, BillRunReporter& reporter) {
  if (!scanner.BeginsAsDrawing) reporter.WarnItem({ItemWarningKind::NotADrawingStart, 1, {}});
  if (!byCode && !scanner.ReleaseValue.empty() && scanner.VersionLabel == "AutoCAD - Unknown Version") {
    reporter.WarnItem({ItemWarningKind::ReleaseNotPlain, scanner.ReleaseLineNumber, scanner.ReleaseValue});
  }
}

std::string ErrnoText(int errorNumber) { return errorNumber != 0 ? std::strerror(errorNumber) : "unknown error"; }

// A failure box's own lines, then, when the system gave a reason, one more
// with that reason and the file, so that the user can see what to change.
std::string WithSystemReason(std::string boxText, const BillRunState& state) {
  if (state.FailedBecause.empty()) return boxText;
  return boxText + LineBreak + state.FailedBecause + ": " + state.FailedFile;
}

// Why reading the drawing failed, in words that say what happened: the
// errno of the reader's own refusals would speak of devices and hardware.
std::string ReadFailureText(const DxfScanner& scanner) {
  switch (scanner.FileRefusal()) {
    case TextLineReader::Refusal::NotRegularFile: return "not a regular file";
    case TextLineReader::Refusal::FileShrank: return "the drawing changed while it was read";
    case TextLineReader::Refusal::None: break;
  }
  return ErrnoText(scanner.FileErrorNumber());
}

// The making stage and the end phase: header scan to statistics.
BillRunResult MakingStage(BillRunState& state, const BillRunRequest& request, BillRunReporter& reporter,
                          DxfScanner& scanner) {
  const UserSettingsRecord& settings = *request.Settings;
  RunProgress progress(state, reporter, scanner);
  struct LiveCount {
    BillRunReporter& reporter;
    ~LiveCount() { reporter.LiveLinesProcessed = nullptr; }
  } live{reporter};
  reporter.LiveLinesProcessed = &scanner.LinesProcessed;
  BillSink sink;
  bool billOpened = false;
  // Whenever the reading ends, so the reporter's count is the statistics'
  // count however the run ends (a stop in the header scan too).
  auto takeFigures = [&] {
    state.VersionLabel = scanner.VersionLabel;
    state.LinesProcessed = scanner.LinesProcessed;
    state.TextOffset = scanner.TextOffset;
    progress.Report();
  };
  auto makingError = [&](std::string reason, std::string file = {}, std::string systemError = {}) {
    state.FailedFile = std::move(file);
    state.FailedBecause = std::move(systemError);
    takeFigures();
    reporter.ShowBox({"Error", WithSystemReason(MakingErrorText(), state), RunButtons::OK});
    (void)sink.Close();
    scanner.CloseDrawing();
    return BillRunResult{BillRunEnd::MakingError, billOpened, std::move(reason)};
  };
  auto readError = [&] {
    std::string why = ReadFailureText(scanner);
    return makingError("reading the drawing: " + why, request.InputPath, why);
  };
  // A failure of the system on the bill: what was done, the bill, why.
  auto billError = [&](const char* doing, int errorNumber, std::string_view note = {}) {
    std::string why = ErrnoText(errorNumber) + std::string(note);
    return makingError(std::string(doing) + " " + request.OutputPath + ": " + why, request.OutputPath, why);
  };
  // A stop request also ends a write that waits for a reader that does not
  // read (a FIFO as the output).
  sink.GiveUpWritingWhen([&] {
    if (reporter.StopRequested()) state.StopRequested = 1;
    return state.StopRequested == 1;
  });
  auto endPhase = [&](BillRunEnd end) {
    scanner.CloseDrawing();
    if (state.StopRequested == 1) reporter.ShowBox({"User Cancelled", UserCancelledText(), RunButtons::OK});
    reporter.ShowBox({"Statistics", RunStatisticsText(state, TimeOfDayText()), RunButtons::OK});
    if (state.Warnings.Any()) reporter.ShowWarnings(state.Warnings);
    reporter.RunEnded(settings.ViewBillAfter == 1);
    return BillRunResult{end, billOpened, {}};
  };

  BillRunEnd end = BillRunEnd::Finished;
  const bool byCode = request.TextLine.How == TextLineRule::Kind::ByCode;
  ScanResult step = ScanResult::NotFound;
  bool markerFound = false;
  if (byCode) {
    step = scanner.FindFirstCodedText(progress, request.TextLine.WithBlocks);
    markerFound = step == ScanResult::Found;
    if (markerFound) step = ScanResult::Accepted;
  } else {
    step = scanner.ScanHeader(progress);
    if (step == ScanResult::Done) NoteDrawingDoubts(scanner, false, reporter);
    if (step == ScanResult::Done) step = scanner.FindFirstMarker(progress);
    markerFound = step == ScanResult::Found;
    if (markerFound) step = ChooseTextLine(scanner, request.TextLine, reporter);
  }
  if (byCode && step != ScanResult::Stopped && step != ScanResult::FileFailure) {
    NoteDrawingDoubts(scanner, true, reporter);
  }
  ReportScanNotes(scanner, state.Warnings, reporter);
  takeFigures();
  switch (step) {
    case ScanResult::Accepted: state.TextLineFound = !byCode; break;
    case ScanResult::Stopped: end = BillRunEnd::Stopped; break;
    case ScanResult::FileFailure: return readError();
    default:  // NotFound, Cancelled, Declined: the scanner has shown its box
      scanner.CloseDrawing();
      return {BillRunEnd::ScannerEnded, false, ScannerEndReason(step, markerFound, request.TextLine, scanner)};
  }

  if (end != BillRunEnd::Stopped) {
    state.StartedAt = std::chrono::system_clock::now();
    state.StartTime = TimeOfDayText(state.StartedAt);
    if (NamesSameFile(request.InputPath, request.OutputPath)) {
      return makingError("the output " + request.OutputPath + " is the input drawing");
    }
    const bool opened = request.OutputDescriptor >= 0 ? sink.OpenDescriptor(request.OutputDescriptor)
                                                      : sink.OpenFile(request.OutputPath);
    if (!opened) {
      const char* note = sink.ErrorNumber() == ENXIO ? " (nothing reads it)" : "";  // a FIFO without a reader
      return billError("opening", sink.ErrorNumber(), note);
    }
    billOpened = true;
    BillWriter writer(settings, request.TextualField, sink, request.Form);
    auto written = [&](BillWriteStatus status) { return status == BillWriteStatus::Ok; };
    auto writeError = [&] {
      if (sink.ErrorNumber() == EINTR && state.StopRequested == 1) {
        takeFigures();
        (void)sink.Close();
        return endPhase(BillRunEnd::Stopped);
      }
      if (sink.Failed()) {
        return billError("writing", sink.ErrorNumber());
      }
      return makingError("a description is longer than the text length of the ASCii columns");
    };
    if (!written(writer.WriteHeaderRecord())) return writeError();
    scanner.StartBillPass();

    ItemRecords records;
    const UnitsInUse units(settings.UnitsTable);
    for (;;) {
      const TextItemResult next = byCode ? scanner.NextCodedTextItem(progress) : scanner.NextTextItem(progress);
      // Per item, not per line: what was noted on the way to it comes first.
      if (!scanner.Notes().empty()) ReportScanNotes(scanner, state.Warnings, reporter);
      if (next.Result == ScanResult::FileFailure) return readError();
      if (next.Result != ScanResult::Item) {
        if (next.Result == ScanResult::Stopped) end = BillRunEnd::Stopped;
        break;
      }
      if (next.Item.Cut) ++state.Warnings.CutTextItems;
      NoteDoubts(next.Item, state.Warnings, reporter);
      // The bound may have cut the text inside a character.
      const std::string_view text = next.Item.Cut ? WithoutBrokenLastCharacter(next.Item.Text) : next.Item.Text;
      InterpretTextItem(text, state.Switches, state.ItemWidth, units, settings.RemoveValuesAndUnits, state.Counters,
                        records, state.ItemMeasure);
      // Written, it would read as the largest float: a failed conversion.
      if (records.NumberTooLarge) {
        return makingError("a number of text item" + CountText(state.Counters.ValidTextItems) +
                           " is too large for the bill");
      }
      reporter.RecordFound({records.Item.Description, true, state.Counters});
      writer.TakeDescriptionsAsBytes(records.CutByBytes);
      if (!written(writer.WriteItemRecord(records.Item))) return writeError();
      for (const ContinuationRecord& piece : records.Continuations) {
        reporter.RecordFound({piece.Description, false, state.Counters});
        if (!written(writer.WriteContinuationRecord(piece))) return writeError();
      }
      if (state.StopRequested == 1) {
        end = BillRunEnd::Stopped;
        break;
      }
      if (state.Counters.RecordsWritten > ItemLimit) {
        end = BillRunEnd::LimitReached;
        break;
      }
    }
    takeFigures();
    // A bill that cannot be written out whole is an error, never a success.
    if (!sink.Close()) return writeError();
  }

  return endPhase(end);
}

}  // namespace

BillRunResult MakeBill(BillRunState& state, const BillRunRequest& request, BillRunReporter& reporter) {
  if (state.Running) return {BillRunEnd::AlreadyRunning, false, "a run is going"};
  RunningFlag running(state.Running);
  const UserSettingsRecord& settings = *request.Settings;
  const bool userHasChosen = request.TextLine.How != TextLineRule::Kind::Ask;

  const ItemRunFormat format = SetItemSwitches(settings);
  state.Switches = format.Switches;
  state.ItemWidth = format.ItemWidth;
  state.ItemMeasure = format.Measure;
  const ItemSwitches& on = state.Switches;
  if ((on.Value1On == 1 || on.Value2On == 1 || on.Value3On == 1) && settings.RemoveValuesAndUnits == 0) {
    const std::string text = RemoveWarningText();
    if (userHasChosen) {
      reporter.ShowBox({"Warning !", text, RunButtons::OK});
    } else if (reporter.ShowBox({"Warning !", text, RunButtons::YesNo}) != RunAnswer::Yes) {
      return {BillRunEnd::WarningDeclined, false, "values without removal declined"};
    }
  }
  state.StopRequested = 0;
  state.FailedFile.clear();
  state.FailedBecause.clear();

  // File-opening stage.
  DxfScanner scanner(reporter);
  if (scanner.OpenDrawing(request.InputPath) != ScanResult::Opened) {
    state.FailedFile = request.InputPath;
    state.FailedBecause = ReadFailureText(scanner);
    reporter.ShowBox({"File Error", WithSystemReason(FileErrorText(), state), RunButtons::OK});
    return {BillRunEnd::FileError, false, state.FailedBecause};
  }

  // Making stage: from here every failure is a making error.
  state.VersionLabel = "Unknown";
  state.DxfFileSize = scanner.FileSizeInBytes();
  state.LinesProcessed = 0;
  state.TextOffset = 0;
  state.Counters = {};
  state.Warnings = {};
  state.StartTime.clear();
  state.StartedAt = {};
  state.TextLineFound = false;
  reporter.ReadingStarted();
  return MakingStage(state, request, reporter, scanner);
}
