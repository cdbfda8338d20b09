// Reading a drawing exchange file as text lines: the version stamp, the
// ENTITIES line and the lines that start TEXT entities, found by text search
// (the group-code structure is not parsed). The user confirms once which line
// after the first TEXT marker holds the text; that distance is then applied
// to every TEXT entity of the file.
//
// A run drives one DxfScanner in this order: OpenDrawing, ScanHeader,
// FindFirstMarker, VerifyTextLine (or AcceptTextOffset), StartBillPass, then
// NextTextItem until it gives no item. Boxes are shown through the run's
// reporter, which the scanner is given.
//
// The reading by group code (for scripts) is the other way through a file:
// OpenDrawing, FindFirstCodedText, StartBillPass, then NextCodedTextItem.
//
// Lines follow the system's text-line rules (core/text_line_reader.h), with
// the 1 MiB line bound on what is kept of a line; a text marker is still
// looked for over the whole of a longer line, and a text item cut by the
// bound says so. At end of file means that no further line can be read: the
// physical end, or a Ctrl-Z as the next byte after NULs.
#pragma once

#include <unistd.h>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bill/dxf_entity_texts.h"
#include "bill/dxf_group_code.h"
#include "bill/dxf_line_reader.h"
#include "bill/dxf_text_decoding.h"
#include "bill/dxf_text_pairs.h"
#include "bill/run_reporter.h"

// Outcomes of the scanner's steps. Each step names the ones it can give.
enum class ScanResult : std::uint8_t {
  Opened,       // OpenDrawing: the drawing is open and measured
  Done,         // ScanHeader
  Found,        // FindFirstMarker
  Accepted,     // VerifyTextLine, AcceptTextOffset
  Item,         // NextTextItem delivered a text item
  Stopped,      // the progress hook answered stop
  EndOfFile,    // NextTextItem: no further item
  NotFound,     // no marker line, or no text line accepted; the box was shown
  Cancelled,    // Cancel in "Verify Text"; the input is closed
  Declined,     // No in "Invalid Text"; the input is closed
  FileFailure,  // opening or reading failed; FileErrorNumber() holds the errno
                // (EIO also when the drawing got shorter than it was at opening)
};
std::ostream& operator<<(std::ostream& out, ScanResult result);

enum class LineAnswer : std::uint8_t { GoOn, Stop };

// The run's hook, passed by reference to the reading steps (a template
// parameter, so that a cheap hook inlines into the line loop).
//   BeforeLine(): called before each line is read in ScanHeader,
//     FindFirstMarker and NextTextItem; this is where pending events are
//     processed and a stop request is answered with Stop. LinesProcessed
//     is then the count of the line read last.
template <class P>
concept ScanProgress = requires(P& progress) {
  { progress.BeforeLine() } -> std::same_as<LineAnswer>;
};

// A hook may also say how many of the coming lines need no call at all:
//   QuietLines(): how many of the next lines BeforeLine would let go on
//     with nothing to do for them but counting (0 when the next line needs
//     its call);
//   PassQuietLines(n): n such lines went by without calls, and
//     LinesProcessed has risen by n.
// The scanner then counts the lines between markers a block at a time.
template <class P>
concept QuietScanProgress = ScanProgress<P> && requires(P& progress, std::int64_t n) {
  { progress.QuietLines() } -> std::same_as<std::int64_t>;
  { progress.PassQuietLines(n) } -> std::same_as<void>;
};

// A hook that never stops and shows nothing.
struct SilentScanProgress {
  LineAnswer BeforeLine() { return LineAnswer::GoOn; }
  std::int64_t QuietLines() { return std::numeric_limits<std::int64_t>::max(); }
  void PassQuietLines(std::int64_t) {}
};

// The text line of one TEXT entity, exactly as read (NULs dropped). Valid
// until the next call on the scanner.
struct RawTextItem {
  std::string_view Text;
  // The line was longer than the line bound: Text is its first part only.
  bool Cut = false;
  // The line before it is not group code 1 (a TEXT's string): the line
  // taken is another group's value, not this entity's text.
  bool NotAtVerifiedLine = false;
  // Of the line taken, counted from 1 at the file's first line.
  std::int64_t LineNumber = 0;
  friend bool operator==(const RawTextItem&, const RawTextItem&) = default;
};
std::ostream& operator<<(std::ostream& out, const RawTextItem& item);

