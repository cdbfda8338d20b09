// The drawing's text lines, read a block at a time. Lines are handed out as
// views into the block, so reading costs no allocation and no copy per line;
// only a line that crosses a block edge or holds NUL bytes is put together
// in a line buffer of its own.
//
// Line rules: the mode of the file's first line end (core/text_lines.h)
// decides the line end. CR mode: a line ends at CR, an LF right after it
// belongs to the line end, a lone LF is data. LF mode: a line ends at LF, a
// CR right before it belongs to the line end, a CR elsewhere is data. NULs
// are dropped; a Ctrl-Z ends the file.
//
// Bound: a line keeps at most MaxKeptLineBytes bytes (after NULs are
// dropped). Past that the line's bytes are read and dropped up to its line
// end, and it still counts as one line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/text_lines.h"

// Reads like pread(2).
using ReadAtFunction = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

// A text marker line: " " + line + " ", upper-cased (ASCII letters only),
// contains " TEXT ". Checked on the bytes, without building a string.
bool IsTextMarkerLine(std::string_view line);

// How a run of lines through ReadToMarkerLine ended.
enum class LineScan : std::uint8_t {
  MarkerRead,  // a text marker line was read: LastLine, LastLineStart
  EndReached,  // the end of the file came first (or a read failed: Failed)
  Stopped,     // the hook asked to stop before a line; nothing more was read
};

class DxfLineReader {
 public:
  static constexpr std::size_t BlockBytes = std::size_t{1} << 20U;
  static constexpr std::size_t MaxKeptLineBytes = std::size_t{1} << 20U;

  explicit DxfLineReader(ReadAtFunction readAt);
  ~DxfLineReader();
  DxfLineReader(const DxfLineReader&) = delete;
  DxfLineReader& operator=(const DxfLineReader&) = delete;

  // Opens a regular file for reading and measures it. Returns 0 or the
  // errno (EISDIR for a directory, ENODEV for anything else not regular).
  int Open(const std::string& fileName);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  std::int64_t FileSize() const { return fileSize_; }

  // No further byte can be read. May read the next block; a read failure
  // counts as the end, and Failed tells it apart.
  bool AtEnd();
  // Reads one line (empty at the end). The view is valid until the next
  // call other than LastLine, LastLineStart, Position and Failed.
  std::string_view ReadLine();
  std::string_view LastLine() const { return lastLine_; }
  std::int64_t LastLineStart() const { return lastLineStart_; }

  // The byte offset of the next byte to read.
  std::int64_t Position() const { return blockStart_ + static_cast<std::int64_t>(pos_); }
  // Reads on from offset (the start of a line read before).
  void Seek(std::int64_t offset);

  bool Failed() const { return errorNumber_ != 0; }
  int ErrorNumber() const { return errorNumber_; }

  // Reads lines until a text marker line has been read. Before each line
  // goOn() is called; false stops the run before that line is read.
  template <class GoOn>
  LineScan ReadToMarkerLine(GoOn&& goOn);

 private:
  // Consumes an LF left over from a CR at the end of the last block.
  void SettlePendingLineFeed();
  // Reads the next block once the current one is used up; false at the end.
  bool Refill();
  // The line at pos_ when it crosses the block edge, holds NULs, or the
  // line end mode is still to be decided.
  std::string_view ReadLineSlowly();
  void FindNextNul();
  void EndLineAt(std::size_t lineEnd);
  void Fail(int errorNumber);

  ReadAtFunction readAt_;
  int fd_ = -1;
  std::int64_t fileSize_ = 0;
  std::unique_ptr<char[]> block_;
  std::int64_t blockStart_ = 0;  // file offset of block_[0]
  std::size_t pos_ = 0;          // next byte to read in block_
  std::size_t end_ = 0;          // end of the bytes in block_
  std::size_t nextNul_ = 0;      // first NUL at or after pos_ in block_, or end_
  bool noMoreBlocks_ = false;    // physical end or a Ctrl-Z seen
  bool pendingLineFeed_ = false;
  bool modeDecided_ = false;
  LineEndMode mode_ = LineEndMode::CarriageReturn;
  char lineEnd_ = '\r';
  int errorNumber_ = 0;
  std::string longLine_;         // a line put together from pieces
  std::string_view lastLine_;
  std::int64_t lastLineStart_ = 0;
};

template <class GoOn>
LineScan DxfLineReader::ReadToMarkerLine(GoOn&& goOn) {
  while (!AtEnd()) {
    if (!goOn()) return LineScan::Stopped;
    if (IsTextMarkerLine(ReadLine())) return LineScan::MarkerRead;
  }
  return LineScan::EndReached;
}
