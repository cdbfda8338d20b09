// The input of a print job, read line by line by the text-line rules for
// printing: a failed read is repeated by opening the file again and reading
// on from the line that failed, and only the bytes the file held when
// printing began are read, so that a job printing onto the end of its own
// input cannot go on for ever. Its failures are file errors, for
// ErrorDetailsBox (the printer is not at fault); a file cut short while it
// prints is 62, "Input past end of file".
#pragma once

#include <cstdint>
#include <string>

#include "core/text_line_reader.h"

class PrintInput {
 public:
  // reader is the file name, already open or opened by Open.
  PrintInput(TextLineReader& reader, std::string name);

  // Opens the file. Returns 0 or the error number, with CurrentError set.
  std::int16_t Open();
  // Reads the next line into line, or sets atEnd when there is none. After
  // a failure (error number returned, CurrentError set) the next call reads
  // the same line again. A line longer than the reader keeps gets its head
  // only (LineCut).
  std::int16_t ReadLine(std::string& line, bool& atEnd);
  bool LineCut() const { return lineCut_; }
  // For a cut line: reads the line again and hands its rest to look, a
  // piece at a time, so that no line needs to be held whole. Returns 0 or
  // the error number, with CurrentError set; the next call after a failure
  // goes on with what had not been handed out. Reading then goes on after
  // the line.
  std::int16_t PassRestOfLine(const TextLineReader::RestOfLineLook& look);
  // Reads on from the first line.
  void Rewind();

 private:
  std::int16_t Failure(int err);

  TextLineReader& reader_;
  std::string name_;
  std::int64_t next_ = 0;       // where the next line starts
  std::int64_t lineStart_ = 0;  // where the line read last starts
  bool lineCut_ = false;
  std::size_t restHandedOut_ = 0;  // bytes of the cut line's rest handed out
  std::int64_t length_ = 0;        // the file's length when printing began
};