// What NextTextItem gives: Item with the text, or EndOfFile, Stopped or
// FileFailure with an empty text.
struct TextItemResult {
  ScanResult Result = ScanResult::EndOfFile;
  RawTextItem Item;
  friend bool operator==(const TextItemResult&, const TextItemResult&) = default;
};
std::ostream& operator<<(std::ostream& out, const TextItemResult& result);

// LinesProcessed restarts at 1 when an increase would take it above this.
inline constexpr std::int32_t LinesProcessedWrap = 2'147'483'640;

// What the scanner met beside the items, for the run to report: a text
// lost, the verified line not a string, a damaged line, the drawing's start
// or release. Kept (with a copy of the line) until ClearNotes.
struct ScanNote {
  ItemWarningKind Kind = ItemWarningKind::LostText;
  std::int64_t LineNumber = 0;
  std::string Text;
};

// Offsets above this get the "Invalid Text" question.
inline constexpr std::int32_t LargestPlainTextOffset = 22;
// The text of that question, CR between lines.
std::string InvalidTextMessage();

class DxfScanner {
 public:
  // The boxes go to reporter, which must outlive the scanner. readAt reads
  // like pread(2); tests pass one that fails to play a drive that turns
  // unreadable. scan is the bulk line scan's version and readerLimits the
  // reader's; tests try each version and small blocks.
  explicit DxfScanner(BillRunReporter& reporter, ReadAtFunction readAt = &::pread,
                      const PlainScanPath& scan = ChosenPlainScan(), TextLineReader::Limits readerLimits = {});
  DxfScanner(const DxfScanner&) = delete;
  DxfScanner& operator=(const DxfScanner&) = delete;

  // Opens fileName (the name as given, never an upper-cased form) for
  // reading and measures it; VersionLabel becomes "Unknown" and the
  // counters 0. Only regular files are opened: a directory fails with
  // EISDIR, a pipe or device with ENODEV (the scanner reads twice and must
  // be able to go back). Gives Opened or FileFailure. Looks at the first two
  // lines for BeginsAsDrawing.
  ScanResult OpenDrawing(const std::string& fileName);

  // Reads up to and including the "ENTITIES" line, setting VersionLabel from
  // the line two after "$ACADVER". Without an "ENTITIES" line the input is
  // rewound to its first byte and LinesProcessed set back to 0. Gives Done,
  // Stopped or FileFailure.
  template <ScanProgress P>
  ScanResult ScanHeader(P& progress);

  // Reads on to the first text marker line and sets ResumePosition to its
  // first byte. When there is none, or it is the file's last line, closes the
  // input, shows "Invalid File" and gives NotFound. Gives Found, NotFound,
  // Stopped or FileFailure.
  template <ScanProgress P>
  ScanResult FindFirstMarker(P& progress);

  // Offers the lines after the marker that begin with no number and hold a
  // letter in "Verify Text" (Yes/No/Cancel) and sets TextOffset to the
  // distance of the one accepted. The file's last line is never offered. No
  // hook calls and no counting. Gives Accepted, Cancelled (input closed, no
  // further box), NotFound ("Search Error" shown, input closed), Declined
  // (No in "Invalid Text" for an offset above 22; input closed) or
  // FileFailure.
  // With chosen (a caller whose user chose beforehand by a rule), chosen
  // answers each offer in place of the question, Yes when it gives true,
  // and "Invalid Text" is shown as a message (OK) after which the run goes on.
  // codeBefore is the group code on the line before the candidate, if any.
  // With afterString the candidates are instead the value lines (at an even
  // offset, a pair's second line) that follow a group code 1 line, whatever
  // they begin with.
  using CandidateRule = std::function<bool(std::string_view candidate, std::optional<std::int32_t> codeBefore)>;
  ScanResult VerifyTextLine(const CandidateRule& chosen = {}, bool afterString = false);

  // For a caller that already knows where the text lies (the batch
  // command's --offset): sets TextOffset to offset (0 or more) without any
  // question. Call it after FindFirstMarker in place of VerifyTextLine.
  // Gives Accepted.
  ScanResult AcceptTextOffset(std::int32_t offset);

