#include "print/print_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_job_stop.h"
#include "toolkit/platform/error_numbers.h"
#include "toolkit/platform/print_spooler.h"
#include "toolkit/platform/printer_ports.h"

std::int16_t PrintChannel = 0;
std::string PrintDestination;
std::string PrintJobTitle;
std::int16_t PrintDestinationKind = 0;
std::int32_t PrintLineCount = 0;
PrintToSettingsRecord PrintToSettings;
std::chrono::milliseconds PortWriteTimeout{30000};

namespace {

// The open channel's descriptor and what it is, for the error numbers.
struct ChannelFile {
  int fd = -1;
  bool port = false;
  std::string name;
  std::string path;  // a port's path, or its queue as "cups:QUEUE"
  // A spooler queue's port: the print's one job, started again after the
  // spooler lost it (Retry), so the rest still reaches the queue.
  std::unique_ptr<SpoolerJob> job;
  PrinterPort spooled;
};
ChannelFile Channel;

// Refusals of the channel's own, which have no fitting system text.
enum class Refused { None, Terminal, Timeout };

std::int16_t Failed(int err, Refused refused = Refused::None) {
  if (!Channel.port) {
    SetError(ErrorNumberFromErrno(err, Channel.name));
    return CurrentError.number;
  }
  // The port, its path and why, so that a wrong path or a missing device
  // can be told from a printer that is off.
  const auto waited = PortWriteTimeout.count();
  const std::string why = refused == Refused::Terminal ? "a terminal gets nothing printed"
                          : refused == Refused::Timeout
                              ? "no byte taken for " + (waited % 1000 == 0 ? std::to_string(waited / 1000) + " s"
                                                                           : std::to_string(waited) + " ms")
                              : std::string(std::strerror(err));
  const std::int16_t number = PortErrorNumberFromErrno(err);
  SetError(number, Channel.name,
           Channel.path.empty() ? std::string() : Channel.name + " = " + Channel.path + ": " + why);
  return number;
}

// A write to a FIFO whose reader has gone raises SIGPIPE, which would end
// the program: while a write is under way the signal is held, and one that
// the write raised is taken off again before it is let through, so the
// write reports EPIPE instead.
class SigpipeHeld {
 public:
  SigpipeHeld() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~SigpipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (!wasPending_ && sigismember(&pending, SIGPIPE) == 1) {
      const timespec none{};
      sigtimedwait(&pipe_, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigpipeHeld(const SigpipeHeld&) = delete;
  SigpipeHeld& operator=(const SigpipeHeld&) = delete;

 private:
  sigset_t pipe_{};
  sigset_t previous_{};
  bool wasPending_ = false;
};

// Waits until fd takes bytes again, looking at the user's input between
// short waits, so the screen stays drawn and a stop or a signal that ends
// the program (which interrupts the wait) is taken at once. false after
// PortWriteTimeout in all (err ETIMEDOUT), or when the job was stopped (err
// 0).
bool WaitUntilWritable(int fd, int& err) {
  using Clock = std::chrono::steady_clock;
  constexpr std::chrono::milliseconds Slice{50};
  pollfd wanted{fd, POLLOUT, 0};
  auto deadline = Clock::now() + PortWriteTimeout;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      err = ETIMEDOUT;
      return false;
    }
    const int ready = poll(&wanted, 1, static_cast<int>(std::min(left, Slice).count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      err = errno;
      return false;
    }
    const auto asked = Clock::now();
    if (PrintJobStopped(true)) {
      err = 0;
      return false;
    }
    deadline += Clock::now() - asked;
  }
}

// The job of a port closed between the printer codes and the lines, taken
// up again when the same port opens next, so one print is one job.
std::unique_ptr<SpoolerJob> KeptJob;
std::string KeptJobPort;

// The spooler's failures are not the system's: the port, its queue and the
// spooler's own words.
std::int16_t SpoolerFailed(const SpoolerJob& job) {
  const std::int16_t number = PortErrorNumberFromErrno(ENODEV);
  const std::string queue = job.Queue().empty() ? Channel.path : "cups:" + job.Queue();
  SetError(number, Channel.name, Channel.name + " = " + queue + (queue.ends_with(':') ? " " : ": ") + job.Reason());
  return number;
}

std::int16_t StartSpoolerJob() {
  if (!Channel.job) Channel.job = std::make_unique<SpoolerJob>();
  const SigpipeHeld held;
  if (!Channel.job->Start(Channel.spooled.queue, PrintJobTitle)) return SpoolerFailed(*Channel.job);
  PrintChannel = PrintChannelNumber;
  return 0;
}

void FinishKeptJob() {
  const SigpipeHeld held;
  KeptJob.reset();
  KeptJobPort.clear();
}

}  // namespace

std::int16_t OpenPrintChannel(bool port) {
  std::unique_ptr<SpoolerJob> kept;
  if (port && KeptJob && KeptJobPort == PrintDestination) kept = std::move(KeptJob);
  FinishKeptJob();
  ClosePrintChannel();
  Channel.port = port;
  Channel.name = PrintDestination;
  Channel.path.clear();
  std::string path = PrintDestination;
  bool create = !port;
  if (port) {
    const std::optional<PrinterPort> portPath = PrinterPortPath(PrintDestination);
    if (!portPath) return Failed(ENODEV);
    path = Channel.path = portPath->Named();
    create = portPath->madeWhenMissing;
    if (portPath->spooler) {
      Channel.spooled = *portPath;
      if (kept && kept->Open()) {
        Channel.job = std::move(kept);
        PrintChannel = PrintChannelNumber;
        return 0;
      }
      return StartSpoolerJob();
    }
  }
  // Never O_TRUNC: a port gets every open's bytes after the last ones. A
  // device port is not created (a missing device is unavailable), a path
  // the user named is; O_NONBLOCK lets a FIFO without a reader fail at once
  // instead of waiting for ever, also one that an output file's name turns
  // out to be.
  const int flags = O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK | (create ? O_CREAT : 0);
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return Failed(errno);
  struct stat st {};
  int err = 0;
  Refused refused = Refused::None;
  if (fstat(fd, &st) != 0) err = errno;
  // A terminal never gets printed bytes, and an output file is a file.
  else if (isatty(fd) == 1) {
    err = ENODEV;
    refused = Refused::Terminal;
  } else if (!port && !S_ISREG(st.st_mode)) err = ENODEV;
  if (err != 0) {
    close(fd);
    return Failed(err, refused);
  }
  Channel.fd = fd;
  PrintChannel = PrintChannelNumber;
  return 0;
}

std::int16_t WriteToPrintChannel(std::string_view bytes, std::size_t& written) {
  if (Channel.job) {
    if (!Channel.job->Open())
      if (const std::int16_t failed = StartSpoolerJob(); failed != 0) return failed;
    const SigpipeHeld held;
    if (!Channel.job->Write(bytes.substr(written))) return SpoolerFailed(*Channel.job);
    written = bytes.size();
    return 0;
  }
  if (Channel.fd < 0) return Failed(EBADF);
  const SigpipeHeld held;
  while (written < bytes.size()) {
    const ssize_t n = write(Channel.fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
      continue;
    }
    int err = n == 0 ? EIO : errno;
    if (err == EINTR) continue;
    if (err == EAGAIN && WaitUntilWritable(Channel.fd, err)) continue;
    if (err == 0) return StepStopped;
    return Failed(err, err == ETIMEDOUT ? Refused::Timeout : Refused::None);
  }
  return 0;
}

void ClosePrintChannel(ChannelEnd end) {
  if (Channel.fd >= 0) close(Channel.fd);
  Channel.fd = -1;
  if (end == ChannelEnd::KeepSpoolerJob && Channel.job && Channel.job->Open()) {
    KeptJob = std::move(Channel.job);
    KeptJobPort = Channel.name;
  } else {
    FinishKeptJob();
    const SigpipeHeld held;
    Channel.job.reset();
  }
  PrintChannel = 0;
}
