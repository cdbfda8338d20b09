#include "core/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

namespace {

constexpr std::string_view kMarker = ".kestrum-";
constexpr std::string_view kSuffix = ".tmp";

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The process id in a temporary name, or 0 when name is not one.
pid_t PidInReplacementName(std::string_view name) {
  if (!name.starts_with('.') || !name.ends_with(kSuffix)) return 0;
  name.remove_prefix(1);
  name.remove_suffix(kSuffix.size());
  const auto marker = name.rfind(kMarker);
  if (marker == std::string_view::npos || marker == 0) return 0;
  const std::string_view digits = name.substr(marker + kMarker.size());
  if (digits.empty() || digits.front() == '0') return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
  return error == std::errc() && end == digits.data() + digits.size() && pid > 0 ? pid : 0;
}

bool ProcessGone(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Takes an open file description lock on all of fd: a write lock for the
// maker, a read lock for a look that must not remove a held file. True
// when it was taken, or when the file system keeps no locks (then the
// process id alone decides).
bool TakeLock(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0 || (errno != EAGAIN && errno != EACCES);
}

// Removes the entry name of the folder dirFd when it is what a killed
// process left: regular, ours, its process (pid) gone or an earlier one of
// our id, locked by nobody, and still the file that was looked at.
bool RemoveIfDead(int dirFd, const char* name, pid_t pid) {
  if (pid != getpid() && !ProcessGone(pid)) return false;
  const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat held {};
  struct stat named {};
  const bool dead = fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == geteuid() &&
                    TakeLock(fd, F_RDLCK) && fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                    named.st_dev == held.st_dev && named.st_ino == held.st_ino && unlinkat(dirFd, name, 0) == 0;
  close(fd);
  return dead;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

}  // namespace

std::string ReplacementName(std::string_view base, pid_t pid) {
  return "." + std::string(base) + std::string(kMarker) + std::to_string(pid) + std::string(kSuffix);
}

ReplacementFile::~ReplacementFile() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
}

bool ReplacementFile::Make(const std::string& target, mode_t mode) {
  const auto slash = target.rfind('/');
  const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
  const std::string directory = DirectoryOf(target);
  const std::string name = ReplacementName(base, getpid());
  std::string path = directory + "/" + name;
  constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  int fd = open(path.c_str(), kCreateFlags, mode);
  if (fd < 0 && errno == EEXIST) {
    const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool removed = dirFd >= 0 && RemoveIfDead(dirFd, name.c_str(), getpid());
    if (dirFd >= 0) close(dirFd);
    if (removed) fd = open(path.c_str(), kCreateFlags, mode);
    else errno = EEXIST;
  }
  if (fd < 0) return false;
  // Held from here on; a file system without locks leaves the process id
  // to tell.
  TakeLock(fd, F_WRLCK);
  fd_ = fd;
  path_ = std::move(path);
  return true;
}

bool ReplacementFile::KeepAs(const std::string& target) {
  if (rename(path_.c_str(), target.c_str()) != 0) return false;
  // The data went before the rename (synced, or through a descriptor closed
  // already): this close only lets the lock go.
  close(fd_);
  fd_ = -1;
  path_.clear();
  return true;
}

void RemoveDeadReplacements(const std::string& directory) {
  const std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return;
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    if (const pid_t pid = PidInReplacementName(entry->d_name); pid != 0) RemoveIfDead(dirFd, entry->d_name, pid);
  }
}