  // Moves the read position back to ResumePosition, so the first marker line
  // is read again (and counted again).
  void StartBillPass();

  // Delivers the line TextOffset lines after the next marker line as an
  // item; a line that is exactly "0.0" is passed over. The file's last line
  // is never delivered. Gives Item, EndOfFile, Stopped or FileFailure.
  // An item whose line before is not group code 1 is marked
  // NotAtVerifiedLine; it is delivered all the same. A "0.0" passed over so
  // is noted (LostText), and so is the first marker's line (the verified
  // one) when it does not follow group code 1.
  template <ScanProgress P>
  TextItemResult NextTextItem(P& progress);

  // Reading by group code. From the file's start, reads the lines as
  // group-code/value pairs up to the first TEXT entity of ENTITIES (or, with
  // withBlocks, of BLOCKS too), setting VersionLabel from the value after
  // $ACADVER as ScanHeader does, and ResumePosition to that entity's group
  // code 0 line. Without one, or when it ends the file, closes the input,
  // shows "Invalid File" and gives NotFound. Gives Found, NotFound, Stopped
  // or FileFailure. The hook is called before every line.
  // With kinds (MTEXT, attributes, insertions, layers) the search is for the
  // first text item of any of them, and the bill pass reads the file again
  // from its start (block definitions come before the insertions).
  template <ScanProgress P>
  ScanResult FindFirstCodedText(P& progress, bool withBlocks, const CodedTextKinds& kinds = {});

  // After FindFirstCodedText and StartBillPass: the string (group code 1)
  // of the next TEXT entity of the sections read, exactly as read, with the
  // item rules of the offset reading: "0.0" and a string that is the file's
  // last line are not delivered (a TEXT without a string gives nothing). A
  // line that cannot be a group code where one must stand is noted
  // (DamagedLine), and reading goes on at the next group code 0 line that
  // names an entity. Gives Item, EndOfFile, Stopped or FileFailure.
  // The strings are decoded (DrawingTextDecoder): the item is UTF-8.
  template <ScanProgress P>
  TextItemResult NextCodedTextItem(P& progress);

  // Closes the input; later reading steps find the end of the file.
  void CloseDrawing();

  // The errno of the last FileFailure (0 when none).
  int FileErrorNumber() const { return reader_.ErrorNumber(); }
  // Whether that failure was the reader's refusal (not a regular file, or a
  // drawing cut short while read) rather than the system's.
  TextLineReader::Refusal FileRefusal() const { return reader_.RefusalOf(); }

  // Bytes of the input consumed so far (the read position): with
  // FileSizeInBytes, the measure of a progress bar.
  std::int64_t BytesRead() const { return reader_.Position(); }
  // The length of the file at opening, not limited to 32 bits.
  std::int64_t FileSizeInBytes() const { return reader_.FileSize(); }

  // What was noted since the last ClearNotes, in file order.
  const std::vector<ScanNote>& Notes() const { return notes_; }
  void ClearNotes() { notes_.clear(); }
  // After a search that found no TEXT (NotFound): there are TEXT entities,
  // but only in BLOCKS (before the ENTITIES line, or in the BLOCKS section
  // that the reading by code left out).
  bool TextOnlyInBlocks() const { return textOnlyInBlocks_; }

  std::string VersionLabel = "Unknown";
  std::int32_t LinesProcessed = 0;
  std::int32_t TextOffset = 0;
  // Byte offset of the first text marker line.
  std::int64_t ResumePosition = 0;
  // The file begins as a drawing does: a group code 0 line, then SECTION.
  bool BeginsAsDrawing = false;
  // The value line after $ACADVER (AC1009) as ScanHeader or the reading by
  // code met it, and its line number; empty when there was none.
  std::string ReleaseValue;
  std::int64_t ReleaseLineNumber = 0;

