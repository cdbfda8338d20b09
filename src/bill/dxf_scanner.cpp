/*
 * Takes a drawing from opening to the start of the bill pass. OpenDrawing resets the state, the
 * methods that end a search turn its outcome into a result and store where the marker begins, and
 * VerifyTextLine or AcceptTextOffset settles TextOffset. StartBillPass then goes back to the
 * stored place, so a search must have ended in Found before it. The steps share the position of
 * one reader_. NotFound, Cancelled and Declined leave the drawing closed; FileFailure returns
 * without a box or a call of CloseDrawing.
 */
#include "bill/dxf_scanner.h"

#include <limits>
#include <ostream>

#include "core/leading_number.h"

namespace {

// Only ASCII letters count, whatever the locale: "12.5" holds none, nor does a text written wholly
// in accented UTF-8 letters.
bool HoldsLetter(std::string_view line) {
  for (const char c : line) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  }
  return false;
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

ScanResult DxfScanner::OpenDrawing(const std::string& fileName) {
  // Reset before the open, so that even a failed open leaves nothing of the previous drawing.
  VersionLabel = "Unknown";
  LinesProcessed = 0;
  TextOffset = 0;
  ResumePosition = 0;
  VerifiedLineCode.reset();
  VerifiedLineCodeKnown = false;
  byCode_ = false;
  if (reader_.Open(fileName) != 0) return ScanResult::FileFailure;
  return ScanResult::Opened;
}

void DxfScanner::ShowInvalidFile() {
  CloseDrawing();
  reporter_.ShowBox({"Invalid File",
                     "Error ! unable to find the ENTITIES or TEXT\rsections - file may not be a valid DXF file",
                     RunButtons::OK});
}

ScanResult DxfScanner::EndMarkerSearch(bool markerRead) {
  return EndSearch(markerRead, reader_.LastLineStart(), LinesProcessed);
}

ScanResult DxfScanner::EndCodedSearch(bool textFound) {
  return EndSearch(textFound, pairs_.TextStart(), pairs_.TextStartLineNumber());
}

// A read failure also looks like an end, so Failed is asked before the file is called invalid. A
// marker on the last line counts as not found, since no text can follow it.
ScanResult DxfScanner::EndSearch(bool found, std::int64_t start, std::int64_t lineNumber) {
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
  const std::string_view line = reader_.ReadLine();
  // Raised before TakeLine, which needs the number of the line just read; StartBillPass relies on
  // this order.
  ++codedLineNumber_;
  const DxfTextPairs::Step step =
      pairs_.TakeLine(line, reader_.LastLineStart(), codedLineNumber_, reader_.LastLineCut());
  if (step.VersionRead) {
    // As the header scan reads it; the second test wins when both match.
    const std::string_view value = pairs_.Value();
    // Any other value, such as AC1015, gives the last label; "Unknown" from OpenDrawing stays
    // until a version is read.
    VersionLabel = value.find("AC1009") != std::string_view::npos   ? "AutoCAD v11, v12"
                   : value.find("AC1006") != std::string_view::npos ? "AutoCAD v10"
                                                                    : "AutoCAD - Unknown Version";
  }
  return step;
}

// While no verified code is known, the first call adopts codeBefore and answers false; later calls
// compare with it. A line after no code (nullopt) matches only another such line.
bool DxfScanner::NotAtVerifiedLine(std::optional<std::int32_t> codeBefore) {
  if (!VerifiedLineCodeKnown) {
    VerifiedLineCode = codeBefore;
    VerifiedLineCodeKnown = true;
    return false;
  }
  return codeBefore != VerifiedLineCode;
}

std::int64_t DxfScanner::BillPassLineNumber() const {
  std::int64_t read = std::int64_t{LinesProcessed} - billPassStartCount_;
  if (read < 0) read += LinesProcessedWrap;  // the count restarted at 1 meanwhile
  return markerLineNumber_ - 1 + read;
}

// Offers each candidate to chosen, or to the user when there is no rule, until one is accepted.
// TextOffset counts the lines passed, the accepted one included: from 0, a text on the third line
// gives 3.
ScanResult DxfScanner::VerifyTextLine(const CandidateRule& chosen) {
  bool accepted = false;
  std::string candidate;
  // A marker line never holds a group code.
  std::optional<std::int32_t> codeBefore;
  while (!reader_.AtEnd()) {
    const std::string_view line = reader_.ReadLine();
    const bool offered = LeadingNumberIsZero(line) && HoldsLetter(line);
    if (offered) candidate.assign(line);  // before the end test moves the block
    const std::optional<std::int32_t> code = GroupCodeOf(line);
    // The last line of the file is neither counted nor offered.
    if (reader_.AtEnd()) break;
    if (TextOffset < std::numeric_limits<std::int32_t>::max()) ++TextOffset;
    // Moved on before the continue below, so that lines not offered still supply the code for the
    // line after them.
    const std::optional<std::int32_t> candidateCodeBefore = codeBefore;
    codeBefore = code;
    if (!offered) continue;
    // Each offer overwrites the last, so after a Yes this is the code before the accepted line.
    VerifiedLineCode = candidateCodeBefore;
    VerifiedLineCodeKnown = true;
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
  // With a rule the box only informs and the run goes on; without one, No ends it.
  if (TextOffset > LargestPlainTextOffset) {
    const std::string text = InvalidTextMessage();
    if (chosen) {
      reporter_.ShowBox({"Invalid Text", text, RunButtons::OK});
    } else if (reporter_.ShowBox({"Invalid Text", text, RunButtons::YesNo}) == RunAnswer::No) {
      CloseDrawing();
      return ScanResult::Declined;
    }
  }
  return ScanResult::Accepted;
}

// Neither checks for a large offset nor sets VerifiedLineCode.
ScanResult DxfScanner::AcceptTextOffset(std::int32_t offset) {
  TextOffset = offset < 0 ? 0 : offset;
  return ScanResult::Accepted;
}

void DxfScanner::StartBillPass() {
  reader_.Seek(ResumePosition);
  billPassStartCount_ = LinesProcessed;
  if (byCode_) {
    pairs_.ResumeAtText();
    // One below the marker, so that ReadCodedLine gives the first line read the marker's own
    // number.
    codedLineNumber_ = markerLineNumber_ - 1;
  }
}

void DxfScanner::CloseDrawing() { reader_.Close(); }
