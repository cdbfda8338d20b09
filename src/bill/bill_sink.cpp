#include "bill/bill_sink.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "print/file_helpers.h"

BillSink::~BillSink() {
  if (fd_ >= 0) (void)Close();
}

bool BillSink::OpenFile(const std::string& path) {
  if (fd_ >= 0 && !Close()) return false;
  buffer_.clear();
  errorNumber_ = 0;
  // A read-only bill is refused for root too, who could write it.
  if (ReadOnlyFile(path)) {
    errorNumber_ = EACCES;
    return false;
  }
  fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd_ < 0) {
    errorNumber_ = errno;
    return false;
  }
  // Only the open must not wait; the writes to a reader that is there may.
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    errorNumber_ = errno;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  buffer_.reserve(FlushSize + 512);
  return true;
}

bool BillSink::OpenDescriptor(int fd) {
  if (fd_ >= 0 && !Close()) return false;
  buffer_.clear();
  errorNumber_ = 0;
  // Works on a duplicate, so Close leaves the caller's descriptor open.
  fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (fd_ < 0) {
    errorNumber_ = errno;
    return false;
  }
  buffer_.reserve(FlushSize + 512);
  return true;
}

bool BillSink::Append(std::string_view bytes) {
  if (Failed()) return false;
  buffer_.append(bytes);
  if (fd_ >= 0 && buffer_.size() >= FlushSize) return Flush();
  return true;
}

bool BillSink::Flush() {
  if (Failed()) return false;
  if (fd_ < 0 || buffer_.empty()) return true;
  const bool written = WriteAll(buffer_);
  // Emptied after a failure too, so no bytes are written twice.
  buffer_.clear();
  return written;
}

bool BillSink::Close() {
  if (fd_ < 0) return !Failed();
  const bool flushed = Flush();
  const int closed = ::close(fd_);
  fd_ = -1;
  // An earlier write error is kept, as it tells the cause.
  if (closed != 0 && !Failed()) errorNumber_ = errno;
  return flushed && !Failed();
}

bool BillSink::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      // An interrupted write is tried again unless a stop was requested.
      if (errno == EINTR && !GivingUp()) continue;
      errorNumber_ = errno;
      return false;
    }
    if (written == 0) {  // no progress and no error: give up rather than spin
      errorNumber_ = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    // A short write: a signal came while waiting for the reader.
    if (!bytes.empty() && GivingUp()) {
      errorNumber_ = EINTR;
      return false;
    }
  }
  return true;
}

bool BillSink::GivingUp() const { return stopped_ && stopped_(); }
