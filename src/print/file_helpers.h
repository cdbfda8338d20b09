// The file-exists test and the same-file test, the error boxes of failed file
// and device operations, and the texts of the error numbers that those boxes
// show (the numbers come from toolkit/platform/error_numbers.h).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "toolkit/platform/error_numbers.h"

struct stat;

// The failure being handled: its error number and the device that reported
// it (a printer port's name, or empty). Whoever catches a failed operation
// sets it (SetError) before showing ErrorDetailsBox.
struct ErrorInfo {
  std::int16_t number = 0;
  std::string device;
  // What the system said, for the boxes that show it: for a printer port
  // "LPT1 = /dev/lp0: No such device". Empty for the rest.
  std::string reason;
  friend bool operator==(const ErrorInfo&, const ErrorInfo&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ErrorInfo& e) {
    return os << "{error " << e.number << ", device \"" << e.device << "\", reason \"" << e.reason << "\"}";
  }
};

extern ErrorInfo CurrentError;

// Stores number, device and reason in CurrentError.
void SetError(int number, std::string device = {}, std::string reason = {});

// The text of an error number ("File not found" for 53, and 6 "Overflow" for
// a number too large for its field); a number that is not in the table gives
// "Device I/O error", as unknown host errors do.
std::string ErrorText(int number);

// 0: name is not an existing file, or the file has length 0.
// 1: name is a regular file of at least one byte.
// 2: accessing name failed (a directory, no permission, a missing directory
//    on the path, a path through a non-directory, not a regular file) and the
//    user chose Cancel in the "File Error" box; Retry tries again.
// name is used unchanged, relative to the current directory. Nothing is
// created, changed or removed.
std::int16_t FileExists(const std::string& name);

// True when the two names denote one file: the same name, or the same file
// by device and inode (a link, or another path to it). A bill must never be
// written over its own drawing.
bool NamesSameFile(const std::string& first, const std::string& second);

// A file that counts as read-only, as a file with the read-only attribute
// did on the old platform: no write permission bit at all (for root too, who
// could write it, but the user made it read-only on purpose), or one that
// the user may not write. st is what stat or lstat gave for path.
bool WriteProtected(const std::string& path, const struct stat& st);
// An existing regular file (links followed) that counts as read-only: a
// bill or settings file that must not be written over.
bool ReadOnlyFile(const std::string& path);

// The "Error Occurred" box for CurrentError: description, error number and
// device. Returns tk::vbRetry or tk::vbCancel.
int ErrorDetailsBox();

// The "File Error" box of FileExists. Returns tk::vbRetry or tk::vbCancel.
int FileErrorBox();
