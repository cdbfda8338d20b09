// kestrum: the interactive program. It takes no arguments.
#include <cstdio>

#include "core/kestrum_form.h"
#include "core/start_up.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/ncurses_backend.h"

int main() {
  tk::TerminalSession terminal;
  if (!terminal.Ready()) {
    std::fprintf(stderr, "kestrum: %s\n", terminal.Error().c_str());
    return 1;
  }
  tk::ScopedUserInterface boxes(tk::FormsUserInterface());
  KestrumForm kestrum;
  StartKestrum(kestrum);
  return tk::RunApplication();
}
