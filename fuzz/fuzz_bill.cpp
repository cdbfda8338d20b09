// Feeds arbitrary bytes to the whole road of a bill: the scanner as a run
// drives it, the interpretation of every item and both bill layouts. The
// first input byte picks the answers and options; the rest is the drawing.
// Besides crashes, hangs and sanitizer reports, it checks what the scanner
// promises: bounded items, a resume position inside the file, the same
// items whatever the line-end style of the drawing, and the same items and
// line count from every version of the bulk line scan that the processor
// can run, in blocks of any size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bill/bill_sink.h"
#include "bill/bill_writer.h"
#include "bill/dxf_scanner.h"
#include "bill/item_interpretation.h"
#include "bill/run_reporter.h"
#include "core/user_settings.h"
#include "memory_file.h"

namespace {

// Answers Verify Text with No the given number of times, then Yes.
class FuzzReporter : public BillRunReporter {
 public:
  explicit FuzzReporter(int noAnswers) : noAnswers_(noAnswers) {}
  void ReadingStarted() override {}
  void LinesRead(const BillRunProgress&) override {}
  void RecordFound(const FoundRecord&) override {}
  RunAnswer ShowBox(const RunBox& box) override {
    if (box.Title == "Verify Text") return noAnswers_-- > 0 ? RunAnswer::No : RunAnswer::Yes;
    return box.Buttons == RunButtons::YesNo ? RunAnswer::Yes : RunAnswer::OK;
  }
  bool StopRequested() override { return false; }
  void WarnItem(const ItemWarning&) override {}
  void ShowWarnings(const RunWarnings&) override {}
  void RunEnded(bool) override {}

 private:
  int noAnswers_;
};

// Stops after a number of lines when asked to.
struct CountingProgress {
  LineAnswer BeforeLine() { return --left == 0 ? LineAnswer::Stop : LineAnswer::GoOn; }
  std::int64_t left;
};

struct Outcome {
  std::vector<std::string> items;
  ScanResult end = ScanResult::Opened;
  std::int32_t lines = 0;
  friend bool operator==(const Outcome&, const Outcome&) = default;
};

// Blocks of an odd, small size put block edges everywhere in small inputs
// (and cost less to set up than the usual ones).
constexpr TextLineReader::Limits SmallBlocks{.blockBytes = 509};

Outcome RunScanner(std::string_view data, int noAnswers, std::int64_t stopAfter, bool askUser,
                   const PlainScanPath& scan = ChosenPlainScan(), TextLineReader::Limits limits = {}) {
  FuzzReporter reporter(noAnswers);
  MemoryFile drawing(data);
  DxfScanner scanner(reporter, &::pread, scan, limits);
  Outcome out;
  const auto finish = [&](ScanResult end) {
    out.end = end;
    out.lines = scanner.LinesProcessed;
    return out;
  };
  CountingProgress progress{stopAfter};
  if (scanner.OpenDrawing(drawing.Name()) != ScanResult::Opened) std::abort();
  if (const ScanResult end = scanner.ScanHeader(progress); end != ScanResult::Done) return finish(end);
  if (const ScanResult end = scanner.FindFirstMarker(progress); end != ScanResult::Found) return finish(end);
  if (scanner.ResumePosition < 0 || scanner.ResumePosition >= static_cast<std::int64_t>(data.size())) std::abort();
  const ScanResult verified = askUser ? scanner.VerifyTextLine() : scanner.AcceptTextOffset(noAnswers);
  if (verified != ScanResult::Accepted) return finish(verified);
  scanner.StartBillPass();
  for (;;) {
    const TextItemResult next = scanner.NextTextItem(progress);
    if (next.Result != ScanResult::Item) return finish(next.Result);
    if (next.Item.Text.size() > TextLineReader::MaxKeptLineBytes || next.Item.Text == "0.0") std::abort();
    out.items.emplace_back(next.Item.Text);
  }
}

// The reading by group code of the same drawing.
Outcome RunCodedScanner(std::string_view data, std::int64_t stopAfter, bool withBlocks) {
  FuzzReporter reporter(0);
  MemoryFile drawing(data);
  DxfScanner scanner(reporter);
  CountingProgress progress{stopAfter};
  Outcome out;
  if ((out.end = scanner.OpenDrawing(drawing.Name())) != ScanResult::Opened) std::abort();
  if ((out.end = scanner.FindFirstCodedText(progress, withBlocks)) != ScanResult::Found) return out;
  if (scanner.ResumePosition < 0 || scanner.ResumePosition >= static_cast<std::int64_t>(data.size())) std::abort();
  scanner.StartBillPass();
  for (;;) {
    const TextItemResult next = scanner.NextCodedTextItem(progress);
    if ((out.end = next.Result) != ScanResult::Item) return out;
    if (next.Item.Text.size() > TextLineReader::MaxKeptLineBytes || next.Item.LineNumber < 1) std::abort();
    out.items.emplace_back(next.Item.Text);
  }
}

void WriteBill(const std::vector<std::string>& items, std::uint8_t options) {
  UserSettingsRecord settings;
  settings.UsePravoFormat = static_cast<std::int16_t>(options & 1U);
  settings.OutputFileType = static_cast<std::int16_t>((options >> 1U) & 1U);
  settings.RemoveValuesAndUnits = static_cast<std::int16_t>((options >> 2U) & 1U);
  settings.TextLength = static_cast<std::int16_t>(1 + ((options >> 3U) & 15U) * 4);
  for (int i = 1; i <= UnitSlots; ++i) settings.UnitsTable[static_cast<std::size_t>(i)] = i % 2 == 0 ? "m" : "PCS";
  const ItemRunFormat format = SetItemSwitches(settings);
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink);
  (void)writer.WriteHeaderRecord();
  ItemCounters counters;
  ItemRecords records;
  for (const std::string& item : items) {
    InterpretTextItem(item, format.Switches, format.ItemWidth, settings.UnitsTable, settings.RemoveValuesAndUnits,
                      counters, records, format.Measure);
    if (writer.WriteItemRecord(records.Item) != BillWriteStatus::Ok) continue;
    for (const ContinuationRecord& piece : records.Continuations) (void)writer.WriteContinuationRecord(piece);
  }
}

