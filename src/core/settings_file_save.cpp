// Writing kestrum.ini: replaced whole through a temporary file where the
// folder allows it, written in place where it does not, and never written
// through a link or into anything but a regular file that may be written.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>

#include "core/settings_file.h"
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

std::string BaseNameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The temporary file of a save: a dot name, so the file list never shows
// it, carrying the saving process's id, so that a later start can tell the
// leftover of a killed save from a save still going.
std::string TemporaryName(const std::string& base, pid_t pid) {
  return "." + base + "." + std::to_string(pid) + ".tmp";
}

// The temporary names of earlier versions: the base, a dot and six
// characters of mkstemp, without a process id.
bool IsOldTemporaryName(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() != prefix.size() + 6) return false;
  for (const char c : name.substr(prefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

// The process id in a temporary name of ours, or 0 when it is not one.
pid_t PidInTemporaryName(std::string_view name, std::string_view prefix) {
  constexpr std::string_view suffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return 0;
  const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (digits.empty() || digits.front() == '0') return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// The file's own read-only mark, as the old platform's attribute: no write
// permission bit at all. Root may write such a file, but the user made it
// read-only on purpose. For anyone else the kernel's answer counts too
// (owner, group, ACLs).
bool WriteProtected(const std::string& path, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// Makes the temporary file new, never through a link. A regular file of the
// name that we own is a leftover of our own process id (a killed save of an
// earlier process that had it): it is replaced.
int CreateTemporary(const std::string& temporary, mode_t mode) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = open(temporary.c_str(), flags, mode);
  struct stat st {};
  if (fd < 0 && errno == EEXIST && lstat(temporary.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_uid == geteuid() && unlink(temporary.c_str()) == 0)
    fd = open(temporary.c_str(), flags, mode);
  return fd;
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
  const std::string directory = DirectoryOf(path);
  const std::string temporary = directory + "/" + TemporaryName(BaseNameOf(path), getpid());
  // A new file gets what a plain create would give under the umask.
  const mode_t mode = old != nullptr ? old->st_mode & 07777 : 0666;
  const int fd = CreateTemporary(temporary, mode);
  if (fd < 0) return -1;
  int err = 0;
  bool owned = true;
  if (old != nullptr) {
    // The replacement keeps the old file's owner, or the file is written in
    // place instead.
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0)
      owned = false;
    else if (fchmod(fd, mode) != 0) err = errno;
  }
  if (owned && err == 0 && (!WriteAll(fd, text) || fsync(fd) != 0)) err = errno;
  if (close(fd) != 0 && err == 0) err = errno;
  if (owned && err == 0 && rename(temporary.c_str(), path.c_str()) != 0) err = errno;
  if (!owned || err != 0) {
    unlink(temporary.c_str());
    return owned ? ErrorNumberFromErrno(err, path) : -1;
  }
  // Make the rename itself durable; the file is whole either way.
  if (const int dir = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return 0;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

int WriteSettingsFile(const std::string& path, const UserSettingsRecord& settings) {
  const std::string text = SettingsFileText(settings);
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

void RemoveSettingsLeftovers(const std::string& path) {
  const std::string directory = DirectoryOf(path);
  const std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return;
  const std::string prefix = "." + BaseNameOf(path) + ".";
  const int dirFd = dirfd(dir.get());
  const std::time_t minuteAgo = std::time(nullptr) - 60;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string_view name = entry->d_name;
    const pid_t pid = PidInTemporaryName(name, prefix);
    const bool old = pid == 0 && IsOldTemporaryName(name, prefix);
    if (pid == 0 && !old) continue;
    struct stat st {};
    if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
      continue;
    // Not in use: its save's process has ended (our own id is a leftover of
    // an earlier process, since no save is going now); an old-style name
    // carries no id, so it must have been left untouched for a minute.
    const bool leftover = old ? st.st_mtime < minuteAgo : pid == getpid() || ProcessGone(pid);
    if (leftover) unlinkat(dirFd, entry->d_name, 0);
  }
}
