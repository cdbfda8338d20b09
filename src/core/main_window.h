// The main window `Kestrum`: its design, its Load handler, the four commands
// of its button bar, the checks that guard the bill maker, the menu dispatch
// and the orderly end of the program.
#pragma once

#include <cstdint>

#include "core/kestrum_form.h"

// Builds the main window into k from its design, its events bound to their
// handlers (not shown yet). The program builds it once; tests once per case.
void DesignKestrum(KestrumForm& k);

// The Load handler: caption, place, settings, units and file mask.
void Kestrum_Load(KestrumForm& k);

// The button bar: 0 Make Bill, 1 View file, 2 Help, 3 Exit.
void Command1_Click(KestrumForm& k, std::int16_t Index);

// Checks the names of Text1 and Text2 before a bill run, showing the box of
// the first check that fails. On success BillRunFlag is 1, the units of
// List1 are in UnitsTable, InputDxfName/OutputCsvName hold the upper-cased
// texts (for comparisons) and InputDxfPath/OutputCsvPath the texts as typed
// (for opening and for the messages, so that a box names the file the user
// typed). Two names of one existing file (a link, a
// relative and an absolute spelling) are refused like equal names.
void MakeBillChecks(const KestrumForm& k);

// UnitsTable slots 1 to 20 appended as lines of List1, in slot order.
void UnitsToList(KestrumForm& k);
// Lines 0 to 19 of List1, without surrounding blanks, into slots 1 to 20.
void UnitsFromList(const KestrumForm& k);

// The end of the program: unloads the main window, saves the settings (a
// failure's box still on the screen), hides all forms, clears the screen and
// ends the event loop. It returns to the handler that called it, which must
// do nothing more.
void ExitProgram(KestrumForm& k);

// The menus' Click events, by index.
void mnuTop_Click(KestrumForm& k, std::int16_t Index);
void mnuFile_Click(KestrumForm& k, std::int16_t Index);
void mnuEdit_Click(KestrumForm& k, std::int16_t Index);
void mnuChange_Click(KestrumForm& k, std::int16_t Index);
void mnuUtil_Click(KestrumForm& k, std::int16_t Index);
