// The file selection panel of the main window (drive, directory and file
// lists, the mask box and the three name boxes) and the editing of single
// units in the unit list. The lists follow each other and the mask; picking a
// file fills the name boxes.
#pragma once

#include <string>
#include <string_view>

// A name upper-cased byte by byte: the form the system compares and shows,
// never the one it opens.
std::string UpperCased(std::string name);

// Sets InputDxfPath to the full name of the file selected in File1 (Dir1's
// Path, a "/" unless it ends in one, the file's name) and InputDxfName to the
// same upper-cased. Names keep their case: open by InputDxfPath only.
void SelectedFilePath();

// The bill's name for a drawing's name: the file-name part's extension (from
// its last ".", not counting a leading one) replaced by ".csv" when the old
// extension has lower-case letters and no upper-case ones, else by ".CSV".
// Directories are kept as they are; a name without an extension is returned
// unchanged (the Make Bill checks then refuse the pair).
std::string CsvNameFor(std::string_view dxfName);

// Panel events.
void Drive1_Change();  // a drive that cannot be read is ignored silently
void Dir1_Change();
void Text3_Change();                // File1's Pattern follows at each keystroke
void Text3_KeyPress(int& KeyAscii);  // refuses a double quote
void File1_Click();                 // Text4 gets the selected file
void File1_DblClick();              // Text1 gets it, Text2 its bill's name
// Enter acts as a double click; Delete erases the selected file after the
// "Erase File" question and refreshes the list.
void File1_KeyDown(int& KeyCode, int Shift);

// Unit list events: Enter or a double click edits the selected line.
void List1_DblClick();
void List1_KeyDown(int& KeyCode, int Shift);
