// The file selection panel of the main window (drive, directory and file
// lists, the mask box and the three name boxes) and the editing of single
// units in the unit list. The lists follow each other and the mask; picking a
// file fills the name boxes.
#pragma once

#include <string>
#include <string_view>

#include "core/bill_name.h"  // CsvNameFor, which the name boxes use

struct KestrumForm;

// Sets InputDxfPath to the full name of the file selected in File1 (Dir1's
// Path, a "/" unless it ends in one, the file's name) and InputDxfName to the
// same upper-cased. Names keep their case: open by InputDxfPath only.
void SelectedFilePath(const KestrumForm& k);

// Panel events. Drive1_Change fails on a drive that cannot be read, and its
// handler's trap drops that: the lists keep showing the old directory.
void Drive1_Change(KestrumForm& k);
void Dir1_Change(KestrumForm& k);
void Text3_Change(KestrumForm& k);                   // File1's Pattern follows at each keystroke
void Text3_KeyPress(KestrumForm& k, int& KeyAscii);  // refuses a double quote
void File1_Click(KestrumForm& k);                    // Text4 gets the selected file
void File1_DblClick(KestrumForm& k);                 // Text1 gets it, Text2 its bill's name
// Enter acts as a double click; Delete erases the selected file after the
// "Erase File" question and refreshes the list.
void File1_KeyDown(KestrumForm& k, int& KeyCode, int Shift);

// Unit list events: Enter or a double click edits the selected line.
void List1_DblClick(KestrumForm& k);
void List1_KeyDown(KestrumForm& k, int& KeyCode, int Shift);
