#include "bill/dxf_line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace {

// Bytes past the block that wide loads may touch; the first holds the NUL
// put after a block read.
constexpr std::size_t BlockSlack = 128;

}  // namespace

bool IsTextMarkerLine(std::string_view line) {
  const std::size_t n = line.size();
  for (std::size_t i = 0; i + 4 <= n; ++i) {
    // Or-ing 0x20 folds only the ASCII capitals onto these four letters.
    if ((line[i] | 0x20) == 't' && (line[i + 1] | 0x20) == 'e' && (line[i + 2] | 0x20) == 'x' &&
        (line[i + 3] | 0x20) == 't' && (i == 0 || line[i - 1] == ' ') &&
        (i + 4 == n || line[i + 4] == ' ')) {
      return true;
    }
  }
  return false;
}

DxfLineReader::DxfLineReader(ReadAtFunction readAt)
    : readAt_(readAt), block_(std::make_unique<char[]>(BlockBytes + BlockSlack)) {}

DxfLineReader::~DxfLineReader() { Close(); }

int DxfLineReader::Open(const std::string& fileName) {
  Close();
  errorNumber_ = 0;
  // Without O_NONBLOCK, opening a FIFO would wait for a writer.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errorNumber_ = errno;
  struct stat info {};
  int failure = 0;
  if (::fstat(fd, &info) != 0) {
    failure = errno;
  } else if (S_ISDIR(info.st_mode)) {
    failure = EISDIR;
  } else if (!S_ISREG(info.st_mode)) {
    failure = ENODEV;
  }
  if (failure != 0) {
    ::close(fd);
    return errorNumber_ = failure;
  }
  fd_ = fd;
  fileSize_ = static_cast<std::int64_t>(info.st_size);
  modeDecided_ = false;
  lineEnd_ = '\r';
  blockStart_ = 0;
  pos_ = end_ = nextNul_ = 0;
  noMoreBlocks_ = false;
  return 0;
}

void DxfLineReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  blockStart_ = 0;
  pos_ = end_ = nextNul_ = 0;
  noMoreBlocks_ = true;
  pendingLineFeed_ = false;
  lastLine_ = {};
}

void DxfLineReader::Seek(std::int64_t offset) {
  pendingLineFeed_ = false;
  lastLine_ = {};
  if (offset >= blockStart_ && offset <= blockStart_ + static_cast<std::int64_t>(end_)) {
    pos_ = static_cast<std::size_t>(offset - blockStart_);
    FindNextNul();
    return;
  }
  blockStart_ = offset;
  pos_ = end_ = nextNul_ = 0;
  noMoreBlocks_ = fd_ < 0;
}

void DxfLineReader::Fail(int errorNumber) {
  errorNumber_ = errorNumber;
  noMoreBlocks_ = true;
  pos_ = end_ = 0;
}

bool DxfLineReader::Refill() {
  if (noMoreBlocks_ || errorNumber_ != 0) return false;
  blockStart_ += static_cast<std::int64_t>(end_);
  pos_ = end_ = nextNul_ = 0;
  ssize_t got = 0;
  do {
    got = readAt_(fd_, block_.get(), BlockBytes, static_cast<off_t>(blockStart_));
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    Fail(errno != 0 ? errno : EIO);
    return false;
  }
  if (got == 0) {
    // A drawing that shrinks under the reader has gone away (a file
    // replaced or cut short while read): a failure, not a shorter drawing.
    if (blockStart_ < fileSize_) {
      Fail(EIO);
    } else {
      noMoreBlocks_ = true;
    }
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  // One pass finds the first NUL or Ctrl-Z, with a NUL put after the bytes
  // read; most blocks hold neither. Only a real NUL needs a second pass.
  char* const base = block_.get();
  base[end_] = '\0';
  const char* special = ::strchrnul(base, 0x1a);
  nextNul_ = static_cast<std::size_t>(special - base);
  if (*special == '\0' && nextNul_ < end_) {
    special = static_cast<const char*>(std::memchr(special, 0x1a, end_ - nextNul_));
  }
  if (special != nullptr && *special == 0x1a) {
    end_ = static_cast<std::size_t>(special - base);
    noMoreBlocks_ = true;
  }
  return end_ > 0;
}

#if defined(__SSE2__)
std::size_t DxfLineReader::LastLineEndBefore(std::size_t at) const {
  const __m128i lineEnd = _mm_set1_epi8(lineEnd_);
  // Sixteen bytes at a time backwards: the run counted is made of whole
  // pieces of 16 and holds a line end.
  for (std::size_t chunk = at - 16;; chunk -= 16) {
    if (const unsigned ends = BytesEqualTo(Load16(block_.get() + chunk), lineEnd); ends != 0) {
      return chunk + static_cast<std::size_t>(std::bit_width(ends)) - 1U;
    }
  }
}
#endif

void DxfLineReader::FindNextNul() {
  const void* nul = std::memchr(block_.get() + pos_, 0, end_ - pos_);
  nextNul_ = nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - block_.get()) : end_;
}

