// The scanner driven as a run drives it, over a drawing held in memory, for
// the targets that check what the scanner makes of any bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "bill/dxf_scanner.h"
#include "bill/run_reporter.h"
#include "memory_file.h"

namespace fuzz {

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

// What the first input byte asks of a run: how many times Verify Text is
// answered No (or the offset given), whether the question is asked at all,
// and after how many lines a stop comes, if any.
struct RunChoices {
  int noAnswers = 0;
  bool askUser = false;
  std::int64_t stopAfter = -1;
};

inline RunChoices ChoicesOf(std::uint8_t control) {
  return {.noAnswers = control & 7,
          .askUser = (control & 8U) != 0,
          .stopAfter = (control & 16U) != 0 ? 1 + static_cast<std::int64_t>((control >> 5U) & 3U) * 7 : -1};
}

// Blocks of an odd, small size put block edges everywhere in small inputs
// (and cost less to set up than the usual ones).
inline constexpr TextLineReader::Limits SmallBlocks{.blockBytes = 509};

inline Outcome RunScanner(std::string_view data, int noAnswers, std::int64_t stopAfter, bool askUser,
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
// With kinds, the fuller reading (MTEXT, attributes, insertions, layers).
inline Outcome RunCodedScanner(std::string_view data, std::int64_t stopAfter, bool withBlocks,
                               const CodedTextKinds& kinds = {}) {
  FuzzReporter reporter(0);
  MemoryFile drawing(data);
  DxfScanner scanner(reporter);
  CountingProgress progress{stopAfter};
  Outcome out;
  if ((out.end = scanner.OpenDrawing(drawing.Name())) != ScanResult::Opened) std::abort();
  if ((out.end = scanner.FindFirstCodedText(progress, withBlocks, kinds)) != ScanResult::Found) return out;
  if (scanner.ResumePosition < 0 || scanner.ResumePosition >= static_cast<std::int64_t>(data.size())) std::abort();
  scanner.StartBillPass();
  for (;;) {
    const TextItemResult next = scanner.NextCodedTextItem(progress);
    if ((out.end = next.Result) != ScanResult::Item) return out;
    // Decoded to UTF-8, a byte takes three at most.
    if (next.Item.Text.size() > 3 * TextLineReader::MaxKeptLineBytes || next.Item.LineNumber < 1) std::abort();
    out.items.emplace_back(next.Item.Text);
  }
}

// The drawing with every CR LF, CR and LF line end replaced by one style.
// (Searched by the library, which is not instrumented: a loop here would
// cost more than the scans it feeds.)
inline std::string WithLineEnds(std::string_view data, std::string_view lineEnd) {
  std::string out;
  out.reserve(data.size() + data.size() / 8);
  const char* const end = data.data() + data.size();
  for (const char* from = data.data(); from < end;) {
    const char* const cr = static_cast<const char*>(std::memchr(from, '\r', static_cast<std::size_t>(end - from)));
    const char* const lf = static_cast<const char*>(std::memchr(from, '\n', static_cast<std::size_t>(end - from)));
    const char* const lineEndAt = cr == nullptr ? lf : lf == nullptr ? cr : std::min(cr, lf);
    if (lineEndAt == nullptr) {
      out.append(from, end);
      break;
    }
    out.append(from, lineEndAt);
    out += lineEnd;
    from = lineEndAt + (lineEndAt == cr && lineEndAt + 1 < end && lineEndAt[1] == '\n' ? 2 : 1);
  }
  return out;
}

}  // namespace fuzz
