// The file-exists test, the error boxes of failed file and device operations,
// and the error numbers and texts that those boxes show.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

// The failure being handled: its error number and the device that reported
// it (a printer port's name, or empty). Whoever catches a failed operation
// sets it (SetError) before showing ErrorDetailsBox.
struct ErrorInfo {
  std::int16_t number = 0;
  std::string device;
  friend bool operator==(const ErrorInfo&, const ErrorInfo&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ErrorInfo& e) {
    return os << "{error " << e.number << ", device \"" << e.device << "\"}";
  }
};

extern ErrorInfo CurrentError;

// Stores number and device in CurrentError.
void SetError(int number, std::string device = {});

// The text of an error number ("File not found" for 53, and 6 "Overflow" for
// a number too large for its field); a number that is not in the table gives
// "Device I/O error", as unknown host errors do.
std::string ErrorText(int number);

// The error number of a failed file operation on path, from errno: ENOENT 53
// (76 when a directory of path is missing), EACCES/EPERM/EROFS 70, ENOSPC 61,
// EMFILE 67, EISDIR 75, ENOTDIR 76, ENAMETOOLONG 64, EIO 57, ENXIO/ENODEV
// 68, EBUSY 55, ENOMEM 7; anything else 57. path is only looked at for
// ENOENT.
std::int16_t ErrorNumberFromErrno(int err, std::string_view path = {});

// Error numbers the code raises without an errno.
inline constexpr std::int16_t ErrOverflow = 6;
inline constexpr std::int16_t ErrOutOfMemory = 7;
inline constexpr std::int16_t ErrInputPastEnd = 62;

// 0: name is not an existing file, or the file has length 0.
// 1: name is a regular file of at least one byte.
// 2: accessing name failed (a directory, no permission, a missing directory
//    on the path, a path through a non-directory, not a regular file) and the
//    user chose Cancel in the "File Error" box; Retry tries again.
// name is used unchanged, relative to the current directory. Nothing is
// created, changed or removed.
std::int16_t FileExists(const std::string& name);

// The "Error Occurred" box for CurrentError: description, error number and
// device. Returns tk::vbRetry or tk::vbCancel.
int ErrorDetailsBox();

// The "File Error" box of FileExists. Returns tk::vbRetry or tk::vbCancel.
int FileErrorBox();
