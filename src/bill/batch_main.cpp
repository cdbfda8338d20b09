// kestrum-bill: the bill of a drawing, made from the command line.
#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bill/batch_command.h"

namespace {

// A standard stream started closed is held by /dev/null opened for reading
// only: no file the command opens (a bill) takes its number, and a write
// to it still fails as to a closed one.
void HoldClosedStandardStreams() {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) {
      ::dup2(held, fd);
      ::close(held);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  HoldClosedStandardStreams();
  std::vector<std::string_view> args(argv + 1, argv + argc);
  BatchStreams streams;
  streams.InIsTerminal = ::isatty(STDIN_FILENO) == 1;
  streams.ErrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  return RunBatchCommand(args, streams);
}
