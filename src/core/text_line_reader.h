// The one reader of text lines: drawings, the settings file, the help file,
// files to view or print all go through it. It reads a regular file a block
// at a time; lines are handed out as views into the block, so reading costs
// no allocation and no copy per line; only a line that crosses a block edge
// or holds NUL bytes is put together in a line buffer of its own.
//
// Line rules. NUL bytes are dropped before anything else is decided (so CR
// NUL LF is CR LF), and a Ctrl-Z (26) ends the file. The file's first CR or
// LF byte decides the mode once per file: when it is an LF, LF ends lines and
// a CR right before it belongs to the line end (a CR elsewhere is data);
// otherwise CR ends lines, an LF right after it belongs to the line end, and
// a lone LF is data. A final line without a line end is a line; an empty file
// has no lines.
//
// Bound: a line keeps at most its first lineBound bytes (after NULs are
// dropped). The rest of a longer line is read and dropped when reading goes
// on (or handed, a piece at a time, to a caller that searches it), and the
// whole still counts as one line, so memory stays bounded whatever the file
// holds.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

// Reads like pread(2).
using ReadAtFunction = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

// How the last line read ended.
enum class LineEnd : std::uint8_t { None, CarriageReturn, LineFeed, CarriageReturnLineFeed };

// The bytes of a line end, as the file held them (NULs left out).
std::string_view LineEndBytes(LineEnd end);

class TextLineReader {
 public:
  // Few reads, and still in the processor's second-level cache between
  // read and scan: by measurement (bench/bill_speed.sh) the fastest size
  // here, ahead of 128 and 512 KiB; 64 KiB took 8 % more time, 32 KiB 20 %
  // and 1 MiB 8 %.
  static constexpr std::size_t BlockBytes = std::size_t{256} << 10U;
  static constexpr std::size_t MaxKeptLineBytes = std::size_t{1} << 20U;
  // Bytes past the block that a bulk scanner's wide loads may touch.
  static constexpr std::size_t BlockSlack = 128;

  struct Limits {
    std::size_t lineBound = MaxKeptLineBytes;
    std::size_t blockBytes = BlockBytes;
  };

  explicit TextLineReader(ReadAtFunction readAt = &::pread) : TextLineReader(Limits{}, readAt) {}
  explicit TextLineReader(Limits limits, ReadAtFunction readAt = &::pread);
  ~TextLineReader();
  TextLineReader(const TextLineReader&) = delete;
  TextLineReader& operator=(const TextLineReader&) = delete;

  // Opens a regular file for reading and measures it. Returns 0 or the
  // errno (EISDIR for a directory, ENODEV for anything else not regular: a
  // FIFO or device could make reading wait for ever, and cannot go back).
  int Open(const std::string& fileName);
  void Close();
  std::int64_t FileSize() const { return fileSize_; }

  // No further line can be read. May read the next block; a read failure
  // counts as the end, and Failed tells it apart.
  bool AtEnd() {
    Settle();
    CheckNextByte();
    return (pos_ == end_ || block_[pos_] == '\0') && AtEndSlowly();
  }
  // Reads one line (empty at the end). The view is valid until the next
  // call other than LastLine, LastLineStart, Position and Failed.
  std::string_view ReadLine();
  std::string_view LastLine() const { return lastLine_; }
  // The byte position of the first byte of the line read last.
  std::int64_t LastLineStart() const { return lastLineStart_; }
  // The line read last was longer than the bound: LastLine holds its first
  // lineBound bytes.
  bool LastLineCut() const { return lastLineCut_; }
  // For a cut line whose rest has not been passed yet: reads the rest now
  // and hands it to look, in pieces, NULs and the line end left out (the
  // pieces in order are the rest of the line). LastLine stays valid.
  using RestOfLineLook = std::function<void(std::string_view piece)>;
  void PassRestOfLine(const RestOfLineLook& look);
  // How the line read last ended. May read the next block.
  LineEnd LastLineEnd() {
    Settle();
    return lastLineEnd_;
  }
  // The byte position at which the next line starts. May read the next block.
  std::int64_t NextLineStart() {
    Settle();
    return Position();
  }
  // The byte position of the next byte to read: how far reading has come.
  std::int64_t Position() const { return blockStart_ + static_cast<std::int64_t>(pos_); }
  // Reads on from offset, the start of a line (LastLineStart or
  // NextLineStart of a line read before).
  void Seek(std::int64_t offset);

  bool Failed() const { return errorNumber_ != 0; }
  int ErrorNumber() const { return errorNumber_; }
  // The failures that are the reader's own refusals, not the system's: the
  // errno given for them (ENODEV, EIO) would say "No such device" and
  // "Input/output error" to the user.
  enum class Refusal {
    None,
    NotRegularFile,  // Open: a FIFO, device or socket (ENODEV)
    FileShrank,      // the file ended before the length it had at Open (EIO)
  };
  Refusal RefusalOf() const { return refusal_; }

