#include "print/print_text_file.h"

#include <cstdint>
#include <string_view>

#include "core/globals.h"
#include "core/text_line_reader.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/printer_helpers.h"
#include "toolkit/dialogs.h"
#include "toolkit/platform/error_numbers.h"

namespace {

constexpr std::size_t LongestPlainLine = 80;

// The file being printed, read line by line; a failed read is repeated by
// opening the file again and reading on from the line that failed.
class PrintedFile {
 public:
  explicit PrintedFile(const std::string& name) : name_(name) {}

  std::int16_t Open() {
    const int err = reader_.Open(name_);
    length_ = reader_.FileSize();
    return Failure(err);
  }

  // Reads the line at next_ into line; at the end of the bytes the file
  // held when opened, sets atEnd instead.
  std::int16_t ReadLine(std::string& line, bool& atEnd) {
    if (reader_.Failed()) {
      if (const int err = reader_.Open(name_); err != 0) return Failure(err);
      reader_.Seek(next_);
    }
    atEnd = next_ >= length_ || reader_.AtEnd();
    if (!atEnd) line = reader_.ReadLine();
    if (reader_.Failed()) return Failure(reader_.ErrorNumber());
    if (!atEnd) next_ = reader_.NextLineStart();
    return reader_.Failed() ? Failure(reader_.ErrorNumber()) : 0;
  }

  void Rewind() {
    next_ = 0;
    reader_.Seek(0);
  }

 private:
  std::int16_t Failure(int err) {
    if (err == 0) return 0;
    const std::int16_t number = ErrorNumberFromErrno(err, name_);
    SetError(number);
    return number;
  }

  std::string name_;
  TextLineReader reader_;
  std::int64_t next_ = 0;    // where the next line starts
  std::int64_t length_ = 0;  // the file's length when it was opened
};

bool HasMarkerWord(std::string_view line) {
  std::string lower(line);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower.find("kestrum") != std::string::npos;
}

// The job once the file is open; false when the user cancelled an error.
bool PrintLines(PrintedFile& file) {
  std::string line;
  bool atEnd = false;
  if (!RunGuarded(PrinterErrorBox, [&] { return file.ReadLine(line, atEnd); })) return false;
  if (!HasMarkerWord(line))
    tk::MsgBox(std::string("Warning ! file was not created by Kestrum.") + LineBreak +
                   "If it is a plain ASCii file then it may" + LineBreak + "still print out correctly",
               tk::vbOKOnly, "Invalid File");
  if (line.size() > LongestPlainLine)
    tk::MsgBox(
        std::string("Warning ! file may not be a plain ASCii file") + LineBreak + "and it may not print out correctly",
        tk::vbOKOnly, "Invalid File");
  file.Rewind();
  for (;;) {
    if (!RunGuarded(PrinterErrorBox, [&] { return file.ReadLine(line, atEnd); })) return false;
    if (atEnd) return true;
    if (!PrintLine(line)) return false;
    if (PrinterPageCheck() == 2) return true;
  }
}

}  // namespace

void PrintTextFile(const std::string& name) {
  if (PrintChannel == 0) return;
  {
    PrintedFile file(name);
    if (RunGuarded(PrinterErrorBox, [&] { return file.Open(); })) PrintLines(file);
  }
  ClosePrintChannel();
}
