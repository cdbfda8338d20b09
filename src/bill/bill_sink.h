// Where the lines of a bill go: a memory buffer that is written to the bill
// file in large blocks. Without a file the buffer keeps every line, which is
// what tests read.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

class BillSink {
 public:
  BillSink() = default;
  ~BillSink();  // closes a file still open; a failure then goes unreported
  BillSink(const BillSink&) = delete;
  BillSink& operator=(const BillSink&) = delete;

  // Creates path, or empties it when it exists. False when it cannot be
  // opened or is a read-only file (ReadOnlyFile: EACCES, for root too);
  // ErrorNumber() then holds the errno. The open never waits: a FIFO
  // that no process reads fails at once (ENXIO); writes to an open FIFO or
  // pipe wait for its reader as usual.
  [[nodiscard]] bool OpenFile(const std::string& path);

  // Asked when a write has been interrupted by a signal or cut short; when
  // it answers true the write gives up with EINTR instead of waiting on, so
  // a stop request ends even a wait for a reader that does not read.
  void GiveUpWritingWhen(std::function<bool()> stopped) { stopped_ = std::move(stopped); }

  // Writes to a copy of the open descriptor fd (standard output), which is
  // neither truncated nor closed; False, with ErrorNumber(), when it cannot
  // be copied.
  [[nodiscard]] bool OpenDescriptor(int fd);

  // Adds bytes to the buffer; with a file open, a full buffer is written.
  // False once any write has failed (the failure sticks).
  [[nodiscard]] bool Append(std::string_view bytes);

  // Writes what is buffered to the file (nothing to do without a file).
  [[nodiscard]] bool Flush();

  // Flushes and closes the file. False when a write or the close failed, so
  // a full disk is never reported as a finished bill.
  [[nodiscard]] bool Close();

  bool Failed() const { return errorNumber_ != 0; }
  int ErrorNumber() const { return errorNumber_; }

  // The bytes not yet written to a file (for a sink without a file: all).
  const std::string& Buffered() const { return buffer_; }

  // Block size at which an open file is written.
  static constexpr std::size_t FlushSize = 64 * 1024;

 private:
  bool WriteAll(std::string_view bytes);
  bool GivingUp() const;

  std::string buffer_;
  std::function<bool()> stopped_;
  int fd_ = -1;
  int errorNumber_ = 0;
};
