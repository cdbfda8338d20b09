/*
 * Turns a stream that can be read once into an unlinked temporary file and hands out a name to
 * open it by. NeedsSpooling decides which inputs need this; the destructor closes the copy, so
 * Path is usable only while the object lives.
 */
#include "bill/batch_spool.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "bill/batch_options.h"

SpooledDrawing::~SpooledDrawing() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

const char* TemporaryFolderSet() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : nullptr;
}

}  // namespace

std::string SpooledDrawing::FolderShown() {
  const char* folder = TemporaryFolderSet();
  return folder != nullptr ? std::string("TMPDIR=") + folder : "/tmp";
}

bool SpooledDrawing::CopyFrom(int fd, const std::function<bool()>& stopped) {
  const char* folder = TemporaryFolderSet();
  std::string pattern = folder != nullptr ? folder : "/tmp";
  pattern += "/kestrum-bill-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) {
    errorNumber_ = errno;
    temporaryFailed_ = true;
    return false;
  }
  ::unlink(name.data());
  // Opening this name gives a new file position at 0, although fd_ itself stands at the end of the
  // copy.
  path_ = "/proc/self/fd/" + std::to_string(fd_);
  std::vector<char> block(1 << 16);
  for (;;) {
    // A writer that sends nothing must not keep a stop request waiting.
    pollfd ready{fd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, 100);
    if (polled < 0 && errno != EINTR) {
      errorNumber_ = errno;
      return false;
    }
    // Both the timeout of 100 ms and a signal lead here, so a stop request is seen even when no
    // input comes.
    if (polled <= 0) {
      if (stopped()) {
        errorNumber_ = EINTR;
        return false;
      }
      continue;
    }
    const ssize_t got = ::read(fd, block.data(), block.size());
    if (got == 0) return true;
    if (got < 0) {
      if ((errno == EINTR && !stopped()) || errno == EAGAIN) continue;
      errorNumber_ = errno;
      return false;
    }
    // A write may take less than asked: of 65536 bytes with 40000 taken, the next one starts at
    // 40000 for the other 25536.
    for (ssize_t at = 0; at < got;) {
      const ssize_t put = ::write(fd_, block.data() + at, static_cast<std::size_t>(got - at));
      if (put < 0) {
        if (errno == EINTR && !stopped()) continue;
        errorNumber_ = errno;
        // EINTR comes this far only after a stop request, which is not the folder's failure.
        temporaryFailed_ = errno != EINTR;
        return false;
      }
      at += put;
    }
  }
}

bool NeedsSpooling(const std::string& name) {
  if (name == StandardStreamName) return true;
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
}
