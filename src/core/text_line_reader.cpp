#include "core/text_line_reader.h"

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

std::string_view LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::None: break;
    case LineEnd::CarriageReturn: return "\r";
    case LineEnd::LineFeed: return "\n";
    case LineEnd::CarriageReturnLineFeed: return "\r\n";
  }
  return {};
}

namespace {

// The kernel copies into a block that starts on a page much faster than
// into one a few bytes off (a fifth of the read time here, at 64 KiB).
constexpr std::size_t BlockAlignment = 4096;

char* AlignedBlock(char* storage) {
  const auto address = reinterpret_cast<std::uintptr_t>(storage);
  return storage + (BlockAlignment - address % BlockAlignment) % BlockAlignment;
}

// The first NUL and the first Ctrl-Z among length bytes, each length when
// there is none (a NUL after the Ctrl-Z counts as none: nothing after a
// Ctrl-Z is read).
struct FirstSpecials {
  std::size_t nul;
  std::size_t ctrlZ;
};

FirstSpecials FindFirstSpecials(const char* at, std::size_t length) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i nul = _mm_setzero_si128();
  const __m128i ctrlZ = _mm_set1_epi8('\x1a');
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    if (_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, nul), _mm_cmpeq_epi8(bytes, ctrlZ))) != 0) break;
  }
#endif
  while (i < length && at[i] != '\0' && at[i] != '\x1a') ++i;
  if (i == length || at[i] == '\x1a') return {length, i};
  const void* found = std::memchr(at + i, '\x1a', length - i);
  return {i, found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - at) : length};
}

// memchr for the end of a line, which mostly lies in its first bytes: those
// are looked at in the vector unit before the library is called. Reads up to
// 32 bytes from start, which the block's slack allows.
const void* FindLineEnd(const char* start, char lineEnd, std::size_t length) {
  static_assert(TextLineReader::BlockSlack >= 32);
#if defined(__SSE2__)
  const __m128i end = _mm_set1_epi8(lineEnd);
  for (std::size_t i = 0; i < 32; i += 16) {
    const auto hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(start + i)), end)));
    if (hits != 0) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(hits));
      return at < length ? start + at : nullptr;
    }
    if (i + 16 >= length) return nullptr;
  }
  return std::memchr(start + 32, lineEnd, length - 32);
#else
  return std::memchr(start, lineEnd, length);
#endif
}

}  // namespace

TextLineReader::TextLineReader(Limits limits, ReadAtFunction readAt)
    : limits_{limits.lineBound, std::max<std::size_t>(limits.blockBytes, 1)},
      readAt_(readAt),
      // Not cleared as a whole (its pages would all be written before the
      // first read): only the bytes past what a read fills are ever looked
      // at unread, and they are cleared after each read.
      storage_(
          std::make_unique_for_overwrite<char[]>(BlockAlignment + limits_.blockBytes + BlockAlignment + BlockSlack)),
      block_(AlignedBlock(storage_.get())) {}

TextLineReader::~TextLineReader() { Close(); }

int TextLineReader::Open(const std::string& fileName) {
  Close();
  errorNumber_ = 0;
  refusal_ = Refusal::None;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errorNumber_ = errno;
  struct stat info {};
  int failure = 0;
  if (::fstat(fd, &info) != 0) {
    failure = errno;
  } else if (S_ISDIR(info.st_mode)) {
    failure = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    failure = ENODEV;
    refusal_ = Refusal::NotRegularFile;
  }
  if (failure != 0) {
    ::close(fd);
    return errorNumber_ = failure;
  }
  fd_ = fd;
  fileSize_ = static_cast<std::int64_t>(info.st_size);
  modeDecided_ = false;
  lineEnd_ = '\r';
  noMoreBlocks_ = false;
  return 0;
}

void TextLineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  blockStart_ = 0;
  pos_ = end_ = checkedEnd_ = nextNul_ = readFrom_ = 0;
  noMoreBlocks_ = true;
  pendingLineFeed_ = droppingRest_ = lastLineCut_ = false;
  lastLine_ = {};
  lastLineStart_ = 0;
  lastLineEnd_ = LineEnd::None;
}

