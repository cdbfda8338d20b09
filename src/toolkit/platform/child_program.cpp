#include "toolkit/platform/child_program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

extern char** environ;

namespace {

// How long a child that has been asked to end may take before it is killed
// (an interactive shell ignores SIGTERM, for one).
constexpr std::chrono::seconds kGraceAfterForwarding{2};

// The child's process group while one runs, and the first end signal that
// came meanwhile; shared with the handler.
volatile sig_atomic_t ChildGroup = 0;
volatile sig_atomic_t ForwardedSignal = 0;

// SIGTERM and SIGHUP while a child runs go to its whole process group (its
// own children too, a pager, say), woken in case it is stopped; the caller
// gets the signal once the child has ended.
extern "C" void ForwardToChild(int signal) {
  if (ForwardedSignal == 0) ForwardedSignal = signal;
  if (ChildGroup > 0) {
    kill(-ChildGroup, signal);
    kill(-ChildGroup, SIGCONT);
  }
}

// For the life of a child: SIGINT and SIGQUIT ignored (they are the child's,
// as under a shell), SIGTERM and SIGHUP forwarded; the actions replaced are
// remembered, so the child can restore them before exec and the caller
// gets them back.
class ShellLikeSignals {
 public:
  ShellLikeSignals() {
    ForwardedSignal = 0;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &savedInt_);
    sigaction(SIGQUIT, &ignore, &savedQuit_);
    // Without SA_RESTART: the wait returns, so a child that does not end is
    // seen to.
    struct sigaction forward {};
    forward.sa_handler = ForwardToChild;
    sigemptyset(&forward.sa_mask);
    sigaction(SIGTERM, &forward, &savedTerm_);
    sigaction(SIGHUP, &forward, &savedHup_);
  }
  ~ShellLikeSignals() {
    Restore();
    ChildGroup = 0;
    // The caller's own handling of the signal, now that the child is gone.
    if (ForwardedSignal != 0) raise(ForwardedSignal);
  }
  ShellLikeSignals(const ShellLikeSignals&) = delete;
  ShellLikeSignals& operator=(const ShellLikeSignals&) = delete;
  void Restore() const {
    sigaction(SIGINT, &savedInt_, nullptr);
    sigaction(SIGQUIT, &savedQuit_, nullptr);
    sigaction(SIGTERM, &savedTerm_, nullptr);
    sigaction(SIGHUP, &savedHup_, nullptr);
  }

 private:
  struct sigaction savedInt_ {};
  struct sigaction savedQuit_ {};
  struct sigaction savedTerm_ {};
  struct sigaction savedHup_ {};
};

// Makes group the terminal's foreground process group. SIGTTOU is blocked
// meanwhile, since the caller may be in the background by then.
void GiveTerminalTo(pid_t group) {
  sigset_t ttou, previous;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &previous);
  tcsetpgrp(STDIN_FILENO, group);
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

// The caller stops as its job would with the child (Ctrl-Z in a pager):
// unless its own job is orphaned, then nothing could continue it.
void StopWithTheChild() {
  struct sigaction defaultStop {};
  struct sigaction saved {};
  defaultStop.sa_handler = SIG_DFL;
  sigemptyset(&defaultStop.sa_mask);
  sigaction(SIGTSTP, &defaultStop, &saved);
  raise(SIGTSTP);
  sigaction(SIGTSTP, &saved, nullptr);
}

// Waits until the child has ended; a stopped child stops the caller too and
// is continued with it. After a forwarded end signal the child has a grace
// time, then its group is killed. Returns 0 or the errno of the wait.
int WaitForChild(pid_t pid, bool terminalHandedOver, int& status) {
  bool killed = false;
  std::chrono::steady_clock::time_point deadline{};
  for (;;) {
    const bool asked = ForwardedSignal != 0;
    if (asked && deadline == std::chrono::steady_clock::time_point{}) {
      deadline = std::chrono::steady_clock::now() + kGraceAfterForwarding;
      kill(-pid, ForwardedSignal);  // in case it came before the group was known
      kill(-pid, SIGCONT);
    }
    if (asked && !killed && std::chrono::steady_clock::now() >= deadline) {
      kill(-pid, SIGKILL);
      killed = true;
    }
    const int options = WUNTRACED | (asked && !killed ? WNOHANG : 0);
    const pid_t got = waitpid(pid, &status, options);
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (got == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    if (WIFSTOPPED(status)) {
      if (terminalHandedOver) GiveTerminalTo(getpgrp());
      StopWithTheChild();
      if (terminalHandedOver) GiveTerminalTo(pid);
      kill(-pid, SIGCONT);
      continue;
    }
    return 0;
  }
}

// This program's environment with the changes made: each "NAME=value" or
// "NAME" takes out the entries of NAME, and the first form adds itself.
std::vector<char*> ChangedEnvironment(const std::vector<std::string>& changes) {
  const auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
  std::vector<char*> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view name = nameOf(*entry);
    bool changed = false;
    for (const std::string& change : changes) changed = changed || nameOf(change) == name;
    if (!changed) entries.push_back(*entry);
  }
  for (const std::string& change : changes) {
    if (change.find('=') != std::string::npos) entries.push_back(const_cast<char*>(change.c_str()));
  }
  entries.push_back(nullptr);
  return entries;
}

}  // namespace

ChildProgramResult RunChildProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  ChildProgramResult result;
  if (argv.empty() || argv.front().empty()) {
    result.startErrno = ENOENT;
    return result;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  // Built before the fork: the child only calls exec.
  std::vector<char*> envp = ChangedEnvironment(environment);

  // The child writes its exec errno here; the pipe closes on a good exec.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    result.startErrno = errno;
    return result;
  }
  // The child runs in a process group of its own, as a shell runs a job, so
  // that signals can be sent to all of it; it gets the terminal when the
  // caller has it.
  const bool handOver = isatty(STDIN_FILENO) == 1 && tcgetpgrp(STDIN_FILENO) == getpgrp();
  const ShellLikeSignals signals;
  const pid_t pid = fork();
  if (pid < 0) {
    result.startErrno = errno;
    close(report[0]);
    close(report[1]);
    return result;
  }
  if (pid == 0) {
    setpgid(0, 0);
    if (handOver) GiveTerminalTo(getpid());
    signals.Restore();
    close(report[0]);
    execvpe(args[0], args.data(), envp.data());
    const int err = errno;
    ssize_t ignored = write(report[1], &err, sizeof err);
    (void)ignored;
    _exit(127);
  }
  // Also here, so that neither the signals nor the terminal wait for the
  // child to get that far.
  setpgid(pid, pid);
  if (handOver) GiveTerminalTo(pid);
  ChildGroup = pid;
  close(report[1]);
  int childErrno = 0;
  ssize_t got;
  do got = read(report[0], &childErrno, sizeof childErrno);
  while (got < 0 && errno == EINTR);
  close(report[0]);

  int status = 0;
  const int waitErrno = WaitForChild(pid, handOver, status);
  if (handOver) GiveTerminalTo(getpgrp());
  if (waitErrno != 0) {
    result.startErrno = waitErrno;
    return result;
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