// The drawing with every CR LF, CR and LF line end replaced by one style.
std::string WithLineEnds(std::string_view data, std::string_view lineEnd) {
  std::string out;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r' || data[i] == '\n') {
      if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
      out += lineEnd;
    } else {
      out += data[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = bytes[0];
  std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  // With the top bit, a long first line puts the rest across a block edge.
  std::string shifted;
  if ((control & 0x80U) != 0) {
    shifted.assign(TextLineReader::BlockBytes - 40 + size % 61, ' ');
    shifted += "\r\n";
    shifted += data;
    data = shifted;
  }
  const int noAnswers = control & 7;
  const bool askUser = (control & 8U) != 0;
  const std::int64_t stopAfter = (control & 16U) != 0 ? 1 + static_cast<std::int64_t>((control >> 5U) & 3U) * 7 : -1;
  const Outcome outcome = RunScanner(data, noAnswers, stopAfter, askUser);
  WriteBill(outcome.items, control);
  WriteBill(RunCodedScanner(data, stopAfter, askUser).items, control);
  for (const PlainScanPath* scan : PlainScansOfThisProcessor()) {
    if (RunScanner(data, noAnswers, stopAfter, askUser, *scan, SmallBlocks) != outcome) std::abort();
  }

  // Line ends of one style everywhere: CR LF, LF and CR read alike. (Only
  // for drawings without NULs and Ctrl-Z, whose bytes may sit between a CR
  // and an LF and so change which LF is data.)
  if (!askUser && stopAfter < 0 && data.find('\0') == std::string_view::npos &&
      data.find('\x1a') == std::string_view::npos) {
    const std::string crlf = WithLineEnds(data, "\r\n");
    const Outcome reference = RunScanner(crlf, noAnswers, -1, false, ChosenPlainScan(), SmallBlocks);
    for (const std::string_view lineEnd : {"\n", "\r"}) {
      const Outcome other =
          RunScanner(WithLineEnds(data, lineEnd), noAnswers, -1, false, ChosenPlainScan(), SmallBlocks);
      if (other.items != reference.items || other.end != reference.end) std::abort();
    }
  }
  return 0;
}
