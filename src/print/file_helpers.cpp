/*
 * Keeps a single record of the latest failure for the error boxes, and answers questions about
 * files without changing them. A failed probe stores its error number in CurrentError, and
 * FileExists then lets the user decide whether to probe again. ErrorDetailsBox reads that record,
 * so it must be filled first, while FileErrorBox shows a fixed text.
 */
#include "print/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "core/globals.h"
#include "core/number_text.h"
#include "toolkit/dialogs.h"

ErrorInfo CurrentError;

// Replaces all three fields, so a call with only a number also clears the device and reason of an
// earlier failure.
void SetError(int number, std::string device, std::string reason) {
  CurrentError.number = static_cast<std::int16_t>(number);
  CurrentError.device = std::move(device);
  CurrentError.reason = std::move(reason);
}

namespace {

struct ErrorEntry {
  int number;
  const char* text;
};

constexpr std::array<ErrorEntry, 22> ErrorTable{{
    {5, "Illegal function call"},
    {6, "Overflow"},
    {7, "Out of memory"},
    {24, "Device timeout"},
    {25, "Device fault"},
    {27, "Out of paper"},
    {52, "Bad file name or number"},
    {53, "File not found"},
    {54, "Bad file mode"},
    {55, "File already open"},
    {57, "Device I/O error"},
    {58, "File already exists"},
    {61, "Disk full"},
    {62, "Input past end of file"},
    {64, "Bad file name"},
    {67, "Too many files"},
    {68, "Device unavailable"},
    {70, "Permission denied"},
    {71, "Disk not ready"},
    {72, "Disk-media error"},
    {75, "Path/File access error"},
    {76, "Path not found"},
}};

enum class Probe { Missing, Empty, NotEmpty, Failed };

// One look at name, creating nothing. A FIFO or device is never opened, so
// the probe cannot block or disturb it.
Probe ProbeFile(const std::string& name) {
  struct stat st {};
  if (stat(name.c_str(), &st) != 0) {
    const std::int16_t number = ErrorNumberFromErrno(errno, name);
    SetError(number);
    // A missing file is an ordinary answer that brings up no box, but CurrentError has been
    // overwritten by then.
    return number == ErrFileNotFound ? Probe::Missing : Probe::Failed;
  }
  if (S_ISDIR(st.st_mode)) {
    SetError(ErrorNumberFromErrno(EISDIR));
    return Probe::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(ErrorNumberFromErrno(ENXIO));
    return Probe::Failed;
  }
  // Opening proves the file can be read, as the byte-access open did.
  const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetError(ErrorNumberFromErrno(errno, name));
    return Probe::Failed;
  }
  struct stat opened {};
  const bool ok = fstat(fd, &opened) == 0;
  // Saved here because close may change errno.
  const int err = errno;
  close(fd);
  if (!ok) {
    SetError(ErrorNumberFromErrno(err, name));
    return Probe::Failed;
  }
  // The size comes from the open descriptor, so it belongs to the file that was opened even if the
  // name was given to another file after the first stat.
  return opened.st_size == 0 ? Probe::Empty : Probe::NotEmpty;
}

}  // namespace

std::string ErrorText(int number) {
  for (const auto& entry : ErrorTable)
    if (entry.number == number) return entry.text;
  // Also reached for 0, the number CurrentError holds before any failure.
  return "Device I/O error";
}

std::int16_t FileExists(const std::string& name) {
  for (;;) {
    switch (ProbeFile(name)) {
      case Probe::Missing:
      case Probe::Empty: return 0;
      case Probe::NotEmpty: return 1;
      case Probe::Failed:
        if (FileErrorBox() != tk::vbRetry) return 2;
        // Leaves only the switch, so Retry goes round the loop and probes the file afresh.
        break;
    }
  }
}

bool NamesSameFile(const std::string& first, const std::string& second) {
  if (first == second) return true;
  struct stat a {};
  struct stat b {};
  // Both files must exist: two different names of which one cannot be looked up count as
  // different.
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool WriteProtected(const std::string& path, const struct stat& st) {
  // 0222 covers the write bits of owner, group and others, so mode 0444 is protected whoever asks.
  // AT_EACCESS checks with the effective ids, which a later open goes by too.
  return (st.st_mode & 0222) == 0 || faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

bool ReadOnlyFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && WriteProtected(path, st);
}

int ErrorDetailsBox() {
  std::string text = "Description : " + ErrorText(CurrentError.number);
  text += LineBreak;
  text += "Error Type  :" + NumberText(static_cast<float>(CurrentError.number));
  text += LineBreak;
  text += "Device      : " + CurrentError.device;
  return tk::MsgBox(text, tk::vbRetryCancel, "Error Occurred");
}

int FileErrorBox() {
  std::string text = "Error occurred while accessing file, ";
  text += LineBreak;
  text += "may be invalid file name or path";
  return tk::MsgBox(text, tk::vbRetryCancel, "File Error");
}
