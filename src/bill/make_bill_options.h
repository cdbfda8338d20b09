// The settings of a bill as the windows hand them to a run: the Make Bill
// options as the dialog's controls hold them, and the units as the main
// window's unit list gives them back. The dialog, the main window and the
// batch command all go through these routines, so one settings file gives
// one bill whichever way it is made.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/user_settings.h"

// The five Make Bill options as the dialog's controls show them: a check
// box is ticked only for a stored 1, and the file type is CSV only for a
// stored 0 (any other value leaves the designed ASCii selection).
struct MakeBillOptions {
  std::int16_t DisplayBill = 0;           // Check1
  std::int16_t RemoveValuesAndUnits = 0;  // Check2
  std::int16_t ViewBillAfter = 0;         // Check3
  std::int16_t UsePravoFormat = 0;        // Check4
  bool Ascii = true;                      // Option1(1)
  friend bool operator==(const MakeBillOptions&, const MakeBillOptions&) = default;
};

// What the dialog's Load shows of settings.
MakeBillOptions MakeBillOptionsShown(const UserSettingsRecord& settings);
// What StoreDialogOptions keeps: the options back into settings, each 0 or 1.
void StoreMakeBillOptions(const MakeBillOptions& options, UserSettingsRecord& settings);

// A line of the unit list as its unit slot takes it: without the blanks
// around it, so a line of blanks is an empty slot.
std::string UnitFromListLine(std::string_view line);

// The settings that a run started from the windows would be given, made
// from the stored settings without the windows: every unit slot through the
// unit list and back, then the options through the dialog's Load and Store.
void TakeSettingsAsTheWindowsDo(UserSettingsRecord& settings);