void TextLineReader::Seek(std::int64_t offset) {
  pendingLineFeed_ = droppingRest_ = lastLineCut_ = false;
  lastLine_ = {};
  lastLineEnd_ = LineEnd::None;
  // The mode belongs to the file, not to the place reading starts from.
  if (!modeDecided_ && offset > 0) DecideMode();
  if (offset >= blockStart_ && offset <= blockStart_ + static_cast<std::int64_t>(end_)) {
    pos_ = static_cast<std::size_t>(offset - blockStart_);
    readFrom_ = 0;
    // A line read before lies in bytes looked at before.
    if (pos_ > checkedEnd_) CheckThrough(pos_);
    pos_ = std::min(pos_, end_);
    FindNextNul();
    return;
  }
  // Read from the page the offset lies in, so that the blocks read from
  // here on are aligned in the file as they are in memory (the first holds
  // the bytes before the offset in that page too).
  readFrom_ = static_cast<std::size_t>(offset % static_cast<std::int64_t>(BlockAlignment));
  blockStart_ = offset - static_cast<std::int64_t>(readFrom_);
  pos_ = end_ = checkedEnd_ = nextNul_ = 0;
  noMoreBlocks_ = fd_ < 0;
}

bool TextLineReader::DecideModeIn(const char* start, std::size_t length) {
  const void* cr = std::memchr(start, '\r', length);
  const void* lf =
      std::memchr(start, '\n', cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : length);
  if (lf == nullptr && cr == nullptr) return false;
  modeDecided_ = true;
  lineEnd_ = lf != nullptr ? '\n' : '\r';
  return true;
}

void TextLineReader::DecideMode() {
  blockStart_ = 0;
  pos_ = end_ = checkedEnd_ = nextNul_ = readFrom_ = 0;
  noMoreBlocks_ = fd_ < 0;
  while (!modeDecided_ && Refill()) {
    CheckThrough(end_);
    if (DecideModeIn(block_, end_)) break;
    pos_ = end_;
  }
}

void TextLineReader::Fail(int errorNumber) {
  errorNumber_ = errorNumber;
  noMoreBlocks_ = true;
  pos_ = end_ = checkedEnd_ = nextNul_ = 0;
}

