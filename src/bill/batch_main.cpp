// kestrum-bill: the bill of a drawing, made from the command line.
#include <string_view>
#include <unistd.h>
#include <vector>

#include "bill/batch_command.h"

int main(int argc, char** argv) {
  std::vector<std::string_view> args(argv + 1, argv + argc);
  BatchStreams streams;
  streams.InIsTerminal = ::isatty(STDIN_FILENO) == 1;
  streams.ErrIsTerminal = ::isatty(STDERR_FILENO) == 1;
  return RunBatchCommand(args, streams);
}
