// Running another program and waiting for it, without a shell.
#pragma once

#include <ostream>
#include <string>
#include <vector>

struct ChildProgramResult {
  bool started = false;  // false: the program could not be started
  int startErrno = 0;    // why it could not be started
  int exitCode = -1;     // its exit status when it ended normally, else -1
  int signal = 0;        // the signal that ended it, 0 when none did
  friend bool operator==(const ChildProgramResult&, const ChildProgramResult&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ChildProgramResult& r) {
    return os << "{started " << r.started << ", errno " << r.startErrno << ", exit " << r.exitCode << ", signal "
              << r.signal << "}";
  }
};

// Starts argv[0] (looked up in PATH when it holds no "/", as execvp does)
// with argv as its arguments, each passed as one argument exactly as given,
// and waits until it ends. The child runs in a process group of its own,
// as a shell runs a job, and gets the terminal (its foreground) when the
// caller has it; the caller hands its screen over first when it owns it.
// While waiting, Ctrl-C and Ctrl-Backslash reach only the child, as they
// would under a shell; a child stopped by Ctrl-Z stops the caller too, and
// both go on together. SIGTERM and SIGHUP are forwarded to the child's group;
// once it has ended (killed when it has not after a grace time of two
// seconds), the caller's own handler gets the signal. An empty argv, a
// program that cannot be found or executed, and a failed fork are reported
// with started false.
// environment holds changes to the program's environment, which is
// otherwise this program's: "NAME=value" sets NAME, "NAME" alone removes it.
ChildProgramResult RunChildProgram(const std::vector<std::string>& argv,
                                   const std::vector<std::string>& environment = {});
