// Printing the file named in the main window's "File to View/Print" box.
#pragma once

#include <string>

namespace tk {
class Form;
}

// Trims name and checks it ("No File" when empty, "File Error" when the file
// is missing or empty), then shows the print dialog and prints the file to
// the destination chosen there (see PrintTextFile). Afterwards mainWindow is
// the active window again.
void PrintSelectedFile(std::string name, tk::Form& mainWindow);
