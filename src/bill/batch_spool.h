// A drawing that can be read only once (standard input, a pipe), copied to
// a temporary file so that the run can read it twice. The file is removed
// from its folder as soon as it is made, so it is gone whenever and however
// the command ends; the run opens it by its descriptor's name.
#pragma once

#include <functional>
#include <string>

class SpooledDrawing {
 public:
  SpooledDrawing() = default;
  ~SpooledDrawing();
  SpooledDrawing(const SpooledDrawing&) = delete;
  SpooledDrawing& operator=(const SpooledDrawing&) = delete;

  // Copies what fd gives up to its end into a new file of $TMPDIR (/tmp
  // without it), asking stopped() while it waits for more; fd may be
  // non-blocking (a FIFO opened so that the wait for its writer can be
  // stopped too). False, with ErrorNumber(), when the copy failed (EINTR
  // when stopped() said so).
  [[nodiscard]] bool CopyFrom(int fd, const std::function<bool()>& stopped);
  int ErrorNumber() const { return errorNumber_; }
  // The failure was the temporary folder's (making or writing the copy),
  // not the drawing's.
  bool TemporaryFailed() const { return temporaryFailed_; }
  // The folder of the copy as a message names it: "TMPDIR=DIR", or /tmp.
  static std::string FolderShown();
  // The name the copy is opened by (/proc/self/fd/N).
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  int errorNumber_ = 0;
  bool temporaryFailed_ = false;
  std::string path_;
};

// True when name (a path, or "-" for standard input) must be copied first:
// standard input, a FIFO or a socket.
bool NeedsSpooling(const std::string& name);
