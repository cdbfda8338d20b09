#include "print/view_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/child_program.h"
#include "core/free_memory.h"
#include "core/globals.h"
#include "core/text_lines.h"
#include "core/trimmed.h"
#include "print/file_helpers.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"

namespace {

constexpr std::uint64_t ViewerMemoryReserve = 25000;
constexpr std::size_t LongestPlainLine = 80;

// A regular file opened for reading, closed when it goes out of scope. A
// FIFO or device (which FileExists lets through after Cancel) is refused
// rather than read: opening or reading one could wait for ever.
class FileHandle {
 public:
  explicit FileHandle(const std::string& name)
      : fd_(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
    struct stat st {};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::optional<std::uint64_t> FileLength(const std::string& name) {
  const FileHandle file(name);
  struct stat st {};
  if (file.fd() < 0 || fstat(file.fd(), &st) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(st.st_size);
}

// The length of the file's first line by the text-line rules, read only as
// far as needed: at most one byte past the longest plain line.
std::optional<std::size_t> FirstLineLength(const std::string& name) {
  const FileHandle file(name);
  if (file.fd() < 0) return std::nullopt;
  std::string start;
  std::array<char, 4096> buffer{};
  for (;;) {
    const ssize_t n = read(file.fd(), buffer.data(), buffer.size());
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    const std::string_view got(buffer.data(), static_cast<std::size_t>(n));
    start += got;
    if (got.find_first_of("\r\n\x1a") != std::string_view::npos) break;
    const auto lines = SplitTextLines(start);
    if (!lines.empty() && lines.front().size() > LongestPlainLine) break;
  }
  const auto lines = SplitTextLines(start);
  return lines.empty() ? 0 : lines.front().size();
}

void ShowOk(std::string_view text, std::string_view title) { tk::MsgBox(text, tk::vbOKOnly, title); }

// Gives the terminal to the viewer and takes it back, also on an early exit.
class TerminalHandedOver {
 public:
  TerminalHandedOver() { tk::HideAllForms(); }
  ~TerminalHandedOver() { tk::ShowAllForms(); }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;
};

}  // namespace

void ViewFile(std::string& name) {
  name = std::string(Trimmed(name));
  if (name.empty()) {
    ShowOk("No file selected !", "No File");
    return;
  }
  if (FileExists(ViewerProgram) == 0) {
    ShowOk(std::string("Unable to find support program VIEW.EXE") + LineBreak + "in the current directory",
           "File Missing");
    return;
  }
  if (FileExists(name) == 0) {
    ShowOk("Error ! unable to access selected file :" + DoubleBreak + " " + name, "File Error");
    return;
  }
  const std::string failed = "Error occurred while accessing file";
  const auto length = FileLength(name);
  if (!length) {
    ShowOk(failed, "View File Error");
    return;
  }
  if (LargestFreeBlock() < *length + ViewerMemoryReserve) {
    ShowOk("Not enough free memory to view file", "Low Memory");
    return;
  }
  const auto firstLine = FirstLineLength(name);
  if (!firstLine) {
    ShowOk(failed, "View File Error");
    return;
  }
  if (*firstLine > LongestPlainLine)
    ShowOk(std::string("Line lengths in file exceed 80 characters,") + LineBreak +
               "file may not be a valid ASCii file",
           "Invalid File");
  ChildProgramResult run;
  {
    const TerminalHandedOver handedOver;
    // "./" so that the viewer is the one in the current directory, not one
    // found on PATH.
    run = RunChildProgram({std::string("./") + ViewerProgram, name});
  }
  if (!run.started) ShowOk(failed, "View File Error");
}