 private:
  static std::int32_t Raised(std::int32_t lines) { return lines >= LinesProcessedWrap ? 1 : lines + 1; }
  void RaiseLinesProcessed() { LinesProcessed = Raised(LinesProcessed); }
  // Raised n times over (n below LinesProcessedWrap, so it wraps once at most).
  void RaiseLinesProcessed(std::int64_t n) {
    const std::int64_t raised = std::int64_t{LinesProcessed} + n;
    LinesProcessed = static_cast<std::int32_t>(raised <= LinesProcessedWrap ? raised : raised - LinesProcessedWrap);
  }
  // Between the reader's line loop and the hook: BeforeLine before each
  // line, then the count. The count is carried in a local so that it stays
  // in a register across the loop; the field is written (never read) per
  // line, so the hook always sees it up to date.
  template <class Words, ScanProgress P>
  LineScan ReadToLine(P& progress) {
    std::int32_t lines = LinesProcessed;
    // Inlined into the reader's loop, which calls each in several places.
    const auto goOn = [&]() __attribute__((always_inline)) {
      if (progress.BeforeLine() == LineAnswer::Stop) return false;
      lines = Raised(lines);
      LinesProcessed = lines;
      return true;
    };
    const auto quietLines = [&]() __attribute__((always_inline)) {
      if constexpr (QuietScanProgress<P>) {
        // Only as far as the count can rise without restarting.
        const std::int64_t room = std::int64_t{LinesProcessedWrap} - lines;
        const std::int64_t quiet = progress.QuietLines();
        return room <= 0 ? std::int64_t{0} : quiet < room ? quiet : room;
      } else {
        return std::int64_t{0};
      }
    };
    const auto passQuietLines = [&](std::int64_t n) __attribute__((always_inline)) {
      lines = static_cast<std::int32_t>(lines + n);
      LinesProcessed = lines;
      if constexpr (QuietScanProgress<P>) progress.PassQuietLines(n);
    };
    LineGate gate{goOn, quietLines, passQuietLines};
    return ReadLinesUntil<Words>(reader_, gate, scan_);
  }
  // Non-template parts of the steps.
  ScanResult EndMarkerSearch(bool markerRead);
  ScanResult EndCodedSearch(bool textFound);
  ScanResult EndEntitySearch(bool textFound);
  // Found, with the first line to read again and its number, unless the
  // search found nothing or ended the file ("Invalid File").
  ScanResult EndSearch(bool found, std::int64_t start, std::int64_t lineNumber);
  // From the file's first byte: comments, then 0 and SECTION.
  bool BeginsAsDrawingDoes();
  // Whether a text marker line lies before the ENTITIES line.
  bool MarkerBeforeEntities();
  // Notes of the bill pass's items: the first marker's line (misplaced or
  // not), and a "0.0" passed over.
  void NoteFirstItem(bool misplaced);
  void NoteLostText();
  void NotePassedMarker(std::string_view line);
  void Note(ItemWarningKind kind, std::int64_t lineNumber, std::string_view text) {
    if (!quietNotes_) notes_.push_back({kind, lineNumber, std::string(text)});
  }
  // The reading by code with kinds: the next text of entities_.
  template <ScanProgress P>
  TextItemResult NextEntityText(P& progress);
  void StartEntityTexts();
  // The string of the TEXT just ended, decoded, into item_.
  void DecodeCodedText();
  // The number of the line read last in the bill pass.
  std::int64_t BillPassLineNumber() const;
  // Reads the next line for the reading by code and takes it.
  DxfTextPairs::Step ReadCodedLine();
  void ShowInvalidFile();

  BillRunReporter& reporter_;
  TextLineReader reader_;
  const PlainScanPath& scan_;
  std::string item_;  // the text of the last item, kept across the end test
  bool itemCut_ = false;
  std::int64_t markerLineNumber_ = 0;    // of the first marker line
  std::int32_t billPassStartCount_ = 0;  // LinesProcessed when the bill pass began
  bool byCode_ = false;
  bool headerAtEntities_ = false;  // the header scan ended at the ENTITIES line
  bool firstItemTaken_ = false;    // the bill pass has passed the first marker
  bool textOnlyInBlocks_ = false;
  std::vector<ScanNote> notes_;
  DxfTextPairs pairs_;
  std::int64_t codedLineNumber_ = 0;  // of the line read last by code
  DrawingTextDecoder decoder_;        // of the reading by code without kinds
  bool withBlocks_ = false;
  CodedTextKinds kinds_;
  std::optional<DxfEntityTexts> entities_;  // the reading by code with kinds
  bool quietNotes_ = false;                 // the search before a pass that reads it all again
  std::int64_t repeatsLeft_ = 0;            // of item_, an inserted block's text
  std::int64_t itemLine_ = 0;
};

