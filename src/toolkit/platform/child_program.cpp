#include "toolkit/platform/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Ignores SIGINT and SIGQUIT for its lifetime and remembers the actions it
// replaced, so the child can restore them before exec.
class ShellLikeSignals {
 public:
  ShellLikeSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
  }
  ~ShellLikeSignals() { Restore(); }
  ShellLikeSignals(const ShellLikeSignals&) = delete;
  ShellLikeSignals& operator=(const ShellLikeSignals&) = delete;
  void Restore() const {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
  }

 private:
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
};

}  // namespace

ChildProgramResult RunChildProgram(const std::vector<std::string>& argv) {
  ChildProgramResult result;
  if (argv.empty() || argv.front().empty()) {
    result.startErrno = ENOENT;
    return result;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  // The child writes its exec errno here; the pipe closes on a good exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.startErrno = errno;
    return result;
  }
  const ShellLikeSignals signals;
  const pid_t pid = fork();
  if (pid < 0) {
    result.startErrno = errno;
    close(report[0]);
    close(report[1]);
    return result;
  }
  if (pid == 0) {
    signals.Restore();
    close(report[0]);
    execvp(args[0], args.data());
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  close(report[1]);
  int childErrno = 0;
  ssize_t got;
  do got = read(report[0], &childErrno, sizeof childErrno);
  while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      result.startErrno = errno;
      return result;
    }
  }
  if (got == static_cast<ssize_t>(sizeof childErrno)) {
    result.startErrno = childErrno;
    return result;
  }
  result.started = true;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}
