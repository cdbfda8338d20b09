// kestrum: the interactive program. It takes no arguments but --help and
// --version.
#include <cstdio>
#include <string_view>
#include <vector>

#include "core/command_line.h"
#include "core/kestrum_form.h"
#include "core/start_up.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/ncurses_backend.h"

// Settles the command line before touching the terminal, so an early end leaves the screen alone,
// then runs the window in the toolkit's event loop.
int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  if (const auto status = HandleCommandLine(args, stdout, stderr)) return *status;
  tk::TerminalSession terminal;
  if (!terminal.Ready()) {
    std::fprintf(stderr, "kestrum: %s\n", terminal.Error().c_str());
    return 2;
  }
  tk::ScopedUserInterface boxes(tk::FormsUserInterface());
  // Declared after the terminal session, so it is destroyed before that session ends.
  KestrumForm kestrum;
  StartKestrum(kestrum);
  return tk::RunApplication();
}