  // For a scanner that counts lines in bulk: the bytes from the next line on
  // that lie in the current block, with the mode decided. Up to the first
  // NUL or Ctrl-Z among them (which the reader has not looked for: the
  // scanner must stop before the line that holds it), every lineEnd byte
  // ends a line. Empty when the mode is not decided yet. The bytes may be
  // read up to BlockSlack past limit.
  struct PlainBytes {
    const char* block;
    std::size_t from;   // the next line's first byte in block
    std::size_t limit;  // the first byte after them
    char lineEnd;
  };
  PlainBytes PlainBytesAhead() {
    Settle();
    return {block_, pos_, modeDecided_ ? end_ : pos_, lineEnd_};
  }
  // Passes the lines up to and including the one that ends at the lineEnd
  // byte at index lineEndAt of PlainBytesAhead's block; no NUL or Ctrl-Z
  // may come before it.
  void PassLinesThrough(std::size_t lineEndAt) { EndLineAt(lineEndAt); }

 private:
  // Finishes the line read last: drops the rest of a cut line and takes an
  // LF (after NULs) that belongs to a CR at the end of a block.
  void Settle() {
    if (droppingRest_ || pendingLineFeed_) SettleSlowly();
  }
  void SettleSlowly(const RestOfLineLook* look = nullptr);
  // Makes sure the byte at pos_ has been looked at, when there is one.
  void CheckNextByte() {
    if (pos_ >= checkedEnd_ && pos_ < end_) CheckThrough(pos_ + 1);
  }
  // Looks for a Ctrl-Z and NULs in the bytes of the block up to through at
  // least (and a little further, or up to the end of the block): a Ctrl-Z
  // ends the block and the file there.
  void CheckThrough(std::size_t through);
  // Passes NULs before the next line; true when no byte follows them.
  bool AtEndSlowly();
  // Reads the next block once the current one is used up; false at the end.
  bool Refill();
  // The line at pos_ when it crosses the block edge, holds NULs, is longer
  // than the bound, or the line end mode is still to be decided.
  std::string_view ReadLineSlowly();
  // The bytes of the line at pos_ that lie in the block: up to its line end
  // (ended) or the block's end. Reads the next block when this one is used
  // up, and decides the mode on the way; false at the file's end.
  struct LinePiece {
    const char* start;
    std::size_t length;
    bool ended;
  };
  bool NextPieceOfLine(LinePiece& piece);
  // Reads from the file's start to its first line end, for a Seek before
  // anything was read.
  void DecideMode();
  bool DecideModeIn(const char* start, std::size_t length);
  void FindNextNul();
  void EndLineAt(std::size_t lineEnd);
  void TakeLineFeedAfterCarriageReturn();
  void Fail(int errorNumber);
  bool LineFeedMode() const { return lineEnd_ == '\n'; }

  Limits limits_;
  ReadAtFunction readAt_;
  int fd_ = -1;
  std::int64_t fileSize_ = 0;
  std::unique_ptr<char[]> storage_;
  char* block_;                  // in storage_, page-aligned
  std::int64_t blockStart_ = 0;  // file offset of block_[0]
  std::size_t pos_ = 0;          // next byte to read in block_
  std::size_t end_ = 0;          // end of the bytes in block_
  // The bytes of the block are looked at for NUL and Ctrl-Z only as
  // reading reaches them (a bulk scanner looks at them itself): most hold
  // neither, and a second pass over the block would cost more than the
  // scan.
  std::size_t checkedEnd_ = 0;    // bytes before it hold no Ctrl-Z
  std::size_t nextNul_ = 0;       // first NUL at or after pos_ before checkedEnd_, else checkedEnd_
  std::size_t readFrom_ = 0;      // where the next block's bytes start: a Seek into its page
  bool noMoreBlocks_ = true;      // physical end or a Ctrl-Z seen, or closed
  bool pendingLineFeed_ = false;  // a CR ended the block: an LF may follow
  bool droppingRest_ = false;     // the line read last was cut; its rest is ahead
  bool lastLineCut_ = false;      // the line read last was cut
  bool modeDecided_ = false;
  char lineEnd_ = '\r';  // the byte that ends lines: the mode
  int errorNumber_ = 0;
  Refusal refusal_ = Refusal::None;
  std::string longLine_;  // a line put together from pieces
  std::string_view lastLine_;
  std::int64_t lastLineStart_ = 0;
  LineEnd lastLineEnd_ = LineEnd::None;
};
