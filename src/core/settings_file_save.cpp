// Writing kestrum.ini: replaced whole through a temporary file where the
// folder allows it, written in place where it does not, and never written
// through a link or into anything but a regular file that may be written.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "core/replacement_file.h"
#include "core/settings_file_save.h"
#include "print/file_helpers.h"

namespace {

// Writes all of data to fd; false with errno set on failure.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Writes text over the file itself: for a folder where no temporary file
// can be made. The file is the one that was examined (same inode, still a
// regular file), flushed and synced; a failure may leave it partly written.
int WriteInPlace(const std::string& path, const struct stat& examined, std::string_view text) {
  const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrorNumberFromErrno(errno, path);
  struct stat st {};
  int err = 0;
  if (fstat(fd, &st) != 0) err = errno;
  else if (!S_ISREG(st.st_mode) || st.st_ino != examined.st_ino || st.st_dev != examined.st_dev) err = EACCES;
  else if (!WriteAll(fd, text) || ftruncate(fd, static_cast<off_t>(text.size())) != 0 || fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  return err == 0 ? 0 : ErrorNumberFromErrno(err, path);
}

// Writes text to a temporary file beside path and renames it over path.
// Returns 0, an error number, or -1 when no temporary file can be made or
// it could not be given the old file's owner (then nothing was changed).
int ReplaceWhole(const std::string& path, const struct stat* old, std::string_view text) {
  // A new file gets what a plain create would give under the umask.
  const mode_t mode = old != nullptr ? old->st_mode & 07777 : 0666;
  ReplacementFile temporary;
  if (!temporary.Make(path, mode)) return -1;
  const int fd = temporary.Descriptor();
  if (old != nullptr) {
    // The replacement keeps the old file's owner, or the file is written in
    // place instead.
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0) return -1;
    if (fchmod(fd, mode) != 0) return ErrorNumberFromErrno(errno, path);
  }
  if (!WriteAll(fd, text) || fsync(fd) != 0 || !temporary.KeepAs(path)) return ErrorNumberFromErrno(errno, path);
  // Make the rename itself durable; the file is whole either way.
  if (const int dir = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

}  // namespace

int WriteSettingsText(const std::string& path, std::string_view text) {
  struct stat old {};
  if (lstat(path.c_str(), &old) != 0) {
    if (errno != ENOENT) return ErrorNumberFromErrno(errno, path);
    const int replaced = ReplaceWhole(path, nullptr, text);
    return replaced == -1 ? ErrorNumberFromErrno(EACCES, path) : replaced;
  }
  // Only a regular file of the folder is the settings file: a link is not
  // followed (it may point at anything), nor a FIFO or device written to.
  if (S_ISDIR(old.st_mode)) return ErrorNumberFromErrno(EISDIR, path);
  if (!S_ISREG(old.st_mode) || WriteProtected(path, old)) return ErrorNumberFromErrno(EACCES, path);
  const int replaced = ReplaceWhole(path, &old, text);
  return replaced == -1 ? WriteInPlace(path, old, text) : replaced;
}
