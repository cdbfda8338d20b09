#include "help/help_print.h"

#include "help/help_printing.h"
#include "help/help_window.h"
#include "print/print_to_dialog.h"

void PrintHelp(HelpMainForm& h, std::int16_t what) {
  ShowPrintTo(h.Help.HelpFileName, "Kestrum Help");
  h.Form.Show(false);
  PrintHelpText(h.Help, what);
}
