/*
 * Checks a file name, lets the user choose the destination in a modal dialog and prints; the
 * dialog must come first, since PrintTextFile uses the channel it leaves open and returns at once
 * when that is 0.
 */
#include "print/print_selected_file.h"

#include "core/globals.h"
#include "core/trimmed.h"
#include "print/file_helpers.h"
#include "print/print_channel.h"
#include "print/print_text_file.h"
#include "print/print_to_dialog.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"

void PrintSelectedFile(std::string name, tk::Form& mainWindow) {
  name = std::string(Trimmed(name));
  if (name.empty()) {
    tk::MsgBox("No file selected !", tk::vbOKOnly, "No File");
    return;
  }
  if (FileExists(name) == 0) {
    tk::MsgBox("Error ! unable to access selected file :" + DoubleBreak + " " + name, tk::vbOKOnly, "File Error");
    return;
  }
  ShowPrintTo(name);
  mainWindow.Show(false);
  PrintTextFile(name);
}