bool TextLineReader::Refill() {
  if (noMoreBlocks_ || errorNumber_ != 0) return false;
  blockStart_ += static_cast<std::int64_t>(end_);
  pos_ = end_ = checkedEnd_ = nextNul_ = 0;
  const std::size_t from = std::exchange(readFrom_, 0);
  ssize_t got = 0;
  do {
    got = readAt_(fd_, block_, from + limits_.blockBytes, static_cast<off_t>(blockStart_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    Fail(errno != 0 ? errno : EIO);
    return false;
  }
  if (static_cast<std::size_t>(got) <= from) {
    blockStart_ += static_cast<std::int64_t>(from);
    // A file that shrinks under the reader has gone away (replaced or cut
    // short while read): a failure, not a shorter file.
    if (blockStart_ < fileSize_) {
      Fail(EIO);
      refusal_ = Refusal::FileShrank;
    } else {
      noMoreBlocks_ = true;
    }
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  std::memset(block_ + end_, 0, BlockSlack);  // a bulk scanner's wide loads may reach past the bytes read
  pos_ = checkedEnd_ = nextNul_ = from;
  return true;
}

void TextLineReader::CheckThrough(std::size_t through) {
  // A little ahead at least, so that the lines read one by one after a
  // bulk scan are looked at in a few calls (the lines of a text item lie
  // within it, mostly).
  constexpr std::size_t LeastBytes = 128;
  const std::size_t from = checkedEnd_;
  const std::size_t to = std::min(end_, std::max(through, from + LeastBytes));
  if (to <= from) return;
  // One pass for both bytes: these few hundred bytes cost a library search
  // less in their bytes than in its call.
  const FirstSpecials found = FindFirstSpecials(block_ + from, to - from);
  const std::size_t ctrlZ = from + found.ctrlZ;
  if (ctrlZ < to) {
    end_ = ctrlZ;
    noMoreBlocks_ = true;
  }
  checkedEnd_ = ctrlZ;
  // No NUL was known before from: the first one may lie in the new bytes.
  if (nextNul_ == from) {
    std::size_t nul = from + found.nul;
    if (nul < pos_) {  // before the next line: the first NUL from there on counts
      const void* later = std::memchr(block_ + pos_, '\0', to - std::min(pos_, to));
      nul = later != nullptr ? static_cast<std::size_t>(static_cast<const char*>(later) - block_) : to;
    }
    nextNul_ = std::min(nul, checkedEnd_);
  }
}

void TextLineReader::FindNextNul() {
  const std::size_t to = std::max(pos_, checkedEnd_);
  const void* nul = std::memchr(block_ + pos_, 0, to - pos_);
  nextNul_ = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - block_) : to;
}

bool TextLineReader::AtEndSlowly() {
  for (;;) {
    while (pos_ < end_ && block_[pos_] == '\0') ++pos_;
    if (pos_ < end_ && pos_ >= checkedEnd_) {
      CheckThrough(pos_ + 1);  // a Ctrl-Z there ends the block
      continue;
    }
    if (pos_ < end_) return false;
    if (!Refill()) return true;
  }
}

void TextLineReader::TakeLineFeedAfterCarriageReturn() {
  // NULs are dropped before the line end is looked at: CR NUL LF is CR LF.
  while (pos_ < end_ && block_[pos_] == '\0') ++pos_;
  if (pos_ == end_) {
    pendingLineFeed_ = true;
  } else if (block_[pos_] == '\n') {
    ++pos_;
    lastLineEnd_ = LineEnd::CarriageReturnLineFeed;
  }
}

void TextLineReader::EndLineAt(std::size_t lineEnd) {
  pos_ = lineEnd + 1;
  if (LineFeedMode()) {
    lastLineEnd_ = LineEnd::LineFeed;
  } else {
    lastLineEnd_ = LineEnd::CarriageReturn;
    TakeLineFeedAfterCarriageReturn();
  }
  // The bytes of the line were looked at, by the reader or the bulk
  // scanner, and those after a CR that were passed are NULs or an LF.
  if (checkedEnd_ < pos_) checkedEnd_ = nextNul_ = pos_;
}

bool TextLineReader::NextPieceOfLine(LinePiece& piece) {
  if (pos_ == end_ && !Refill()) return false;
  if (!modeDecided_) CheckThrough(end_);  // no byte after a Ctrl-Z decides the mode
  const char* start = block_ + pos_;
  if (!modeDecided_) DecideModeIn(start, end_ - pos_);
  const void* found = modeDecided_ ? std::memchr(start, lineEnd_, end_ - pos_) : nullptr;
  std::size_t pieceEnd = found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - block_) : end_;
  if (pieceEnd >= checkedEnd_) CheckThrough(pieceEnd + 1);
  if (pieceEnd >= end_) {  // no line end in the block (before a Ctrl-Z)
    found = nullptr;
    pieceEnd = end_;
  }
  if (pos_ == end_) return false;  // a Ctrl-Z right at pos_
  piece.start = start;
  piece.length = pieceEnd - pos_;
  piece.ended = found != nullptr;
  return true;
}

void TextLineReader::PassRestOfLine(const RestOfLineLook& look) {
  if (droppingRest_) SettleSlowly(&look);
}

void TextLineReader::SettleSlowly(const RestOfLineLook* look) {
  if (droppingRest_) {
    droppingRest_ = false;
    lastLineEnd_ = LineEnd::None;
    char lastByte = '\0';  // the last byte dropped that was not a NUL
    // In LF mode a CR right before the line end belongs to it, so a CR that
    // ends a run is handed on only once a byte of the line follows it.
    bool carriageReturnHeld = false;
    const auto lookAt = [&](const char* start, std::size_t length) {
      for (std::size_t i = 0; i < length;) {
        const void* nul = std::memchr(start + i, '\0', length - i);
        const std::size_t runEnd =
            nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - start) : length;
        std::size_t runLength = runEnd - i;
        if (runLength != 0) {
          if (carriageReturnHeld) (*look)("\r");
          carriageReturnHeld = LineFeedMode() && start[runEnd - 1] == '\r';
          if (carriageReturnHeld) --runLength;
          if (runLength != 0) (*look)(std::string_view(start + i, runLength));
        }
        i = runEnd + 1;
      }
    };
    bool ended = false;
    for (LinePiece piece{}; NextPieceOfLine(piece);) {
      if (look != nullptr) lookAt(piece.start, piece.length);
      for (std::size_t i = piece.length; i > 0; --i) {
        if (piece.start[i - 1] != '\0') {
          lastByte = piece.start[i - 1];
          break;
        }
      }
      if (piece.ended) {
        ended = true;
        EndLineAt(pos_ + piece.length);
        if (LineFeedMode() && lastByte == '\r') lastLineEnd_ = LineEnd::CarriageReturnLineFeed;
        break;
      }
      pos_ = end_;
    }
    if (carriageReturnHeld && !ended) (*look)("\r");
  }
  while (pendingLineFeed_) {
    pendingLineFeed_ = false;
    if (pos_ == end_ && !Refill()) return;
    TakeLineFeedAfterCarriageReturn();
  }
}