void DxfLineReader::SettlePendingLineFeed() {
  if (!pendingLineFeed_) return;
  pendingLineFeed_ = false;
  if (pos_ == end_ && !Refill()) return;
  if (block_[pos_] == '\n') ++pos_;
}

bool DxfLineReader::AtEnd() {
  SettlePendingLineFeed();
  return pos_ == end_ && !Refill();
}

void DxfLineReader::EndLineAt(std::size_t lineEnd) {
  pos_ = lineEnd + 1;
  if (!LineFeedMode()) {
    if (pos_ < end_) {
      if (block_[pos_] == '\n') ++pos_;
    } else {
      pendingLineFeed_ = true;
    }
  }
}

std::string_view DxfLineReader::ReadLine() {
  SettlePendingLineFeed();
  lastLineStart_ = Position();
  if (pos_ == end_ && !Refill()) return lastLine_ = {};
  if (nextNul_ < pos_) FindNextNul();
  if (modeDecided_) {
    const char* start = block_.get() + pos_;
    if (const void* found = std::memchr(start, lineEnd_, end_ - pos_)) {
      const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - block_.get());
      if (lineEnd < nextNul_) {
        std::size_t length = lineEnd - pos_;
        if (LineFeedMode() && length > 0 && start[length - 1] == '\r') --length;
        EndLineAt(lineEnd);
        return lastLine_ = std::string_view(start, length);
      }
    }
  }
  return lastLine_ = ReadLineSlowly();
}

std::string_view DxfLineReader::ReadLineSlowly() {
  longLine_.clear();
  bool cut = false;
  for (;;) {
    if (pos_ == end_ && !Refill()) break;
    const char* start = block_.get() + pos_;
    const std::size_t available = end_ - pos_;
    if (!modeDecided_) {
      // The first CR or LF of the file decides how its lines end.
      const void* cr = std::memchr(start, '\r', available);
      const void* lf = std::memchr(start, '\n', cr != nullptr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start) : available);
      if (lf != nullptr || cr != nullptr) {
        modeDecided_ = true;
        lineEnd_ = lf != nullptr ? '\n' : '\r';
      }
    }
    const void* found = modeDecided_ ? std::memchr(start, lineEnd_, available) : nullptr;
    const std::size_t pieceLength =
        found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - start) : available;
    // Taken as it is, then rid of its NULs, as long as there is room.
    for (std::size_t i = 0; i < pieceLength;) {
      const std::size_t room = MaxKeptLineBytes - longLine_.size();
      if (room == 0) {
        cut = cut || std::any_of(start + i, start + pieceLength, [](char c) { return c != '\0'; });
        break;
      }
      const std::size_t take = room < pieceLength - i ? room : pieceLength - i;
      const std::size_t kept = longLine_.size();
      longLine_.append(start + i, take);
      longLine_.erase(std::remove(longLine_.begin() + static_cast<std::ptrdiff_t>(kept), longLine_.end(), '\0'),
                      longLine_.end());
      i += take;
    }
    if (found != nullptr) {
      if (LineFeedMode() && !cut && !longLine_.empty() && longLine_.back() == '\r') {
        longLine_.pop_back();
      }
      EndLineAt(pos_ + pieceLength);
      return longLine_;
    }
    pos_ = end_;
  }
  return longLine_;
}
