/*
 * Takes one drawing from opening to the start of its billing. OpenDrawing clears what the last
 * drawing left; the search's end then stores where reading resumes (ResumePosition) and that
 * line's number (markerLineNumber_). VerifyTextLine or AcceptTextOffset settles TextOffset, the
 * distance in lines from a marker to its string, and StartBillPass goes back to ResumePosition to
 * read from there. Failures come back as a ScanResult, some after a box shown through the
 * reporter. Doubts about single lines become notes and do not stop the reading.
 */
#include "bill/dxf_scanner.h"

#include <limits>
#include <ostream>

#include "core/leading_number.h"

namespace {

bool HoldsLetter(std::string_view line) {
  for (const char c : line) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
}

std::string_view Trimmed(std::string_view line) {
  const std::size_t first = line.find_first_not_of(" \t");
  // A blank line must leave here: substr would throw with npos as its start.
  if (first == std::string_view::npos) return {};
  return line.substr(first, line.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::ostream& operator<<(std::ostream& out, ScanResult result) {
  switch (result) {
    case ScanResult::Opened: return out << "Opened";
    case ScanResult::Done: return out << "Done";
    case ScanResult::Found: return out << "Found";
    case ScanResult::Accepted: return out << "Accepted";
    case ScanResult::Item: return out << "Item";
    case ScanResult::Stopped: return out << "Stopped";
    case ScanResult::EndOfFile: return out << "EndOfFile";
    case ScanResult::NotFound: return out << "NotFound";
    case ScanResult::Cancelled: return out << "Cancelled";
    case ScanResult::Declined: return out << "Declined";
    case ScanResult::FileFailure: return out << "FileFailure";
  }
  // Reached by a value outside the enumerators, which is printed as its number.
  return out << "ScanResult(" << static_cast<int>(result) << ")";
}

std::ostream& operator<<(std::ostream& out, const RawTextItem& item) {
  return out << '"' << item.Text << '"' << (item.Cut ? " (cut)" : "");
}

std::ostream& operator<<(std::ostream& out, const TextItemResult& result) {
  out << result.Result;
  if (result.Result == ScanResult::Item) out << ' ' << result.Item;
  return out;
}

std::string InvalidTextMessage() {
  return "Warning ! text verified by user may be invalid\ras its position in relation to its block marker\ris "
         "large - do you want to continue ?";
}

DxfScanner::DxfScanner(BillRunReporter& reporter, ReadAtFunction readAt, const PlainScanPath& scan,
                       TextLineReader::Limits readerLimits)
    : reporter_(reporter), reader_(readerLimits, readAt), scan_(scan) {}

// The fields are reset before the file is opened, so a failed open leaves nothing of the drawing
// before it.
ScanResult DxfScanner::OpenDrawing(const std::string& fileName) {
  VersionLabel = "Unknown";
  LinesProcessed = 0;
  TextOffset = 0;
  ResumePosition = 0;
  BeginsAsDrawing = false;
  ReleaseValue.clear();
  ReleaseLineNumber = 0;
  byCode_ = false;
  decoder_ = DrawingTextDecoder();
  entities_.reset();
  headerAtEntities_ = false;
  firstItemTaken_ = false;
  textOnlyInBlocks_ = false;
  notes_.clear();
  if (reader_.Open(fileName) != 0) return ScanResult::FileFailure;
  BeginsAsDrawing = BeginsAsDrawingDoes();
  if (!reader_.Failed()) reader_.Seek(0);
  return ScanResult::Opened;
}

bool DxfScanner::BeginsAsDrawingDoes() {
  // A few lines at the start, once: the steps read from the first byte
  // again. Writers may put comments (group code 999) first.
  constexpr int CommentsLookedAt = 64;
  constexpr std::int32_t CommentCode = 999;
  constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";  // some editors put it before UTF-8 text
  // Up to 64 comment pairs may come first: after 64 of them a 0/SECTION pair still gives true,
  // while a 65th comment ends the loop with false.
  for (int comments = 0; comments <= CommentsLookedAt && !reader_.AtEnd(); ++comments) {
    std::string_view line = reader_.ReadLine();
    if (comments == 0 && line.starts_with(ByteOrderMark)) line.remove_prefix(ByteOrderMark.size());
    // Parsed before AtEnd and the next ReadLine, as line is a view into bytes that the reader may
    // move.
    const std::optional<std::int32_t> code = GroupCodeOf(line);
    if (reader_.AtEnd()) return false;
    const std::string_view value = reader_.ReadLine();
    if (code != CommentCode) return code == 0 && Trimmed(value) == "SECTION";
  }
  return false;
}

void DxfScanner::ShowInvalidFile() {
  CloseDrawing();
  reporter_.ShowBox({"Invalid File",
                     "Error ! unable to find the ENTITIES or TEXT\rsections - file may not be a valid DXF file",
                     RunButtons::OK});
}

ScanResult DxfScanner::EndMarkerSearch(bool markerRead) {
  // This look reads the file again from its start, so it has to come before EndSearch, which
  // closes the drawing when nothing was found.
  if (!markerRead && headerAtEntities_ && !reader_.Failed()) textOnlyInBlocks_ = MarkerBeforeEntities();
  return EndSearch(markerRead, reader_.LastLineStart(), LinesProcessed);
}

bool DxfScanner::MarkerBeforeEntities() {
  // Only when the search has failed, so its cost is of no account.
  reader_.Seek(0);
  while (!reader_.AtEnd()) {
    const std::string_view line = reader_.ReadLine();
    // Tested before the marker, so a line that holds both words counts as the start of ENTITIES.
    if (line.find("ENTITIES") != std::string_view::npos) return false;
    if (IsTextMarkerLine(line)) return true;
  }
  return false;
}

ScanResult DxfScanner::EndCodedSearch(bool textFound) {
  if (!textFound) textOnlyInBlocks_ = pairs_.SkippedBlocksText();
  return EndSearch(textFound, pairs_.TextStart(), pairs_.TextStartLineNumber());
}

// Found resumes at the file's first line, not at the text: the block definitions that insertions
// refer to stand before them and must be read again.
ScanResult DxfScanner::EndEntitySearch(bool textFound) {
  if (reader_.Failed()) return ScanResult::FileFailure;
  if (!textFound) {
    textOnlyInBlocks_ = pairs_.SkippedBlocksText();
    ShowInvalidFile();
    return ScanResult::NotFound;
  }
  ResumePosition = 0;
  markerLineNumber_ = 1;
  return ScanResult::Found;
}

ScanResult DxfScanner::EndSearch(bool found, std::int64_t start, std::int64_t lineNumber) {
  // A marker with no line after it counts as not found. AtEnd may have to read, so Failed is asked
  // after it, and a read failure is then not shown as an invalid file.
  const bool atEnd = !found || reader_.AtEnd();
  if (reader_.Failed()) return ScanResult::FileFailure;
  if (atEnd) {
    ShowInvalidFile();
    return ScanResult::NotFound;
  }
  ResumePosition = start;
  markerLineNumber_ = lineNumber;
  return ScanResult::Found;
}

DxfTextPairs::Step DxfScanner::ReadCodedLine() {
  // The uses of line must stay above the AtEnd test below, which may move the bytes it views.
  const std::string_view line = reader_.ReadLine();
  ++codedLineNumber_;
  const DxfTextPairs::Step step =
      pairs_.TakeLine(line, reader_.LastLineStart(), codedLineNumber_, reader_.LastLineCut());
  if (step.Damaged) Note(ItemWarningKind::DamagedLine, codedLineNumber_, line);
  if (entities_) {
    if (step.Damaged) entities_->TakeDamage();
    // With entities_ set, header pairs go there too, as it has a decoder of its own; decoder_
    // takes them otherwise.
    if (pairs_.PairRead()) entities_->TakePair(pairs_.Code(), line, codedLineNumber_, reader_.LastLineCut());
  } else if (!decoder_.HeaderOver() && pairs_.PairRead() && !decoder_.TakeHeaderPair(pairs_.Code(), line)) {
    Note(ItemWarningKind::UnknownCodePage, codedLineNumber_, line);
  }
  // The file's last line is never a text, as in the offset reading.
  if (step.StringTaken && reader_.AtEnd()) pairs_.DropString();
  if (step.VersionRead) {
    ReleaseValue.assign(pairs_.Value());
    ReleaseLineNumber = codedLineNumber_;
    // As the header scan reads it; the second test wins when both match.
    const std::string_view value = pairs_.Value();
    VersionLabel = value.find("AC1009") != std::string_view::npos   ? "AutoCAD v11, v12"
                   : value.find("AC1006") != std::string_view::npos ? "AutoCAD v10"
                                                                    : "AutoCAD - Unknown Version";
  }
  return step;
}

void DxfScanner::NoteFirstItem(bool misplaced) {
  firstItemTaken_ = true;
  if (misplaced) Note(ItemWarningKind::VerifiedLineNotAString, BillPassLineNumber(), item_);
}

void DxfScanner::NoteLostText() { Note(ItemWarningKind::LostText, BillPassLineNumber(), item_); }

void DxfScanner::NotePassedMarker(std::string_view line) {
  Note(ItemWarningKind::PassedText, BillPassLineNumber(), line);
}

std::int64_t DxfScanner::BillPassLineNumber() const {
  std::int64_t read = std::int64_t{LinesProcessed} - billPassStartCount_;
  if (read < 0) read += LinesProcessedWrap;  // the count restarted at 1 meanwhile
  return markerLineNumber_ - 1 + read;
}

// Counts lines from the marker, the first after it being offset 1, until a candidate is accepted.
// With afterString, the lines "8", "WALLS", "1", "DOOR" offer DOOR: offset 4 is even and follows
// code 1, while WALLS at offset 2 follows code 8.
ScanResult DxfScanner::VerifyTextLine(const CandidateRule& chosen, bool afterString) {
  bool accepted = false;
  std::string candidate;
  // A marker line never holds a group code.
  std::optional<std::int32_t> codeBefore;
  while (!reader_.AtEnd()) {
    const std::string_view line = reader_.ReadLine();
    // Stays at the largest value instead of overflowing. That value is odd, so with afterString no
    // line is offered from there on.
    const std::int32_t offset = TextOffset < std::numeric_limits<std::int32_t>::max() ? TextOffset + 1 : TextOffset;
    // A marker is a value line, so the pairs' value lines lie at even offsets.
    const bool offered =
        afterString ? offset % 2 == 0 && codeBefore == TextStringCode : LeadingNumberIsZero(line) && HoldsLetter(line);
    if (offered) candidate.assign(line);  // before the end test moves the block
    const std::optional<std::int32_t> code = GroupCodeOf(line);
    // Leaves before TextOffset is written, so the file's last line is never offered.
    if (reader_.AtEnd()) break;
    TextOffset = offset;
    // codeBefore must move on even for lines not offered, so the code before this line is kept
    // aside for the chosen rule.
    const std::optional<std::int32_t> candidateCodeBefore = codeBefore;
    codeBefore = code;
    if (!offered) continue;
    // A chosen rule replaces the question to the user and answers Yes or No, so Cancelled can come
    // only from the box.
    const RunAnswer answer = chosen ? (chosen(candidate, candidateCodeBefore) ? RunAnswer::Yes : RunAnswer::No)
                                    : reporter_.ShowBox({"Verify Text",
                                                         "Found DXF text item -\r\r \"" + candidate +
                                                             "\"\r\rIs this valid text that was used in the drawing ?",
                                                         RunButtons::YesNoCancel});
    if (answer == RunAnswer::Yes) {
      accepted = true;
      break;
    }
    if (answer == RunAnswer::Cancel) {
      CloseDrawing();
      return ScanResult::Cancelled;
    }
  }
  if (reader_.Failed()) return ScanResult::FileFailure;
  if (!accepted) {
    CloseDrawing();
    reporter_.ShowBox(
        {"Search Error", "Error ! unable to find text string that\rhas been verified by the user", RunButtons::OK});
    return ScanResult::NotFound;
  }
  if (TextOffset > LargestPlainTextOffset) {
    const std::string text = InvalidTextMessage();
    // With a chosen rule the box merely informs and the offset stands; otherwise a No closes the
    // drawing.
    if (chosen) {
      reporter_.ShowBox({"Invalid Text", text, RunButtons::OK, TextOffset});
    } else if (reporter_.ShowBox({"Invalid Text", text, RunButtons::YesNo, TextOffset}) == RunAnswer::No) {
      CloseDrawing();
      return ScanResult::Declined;
    }
  }
  return ScanResult::Accepted;
}

ScanResult DxfScanner::AcceptTextOffset(std::int32_t offset) {
  TextOffset = offset < 0 ? 0 : offset;
  return ScanResult::Accepted;
}

void DxfScanner::StartEntityTexts() {
  // The callback holds this, so the scanner must stay at its address while entities_ exists.
  // emplace also drops the block definitions and texts of an earlier reading.
  entities_.emplace(kinds_, withBlocks_, [this](ItemWarningKind kind, std::int64_t lineNumber, std::string_view text) {
    Note(kind, lineNumber, text);
  });
  repeatsLeft_ = 0;
}

void DxfScanner::DecodeCodedText() {
  DecodingDoubts doubts;
  item_ = decoder_.Decode(pairs_.Text(), false, doubts);
  // The note quotes the text as it stands in the file, not the decoded item_.
  if (doubts.BadCharacterCode) Note(ItemWarningKind::BadCharacterCode, pairs_.TextLineNumber(), pairs_.Text());
}

void DxfScanner::StartBillPass() {
  reader_.Seek(ResumePosition);
  billPassStartCount_ = LinesProcessed;
  if (entities_) {
    // Read again from the start, counted once.
    pairs_ = DxfTextPairs(withBlocks_);
    StartEntityTexts();
    codedLineNumber_ = 0;
    LinesProcessed = 0;
    return;
  }
  if (byCode_) {
    pairs_.ResumeAtText();
    codedLineNumber_ = markerLineNumber_ - 1;
  }
}

// Closes just the reader: results such as TextOffset, ReleaseValue and textOnlyInBlocks_ remain
// until the next OpenDrawing.
void DxfScanner::CloseDrawing() { reader_.Close(); }