std::string_view TextLineReader::ReadLine() {
  Settle();
  CheckNextByte();
  lastLineEnd_ = LineEnd::None;
  lastLineCut_ = false;
  if ((pos_ == end_ || block_[pos_] == '\0') && AtEndSlowly()) {
    lastLineStart_ = Position();
    return lastLine_ = {};
  }
  lastLineStart_ = Position();
  if (modeDecided_) {
    const char* start = block_ + pos_;
    if (const void* found = FindLineEnd(start, lineEnd_, end_ - pos_)) {
      const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - block_);
      if (lineEnd >= checkedEnd_) CheckThrough(lineEnd + 1);
      if (nextNul_ < pos_) FindNextNul();
      if (lineEnd < nextNul_) {
        std::size_t length = lineEnd - pos_;
        const bool carriageReturnBefore = LineFeedMode() && length > 0 && start[length - 1] == '\r';
        if (carriageReturnBefore) --length;
        if (length <= limits_.lineBound) {
          EndLineAt(lineEnd);
          if (carriageReturnBefore) lastLineEnd_ = LineEnd::CarriageReturnLineFeed;
          return lastLine_ = std::string_view(start, length);
        }
      }
    }
  }
  return lastLine_ = ReadLineSlowly();
}

std::string_view TextLineReader::ReadLineSlowly() {
  longLine_.clear();
  for (LinePiece piece{}; NextPieceOfLine(piece);) {
    // Kept run by run between NULs, as long as there is room; a byte that
    // finds no room cuts the line, and its rest is dropped later.
    for (std::size_t i = 0; i < piece.length;) {
      const void* nul = std::memchr(piece.start + i, '\0', piece.length - i);
      const std::size_t runEnd =
          nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece.start) : piece.length;
      const std::size_t room = limits_.lineBound - longLine_.size();
      if (runEnd - i > room) {
        longLine_.append(piece.start + i, room);
        pos_ += i + room;
        droppingRest_ = lastLineCut_ = true;
        return longLine_;
      }
      longLine_.append(piece.start + i, runEnd - i);
      i = nul != nullptr ? runEnd + 1 : runEnd;
    }
    if (piece.ended) {
      const bool carriageReturnBefore = LineFeedMode() && !longLine_.empty() && longLine_.back() == '\r';
      if (carriageReturnBefore) longLine_.pop_back();
      EndLineAt(pos_ + piece.length);
      if (carriageReturnBefore) lastLineEnd_ = LineEnd::CarriageReturnLineFeed;
      return longLine_;
    }
    pos_ = end_;
  }
  return longLine_;
}