// ---- templates ----

template <ScanProgress P>
ScanResult DxfScanner::ScanHeader(P& progress) {
  // Lines that hold neither word only go by. Tests are made right after each
  // read: the end test may move the block that the line lies in.
  constexpr auto Contains = [](std::string_view line, std::string_view what) {
    return line.find(what) != std::string_view::npos;
  };
  bool currentHasEntities = false;
  for (;;) {
    const LineScan scan = ReadToLine<HeaderWords>(progress);
    if (scan == LineScan::Stopped) return ScanResult::Stopped;
    if (scan == LineScan::EndReached) break;  // the line read last held neither word
    std::string_view line = reader_.LastLine();
    currentHasEntities = Contains(line, "ENTITIES");
    if (Contains(line, "$ACADVER")) {
      // The version value is two lines on: a group code line, then the value.
      bool fileEnded = false;
      bool isV10 = false;
      bool isV11 = false;
      for (int extra = 0; extra < 2 && !fileEnded; ++extra) {
        if (reader_.AtEnd()) {
          fileEnded = true;
          break;
        }
        RaiseLinesProcessed();
        line = reader_.ReadLine();
        currentHasEntities = Contains(line, "ENTITIES");
        isV10 = Contains(line, "AC1006");
        isV11 = Contains(line, "AC1009");
        if (extra == 1) {
          ReleaseValue.assign(line);
          ReleaseLineNumber = LinesProcessed;
        }
        fileEnded = reader_.AtEnd();
      }
      if (fileEnded) break;
      VersionLabel = isV11 ? "AutoCAD v11, v12" : isV10 ? "AutoCAD v10" : "AutoCAD - Unknown Version";
    }
    if (currentHasEntities) break;
  }
  if (reader_.Failed()) return ScanResult::FileFailure;
  headerAtEntities_ = currentHasEntities;
  if (!currentHasEntities) {
    reader_.Seek(0);
    LinesProcessed = 0;
  }
  return ScanResult::Done;
}

template <ScanProgress P>
ScanResult DxfScanner::FindFirstMarker(P& progress) {
  const LineScan scan = ReadToLine<TextMarkerWords>(progress);
  if (scan == LineScan::Stopped) return ScanResult::Stopped;
  return EndMarkerSearch(scan == LineScan::Matched);
}

template <ScanProgress P>
TextItemResult DxfScanner::NextTextItem(P& progress) {
  for (;;) {
    const LineScan scan = ReadToLine<TextMarkerWords>(progress);
    if (scan == LineScan::Stopped) return {ScanResult::Stopped, {}};
    if (scan == LineScan::Matched) {
      // Kept before the end test, which may move the block the line lies in.
      if (TextOffset == 0) {
        item_.assign(reader_.LastLine());
        itemCut_ = reader_.LastLineCut();
      }
      // A marker line never holds a group code.
      std::optional<std::int32_t> codeBefore;
      bool zeroBefore = false;  // the line before the one read is group code 0
      bool ended = reader_.AtEnd();
      for (std::int32_t i = 0; i < TextOffset && !ended; ++i) {
        // The lines before the two looked at are passed in bulk where
        // they lie whole in the block and none is a marker or the line
        // before one, else read as the others (a pass of fewer than two
        // lines passes none).
        if (i + 3 < TextOffset) {
          const std::int64_t passed = PassLinesBeforeMarkers(reader_, scan_, TextOffset - 2 - i);
          if (passed != 0) {
            RaiseLinesProcessed(passed);
            i += static_cast<std::int32_t>(passed) - 1;
            ended = reader_.AtEnd();
            continue;
          }
        }
        RaiseLinesProcessed();
        const std::string_view line = reader_.ReadLine();
        // The next TEXT entity's start among this one's lines: read past,
        // so that TEXT gives no item.
        if (zeroBefore && IsTextMarkerLine(line)) NotePassedMarker(line);
        zeroBefore = IsEntityCodeLine(line);
        if (i + 2 == TextOffset) codeBefore = GroupCodeOf(line);
        if (i + 1 == TextOffset) {
          item_.assign(line);
          itemCut_ = reader_.LastLineCut();
        }
        ended = reader_.AtEnd();
      }
      if (!ended) {
        // The marker line itself (offset 0) has no line before it here.
        const bool misplaced = TextOffset > 0 && codeBefore != TextStringCode;
        if (!firstItemTaken_) NoteFirstItem(misplaced);
        if (item_ == "0.0") {
          if (misplaced) NoteLostText();
          continue;
        }
        return {ScanResult::Item, RawTextItem{item_, itemCut_, misplaced, BillPassLineNumber()}};
      }
      // The file ended within the marker's lines: its text is not there.
      if (!reader_.Failed()) Note(ItemWarningKind::TextPastEnd, BillPassLineNumber(), {});
    }
    return {reader_.Failed() ? ScanResult::FileFailure : ScanResult::EndOfFile, {}};
  }
}

