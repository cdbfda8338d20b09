#include "bill/bill_run.h"

#include <cerrno>
#include <cstring>
#include <limits>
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
  // Reached only with a value that is no enumerator, such as a cast integer: 9 prints as
  // TextLineRule::Kind(9).
  return out << "TextLineRule::Kind(" << static_cast<int>(kind) << ")";
}

// Offset and Text are printed only for the kind that uses them, so Offset with 3 gives: Offset 3.
// WithBlocks is printed with whatever kind it is set on, though the run reads it only for ByCode.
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
  // The break goes before each line but the first, so the text ends without one. A lone break
  // added between two calls therefore makes an empty line.
  auto line = [&text](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    if (!text.empty()) text += LineBreak;
    text += a;
    text += b;
    text += c;
  };
  line("DXF file version : ", state.VersionLabel);
  // Thousands of bytes, not 1024, and the division drops the rest: 1999 bytes show as 1 kb.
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
  // The countdown starts at 1, so the first line is already a checkpoint and a stop request that
  // is waiting takes effect there. A LinesPerEventCheck of 0 or less is taken as 1; with 0 the
  // countdown would step past zero and miss its checkpoint.
  RunProgress(BillRunState& state, BillRunReporter& reporter, const DxfScanner& scanner)
      : state_(state),
        reporter_(reporter),
        scanner_(scanner),
        eventsEvery_(reporter.LinesPerEventCheck > 1 ? reporter.LinesPerEventCheck : 1),
        countdown_(1) {}

  // With a countdown of 100, 99 calls return GoOn at once and the hundredth reaches 0 and runs the
  // checkpoint.
  LineAnswer BeforeLine() {
    if (--countdown_ != 0) return LineAnswer::GoOn;
    return Checkpoint();
  }

  // The lines that may still pass before the next checkpoint: 99 for a countdown of 100.
  // PassQuietLines must not be given more than this, since BeforeLine tests for exactly 0 and a
  // countdown at or below 0 would slip by it.
  std::int64_t QuietLines() { return countdown_ - 1; }
  void PassQuietLines(std::int64_t lines) { countdown_ -= static_cast<std::int32_t>(lines); }

  void Report() {
    reporter_.LinesRead(
        {scanner_.BytesRead(), scanner_.FileSizeInBytes(), scanner_.LinesProcessed, state_.Counters.ValidTextItems});
  }

 private:
  // Out of line, so that the line loop it is called from stays small.
  [[gnu::noinline]] LineAnswer Checkpoint() {
    // The flag is only set here, never cleared: the dialog may have set it by itself, and a false
    // answer must not undo that.
    if (reporter_.StopRequested()) state_.StopRequested = 1;
    Report();
    // The idle answer is added as lines: 100 with an answer of 300 puts the next checkpoint at the
    // 400th line from here.
    countdown_ = eventsEvery_ + reporter_.TakeIdleStopChecks();
    // Reads the flag after Report, so a stop that the dialog sets while it handles the progress
    // call counts at this same checkpoint.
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

// Holds the flag for the length of a scope, so each return from MakeBill, and an exception too,
// clears it. It can't be copied, as the end of a copy would clear the flag while the run still
// goes.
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
    case ItemWarningKind::ReleaseNotPlain:
    case ItemWarningKind::UnknownCodePage:
    case ItemWarningKind::BadCharacterCode:
    case ItemWarningKind::UnclosedBrace:
    case ItemWarningKind::MissingBlock:
    case ItemWarningKind::BlockTooDeep:
    case ItemWarningKind::InsertTooLarge: break;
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

// An errno of 0 would give a text that speaks of success, so it gets words of its own.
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

// The material of a text for the summary: read again with its quantity
// and unit taken out, whatever the bill's switches and removal, and not cut
// (the pieces of a text longer than the widest cut joined again).
void AddMaterial(std::string_view text, const UnitsInUse& units, ItemRecords& material, ItemCounters& counters,
                 SheetTable& collect) {
  constexpr std::int16_t kWidest = std::numeric_limits<std::int16_t>::max();
  InterpretTextItem(text, ItemSwitches{1, 1, 1, 0, 0, 0}, kWidest, units, 1, counters, material,
                    TextMeasure::Characters, ItemPunctuation::Kept);
  std::string description = material.Item.Description;
  for (const ContinuationRecord& piece : material.Continuations) description += " " + piece.Description;
  collect.Materials.push_back(
      {SheetText(description), SheetText(material.Item.Units), material.Item.Quantity, material.QuantityFound});
}

// The making stage and the end phase, header scan to statistics, in three
// steps: finding the text line, the bill pass, and the end. A step that
// ends the run early gives its result; one that goes on gives nullopt.
class MakingStage {
 public:
  MakingStage(BillRunState& state, const BillRunRequest& request, BillRunReporter& reporter, DxfScanner& scanner)
      : state_(state),
        request_(request),
        settings_(*request.Settings),
        reporter_(reporter),
        scanner_(scanner),
        byCode_(request.TextLine.How == TextLineRule::Kind::ByCode),
        progress_(state, reporter, scanner),
        live_(reporter, scanner) {
    // A stop request also ends a write that waits for a reader that does
    // not read (a FIFO as the output).
    sink_.GiveUpWritingWhen([this] {
      if (reporter_.StopRequested()) state_.StopRequested = 1;
      return state_.StopRequested == 1;
    });
  }

  BillRunResult Run() {
    BillRunEnd end = BillRunEnd::Finished;
    if (auto ended = FindTextLine(end)) return *ended;
    if (end != BillRunEnd::Stopped) {
      if (auto ended = BillPass(end)) return *ended;
    }
    return End(end);
  }

 private:
  // The reporter sees the count of lines as the scanner raises it, while
  // the stage runs.
  class LiveCount {
   public:
    LiveCount(BillRunReporter& reporter, DxfScanner& scanner) : reporter_(reporter) {
      reporter_.LiveLinesProcessed = &scanner.LinesProcessed;
    }
    ~LiveCount() { reporter_.LiveLinesProcessed = nullptr; }
    LiveCount(const LiveCount&) = delete;
    LiveCount& operator=(const LiveCount&) = delete;

   private:
    BillRunReporter& reporter_;
  };

  std::optional<BillRunResult> FindTextLine(BillRunEnd& end) {
    ScanResult step = ScanResult::NotFound;
    bool markerFound = false;
    if (byCode_) {
      step = scanner_.FindFirstCodedText(progress_, request_.TextLine.WithBlocks, request_.TextLine.Kinds);
      markerFound = step == ScanResult::Found;
      if (markerFound) step = ScanResult::Accepted;
    } else {
      step = scanner_.ScanHeader(progress_);
      if (step == ScanResult::Done) NoteDrawingDoubts(scanner_, false, reporter_);
      if (step == ScanResult::Done) step = scanner_.FindFirstMarker(progress_);
      markerFound = step == ScanResult::Found;
      if (markerFound) step = ChooseTextLine(scanner_, request_.TextLine, reporter_);
    }
    if (byCode_ && step != ScanResult::Stopped && step != ScanResult::FileFailure) {
      NoteDrawingDoubts(scanner_, true, reporter_);
    }
    ReportScanNotes(scanner_, state_.Warnings, reporter_);
    TakeFigures();
    switch (step) {
      case ScanResult::Accepted: state_.TextLineFound = !byCode_; return std::nullopt;
      case ScanResult::Stopped: end = BillRunEnd::Stopped; return std::nullopt;
      case ScanResult::FileFailure: return ReadError();
      default:  // NotFound, Cancelled, Declined: the scanner has shown its box
        scanner_.CloseDrawing();
        return BillRunResult{BillRunEnd::ScannerEnded, false,
                             ScannerEndReason(step, markerFound, request_.TextLine, scanner_)};
    }
  }

  std::optional<BillRunResult> BillPass(BillRunEnd& end) {
    state_.StartedAt = std::chrono::system_clock::now();
    state_.StartTime = TimeOfDayText(state_.StartedAt);
    SheetTable* const collect = request_.Form.Sheet ? request_.Collect : nullptr;
    if (collect == nullptr && NamesSameFile(request_.InputPath, request_.OutputPath)) {
      return EndWithError("the output " + request_.OutputPath + " is the input drawing");
    }
    const bool opened = collect != nullptr               ? true
                        : request_.OutputDescriptor >= 0 ? sink_.OpenDescriptor(request_.OutputDescriptor)
                                                         : sink_.OpenFile(request_.OutputPath);
    if (!opened) {
      const char* note = sink_.ErrorNumber() == ENXIO ? " (nothing reads it)" : "";  // a FIFO without a reader
      return BillError("opening", sink_.ErrorNumber(), note);
    }
    billOpened_ = true;
    BillWriter writer(settings_, request_.TextualField, sink_, request_.Form);
    if (collect != nullptr) writer.CollectRowsInto(&collect->Rows);
    if (writer.WriteHeaderRecord() != BillWriteStatus::Ok) return WriteError();
    scanner_.StartBillPass();

    ItemRecords records;
    const UnitsInUse units(settings_.UnitsTable);
    for (;;) {
      const TextItemResult next = byCode_ ? scanner_.NextCodedTextItem(progress_) : scanner_.NextTextItem(progress_);
      // Per item, not per line: what was noted on the way to it comes first.
      if (!scanner_.Notes().empty()) ReportScanNotes(scanner_, state_.Warnings, reporter_);
      if (next.Result == ScanResult::FileFailure) return ReadError();
      if (next.Result != ScanResult::Item) {
        if (next.Result == ScanResult::Stopped) end = BillRunEnd::Stopped;
        break;
      }
      if (auto ended = WriteItem(next.Item, writer, units, records)) return ended;
      if (state_.StopRequested == 1) {
        end = BillRunEnd::Stopped;
        break;
      }
      if (state_.Counters.RecordsWritten > ItemLimit) {
        end = BillRunEnd::LimitReached;
        break;
      }
    }
    TakeFigures();
    // A bill that cannot be written out whole is an error, never a success.
    if (!sink_.Close()) return WriteError();
    return std::nullopt;
  }

  // One text item read into the bill: its records and their lines.
  std::optional<BillRunResult> WriteItem(const RawTextItem& item, BillWriter& writer, const UnitsInUse& units,
                                         ItemRecords& records) {
    if (item.Cut) ++state_.Warnings.CutTextItems;
    NoteDoubts(item, state_.Warnings, reporter_);
    // The bound may have cut the text inside a character.
    const std::string_view text = item.Cut ? WithoutBrokenLastCharacter(item.Text) : item.Text;
    // A sheet's description is the drawing's, commas and quotes included.
    const ItemPunctuation punctuation = request_.Form.Sheet ? ItemPunctuation::Kept : ItemPunctuation::Blanked;
    InterpretTextItem(text, state_.Switches, state_.ItemWidth, units, settings_.RemoveValuesAndUnits, state_.Counters,
                      records, state_.ItemMeasure, punctuation);
    if (request_.Form.Sheet && request_.Collect != nullptr && request_.Collect->WithSummary) {
      AddMaterial(text, units, material_, materialCounters_, *request_.Collect);
    }
    // Written, it would read as the largest float: a failed conversion.
    if (records.NumberTooLarge) {
      return EndWithError("a number of text item" + CountText(state_.Counters.ValidTextItems) +
                          " is too large for the bill");
    }
    reporter_.RecordFound({records.Item.Description, true, state_.Counters});
    writer.TakeDescriptionsAsBytes(records.CutByBytes);
    if (writer.WriteItemRecord(records.Item, records.QuantityFound) != BillWriteStatus::Ok) return WriteError();
    for (const ContinuationRecord& piece : records.Continuations) {
      reporter_.RecordFound({piece.Description, false, state_.Counters});
      if (writer.WriteContinuationRecord(piece) != BillWriteStatus::Ok) return WriteError();
    }
    return std::nullopt;
  }

  BillRunResult End(BillRunEnd end) {
    scanner_.CloseDrawing();
    if (state_.StopRequested == 1) reporter_.ShowBox({"User Cancelled", UserCancelledText(), RunButtons::OK});
    reporter_.ShowBox({"Statistics", RunStatisticsText(state_, TimeOfDayText()), RunButtons::OK});
    if (state_.Warnings.Any()) reporter_.ShowWarnings(state_.Warnings);
    reporter_.RunEnded(settings_.ViewBillAfter == 1);
    return BillRunResult{end, billOpened_, {}};
  }

  // Whenever the reading ends, so the reporter's count is the statistics'
  // count however the run ends (a stop in the header scan too).
  void TakeFigures() {
    state_.VersionLabel = scanner_.VersionLabel;
    state_.LinesProcessed = scanner_.LinesProcessed;
    state_.TextOffset = scanner_.TextOffset;
    progress_.Report();
  }

  // Ends the run with the "Error" box: the reason, and the file and the
  // system's words when the failure is the system's.
  BillRunResult EndWithError(std::string reason, std::string file = {}, std::string systemError = {}) {
    state_.FailedFile = std::move(file);
    state_.FailedBecause = std::move(systemError);
    TakeFigures();
    reporter_.ShowBox({"Error", WithSystemReason(MakingErrorText(), state_), RunButtons::OK});
    (void)sink_.Close();
    scanner_.CloseDrawing();
    return BillRunResult{BillRunEnd::MakingError, billOpened_, std::move(reason)};
  }

  BillRunResult ReadError() {
    std::string why = ReadFailureText(scanner_);
    return EndWithError("reading the drawing: " + why, request_.InputPath, why);
  }

  // A failure of the system on the bill: what was done, the bill, why.
  BillRunResult BillError(const char* doing, int errorNumber, std::string_view note = {}) {
    std::string why = ErrnoText(errorNumber) + std::string(note);
    return EndWithError(std::string(doing) + " " + request_.OutputPath + ": " + why, request_.OutputPath, why);
  }

  BillRunResult WriteError() {
    if (sink_.ErrorNumber() == EINTR && state_.StopRequested == 1) {
      TakeFigures();
      (void)sink_.Close();
      return End(BillRunEnd::Stopped);
    }
    if (sink_.Failed()) return BillError("writing", sink_.ErrorNumber());
    return EndWithError("a description is longer than the text length of the ASCii columns");
  }

  BillRunState& state_;
  const BillRunRequest& request_;
  const UserSettingsRecord& settings_;
  BillRunReporter& reporter_;
  DxfScanner& scanner_;
  const bool byCode_;
  RunProgress progress_;
  LiveCount live_;
  BillSink sink_;
  bool billOpened_ = false;
  ItemRecords material_;  // a text read again for the summary
  ItemCounters materialCounters_;
};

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
  return MakingStage(state, request, reporter, scanner).Run();
}
