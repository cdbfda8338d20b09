/*
 * Reads a print job's input a line at a time through a TextLineReader while keeping its own byte
 * offsets, so that the caller can run a failed step again. The offset of the next line moves only
 * after the reader reports success; a failed reader is opened again and sought back to it. The
 * rest of a cut line comes from a second pass over that line, after which reading goes on at the
 * next one.
 */
#include "print/print_input.h"

#include <utility>

#include "print/file_helpers.h"
#include "toolkit/platform/error_numbers.h"

PrintInput::PrintInput(TextLineReader& reader, std::string name)
    : reader_(reader), name_(std::move(name)), length_(reader.FileSize()) {}

std::int16_t PrintInput::Open() {
  const int err = reader_.Open(name_);
  length_ = reader_.FileSize();
  next_ = 0;
  return Failure(err);
}

std::int16_t PrintInput::ReadLine(std::string& line, bool& atEnd) {
  if (reader_.Failed()) {
    // length_ is not taken again here, so bytes added to the file since Open stay out of the job.
    if (const int err = reader_.Open(name_); err != 0) return Failure(err);
    reader_.Seek(next_);
  }
  atEnd = next_ >= length_ || reader_.AtEnd();
  if (reader_.Failed()) return Failure(reader_.ErrorNumber());
  if (atEnd) return 0;
  line = reader_.ReadLine();
  const bool cut = reader_.LastLineCut();
  const std::int64_t after = reader_.NextLineStart();
  if (reader_.Failed()) return Failure(reader_.ErrorNumber());
  lineStart_ = next_;
  lineCut_ = cut;
  restHandedOut_ = 0;
  next_ = after;
  return 0;
}

std::int16_t PrintInput::PassRestOfLine(const TextLineReader::RestOfLineLook& look) {
  if (!lineCut_) return 0;
  if (reader_.Failed()) {
    if (const int err = reader_.Open(name_); err != 0) return Failure(err);
  }
  reader_.Seek(lineStart_);
  reader_.ReadLine();
  std::size_t passed = 0;
  reader_.PassRestOfLine([&](std::string_view piece) {
    const std::size_t end = passed + piece.size();
    // Skips what was handed out before a failure: with 100 bytes out and pieces of 64, the first
    // piece is passed over and the second goes out from offset 36.
    if (end > restHandedOut_) {
      look(piece.substr(restHandedOut_ > passed ? restHandedOut_ - passed : 0));
      restHandedOut_ = end;
    }
    passed = end;
  });
  if (reader_.Failed()) return Failure(reader_.ErrorNumber());
  restHandedOut_ = 0;
  reader_.Seek(next_);
  return 0;
}

void PrintInput::Rewind() {
  next_ = 0;
  reader_.Seek(0);
}

std::int16_t PrintInput::Failure(int err) {
  if (err == 0) return 0;
  // A file cut short under the job has simply ended early.
  const std::int16_t number =
      reader_.RefusalOf() == TextLineReader::Refusal::FileShrank ? ErrInputPastEnd : ErrorNumberFromErrno(err, name_);
  SetError(number);
  return number;
}
