// The main window `Kestrum`: its controls and menus, its Load handler, the
// four commands of its button bar, the checks that guard the bill maker, the
// menu dispatch and the orderly end of the program.
#pragma once

#include <array>
#include <cstdint>

#include "toolkit/forms.h"

// The form and the controls that the handlers reach. The Form object owns
// the controls; the pointers stay valid as long as the form lives.
struct KestrumForm {
  tk::Form Form{"Kestrum"};
  std::array<tk::CommandButton*, 4> Command1{};
  // A control array with the indices 0, 1, 2, 5 and 6; 3 and 4 stay null.
  std::array<tk::Label*, 7> Label1{};
  tk::TextBox* Text1 = nullptr;  // input DXF file name
  tk::TextBox* Text2 = nullptr;  // output CSV file name
  tk::TextBox* Text3 = nullptr;  // file mask of File1
  tk::TextBox* Text4 = nullptr;  // file to view or print
  tk::DriveListBox* Drive1 = nullptr;
  tk::DirListBox* Dir1 = nullptr;
  tk::FileListBox* File1 = nullptr;
  tk::ListBox* List1 = nullptr;  // the 20 units of measurement, slot order
  std::array<tk::Menu*, 5> mnuTop{};
  std::array<tk::Menu*, 3> mnuFile{};
  std::array<tk::Menu*, 5> mnuEdit{};
  std::array<tk::Menu*, 4> mnuChange{};
  std::array<tk::Menu*, 3> mnuUtil{};
};

// Builds the main window afresh with its design values and handlers (not
// shown yet) and makes it the one that Kestrum() returns. Any window built
// before is destroyed. The program builds it once; tests once per case.
KestrumForm& DesignKestrum();

// The main window built last by DesignKestrum. Only valid after it.
KestrumForm& Kestrum();

// The Load handler: caption, place, settings, units and file mask.
void Kestrum_Load();

// The button bar: 0 Make Bill, 1 View file, 2 Help, 3 Exit. Every failure
// raised while a command runs is caught here and ends it silently.
void Command1_Click(std::int16_t Index);

// Checks the names of Text1 and Text2 before a bill run, showing the box of
// the first check that fails. On success BillRunFlag is 1, the units of
// List1 are in UnitsTable, InputDxfName/OutputCsvName hold the upper-cased
// texts (for comparisons) and InputDxfPath/OutputCsvPath the texts as typed
// (for opening and for the messages, so that a box names the file the user
// typed). Two names of one existing file (a link, a
// relative and an absolute spelling) are refused like equal names.
void MakeBillChecks();

// UnitsTable slots 1 to 20 appended as lines of List1, in slot order.
void UnitsToList();
// Lines 0 to 19 of List1, without surrounding blanks, into slots 1 to 20.
void UnitsFromList();

// The end of the program: unloads the main window, hides all forms, saves
// the settings, clears the screen and ends the event loop. It returns to the
// handler that called it, which must do nothing more.
void ExitProgram();

// The menus' Click events, by index.
void mnuTop_Click(std::int16_t Index);
void mnuFile_Click(std::int16_t Index);
void mnuEdit_Click(std::int16_t Index);
void mnuChange_Click(std::int16_t Index);
void mnuUtil_Click(std::int16_t Index);
