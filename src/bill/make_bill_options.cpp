/*
 * Converts the stored bill settings to the option values the dialog shows and back, and brings a
 * settings record to the same form without a dialog.
 */
#include "bill/make_bill_options.h"

#include "core/trimmed.h"

MakeBillOptions MakeBillOptionsShown(const UserSettingsRecord& settings) {
  // Exactly 1 counts as ticked; a stored 2 or -1 becomes 0.
  const auto ticked = [](std::int16_t flag) { return static_cast<std::int16_t>(flag == 1 ? 1 : 0); };
  return {ticked(settings.DisplayBill), ticked(settings.RemoveValuesAndUnits), ticked(settings.ViewBillAfter),
          ticked(settings.UsePravoFormat), settings.OutputFileType != 0};
}

void StoreMakeBillOptions(const MakeBillOptions& options, UserSettingsRecord& settings) {
  settings.DisplayBill = options.DisplayBill;
  settings.RemoveValuesAndUnits = options.RemoveValuesAndUnits;
  settings.ViewBillAfter = options.ViewBillAfter;
  settings.UsePravoFormat = options.UsePravoFormat;
  settings.OutputFileType = options.Ascii ? 1 : 0;
}

std::string UnitFromListLine(std::string_view line) { return std::string(Trimmed(line)); }

void TakeSettingsAsTheWindowsDo(UserSettingsRecord& settings) {
  for (int slot = 1; slot <= UnitSlots; ++slot) {
    std::string& unit = settings.UnitsTable[static_cast<std::size_t>(slot)];
    unit = UnitFromListLine(unit);
  }
  // The round trip normalizes in place: a flag of 2 ends as 0, an OutputFileType of 5 as 1. The
  // options are a separate copy, complete before the first field is overwritten.
  StoreMakeBillOptions(MakeBillOptionsShown(settings), settings);
}
