#include "help/help_print.h"

#include "toolkit/dialogs.h"

void PrintHelp(HelpMainForm& /*h*/, std::int16_t /*what*/) {
  // Printing is not built yet; the menu says so rather than doing nothing.
  tk::MsgBox("Printing is not available in this version", tk::vbOKOnly, "Print");
}
