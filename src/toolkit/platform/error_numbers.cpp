/*
 * Turns errno values into the program's error numbers with two switches: the port version settles
 * the codes it treats specially and hands the rest to the file version.
 */
#include "toolkit/platform/error_numbers.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace {

// True when the directory part of path exists as a directory.
bool DirectoryOfPathExists(std::string_view path) {
  const auto slash = path.rfind('/');
  // A bare name lies in the current directory, which is taken to exist.
  if (slash == std::string_view::npos) return true;
  // For "/a" the slash is at 0 and substr would give an empty name, so the root is named outright;
  // "/a/b" gives "/a".
  const std::string dir = slash == 0 ? std::string("/") : std::string(path.substr(0, slash));
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::int16_t ErrorNumberFromErrno(int err, std::string_view path) {
  switch (err) {
    case ENOENT: return DirectoryOfPathExists(path) ? ErrFileNotFound : 76;
    case EACCES:
    case EPERM:
    case EROFS: return 70;
    case ENOSPC: return 61;
    case EMFILE:
    case ENFILE: return 67;
    case EISDIR: return 75;
    case ENOTDIR: return 76;
    case ENAMETOOLONG: return 64;
    case ENXIO:
    case ENODEV: return 68;
    case EBUSY: return 55;
    case ENOMEM: return ErrOutOfMemory;
    default: return 57;
  }
}

std::int16_t PortErrorNumberFromErrno(int err) {
  switch (err) {
    case ENOSPC: return 27;
    case ETIMEDOUT:
    case EAGAIN: return 24;
    case EIO: return 57;
    case ENXIO:
    case ENODEV:
    case ENOENT: return 68;
    case EACCES: return 70;
    // No path is needed, since ENOENT has been answered above.
    default: return ErrorNumberFromErrno(err);
  }
}