template <ScanProgress P>
ScanResult DxfScanner::FindFirstCodedText(P& progress, bool withBlocks, const CodedTextKinds& kinds) {
  byCode_ = true;
  pairs_ = DxfTextPairs(withBlocks);
  codedLineNumber_ = 0;
  withBlocks_ = withBlocks;
  kinds_ = kinds;
  entities_.reset();
  if (kinds.Any()) {
    StartEntityTexts();
    quietNotes_ = true;  // the bill pass meets them again
    for (;;) {
      if (reader_.AtEnd()) {
        entities_->TakeEnd(codedLineNumber_);
        break;
      }
      if (progress.BeforeLine() == LineAnswer::Stop) {
        quietNotes_ = false;
        return ScanResult::Stopped;
      }
      RaiseLinesProcessed();
      ReadCodedLine();
      if (!entities_->Texts().empty()) break;
    }
    quietNotes_ = false;
    const bool found = !entities_->Texts().empty();
    return EndEntitySearch(found);
  }
  for (;;) {
    if (reader_.AtEnd()) return EndCodedSearch(false);
    if (progress.BeforeLine() == LineAnswer::Stop) return ScanResult::Stopped;
    RaiseLinesProcessed();
    if (ReadCodedLine().TextStarted) return EndCodedSearch(true);
  }
}

template <ScanProgress P>
TextItemResult DxfScanner::NextCodedTextItem(P& progress) {
  if (entities_) return NextEntityText(progress);
  for (;;) {
    bool ended = false;
    if (reader_.AtEnd()) {
      if (reader_.Failed()) return {ScanResult::FileFailure, {}};
      if (!pairs_.TakeEnd().TextEnded) return {ScanResult::EndOfFile, {}};
      ended = true;
    } else {
      if (progress.BeforeLine() == LineAnswer::Stop) return {ScanResult::Stopped, {}};
      RaiseLinesProcessed();
      ended = ReadCodedLine().TextEnded;
    }
    // As the offset reading drops it.
    if (ended && pairs_.Text() != "0.0") break;
  }
  DecodeCodedText();
  return {ScanResult::Item, RawTextItem{item_, pairs_.TextCut(), false, pairs_.TextLineNumber()}};
}

template <ScanProgress P>
TextItemResult DxfScanner::NextEntityText(P& progress) {
  std::deque<CodedText>& texts = entities_->Texts();
  while (repeatsLeft_ == 0 && texts.empty()) {
    if (reader_.AtEnd()) {
      if (reader_.Failed()) return {ScanResult::FileFailure, {}};
      entities_->TakeEnd(codedLineNumber_);
      if (texts.empty()) return {ScanResult::EndOfFile, {}};
      break;
    }
    if (progress.BeforeLine() == LineAnswer::Stop) return {ScanResult::Stopped, {}};
    RaiseLinesProcessed();
    ReadCodedLine();
  }
  if (repeatsLeft_ == 0) {
    CodedText& next = texts.front();
    item_.swap(next.Text);
    itemCut_ = next.Cut;
    itemLine_ = next.LineNumber;
    repeatsLeft_ = next.Repeats;
    texts.pop_front();
  }
  --repeatsLeft_;
  return {ScanResult::Item, RawTextItem{item_, itemCut_, false, itemLine_}};
}
