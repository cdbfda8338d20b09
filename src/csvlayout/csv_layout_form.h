// The CSV field layout form `CSVoptions`.
#pragma once

#include <array>
#include <memory>

#include "core/bill_data_types.h"
#include "core/user_settings.h"
#include "toolkit/forms.h"

// One opening of `CSVoptions` (see core/form_pattern.h).
struct CSVoptionsForm {
  static constexpr int DataTypes = static_cast<int>(BillDataTypes.size());
  tk::Form Form{"CSVoptions"};
  // The rows of check boxes Check1 Active, Check2 String, Check3 Numeric and
  // Check4 Blank; index = field - 1.
  std::array<std::array<tk::CheckBox*, LayoutFields>, 4> Checks{};
  // Option1 to Option6, one row per data type, each in its picture box.
  std::array<std::array<tk::OptionButton*, LayoutFields>, DataTypes> Options{};
  // Check Settings, Set to Previous, Exit.
  std::array<tk::CommandButton*, 3> Command1{};
};

// Shows `CSVoptions` modeless (the caller returns at once). form holds the
// opening before, if any: while that one is loaded it comes to the front;
// otherwise form gets a new one, built from the design.
void ShowCsvLayoutForm(std::unique_ptr<CSVoptionsForm>& form);

// Sets the form's check boxes and option buttons from the layout of
// UserSettings; a field number outside 1 to 10 leaves its row as it is.
void LoadLayoutIntoForm(CSVoptionsForm& form);

// Copies what the form shows into the layout of UserSettings.
void StoreLayoutFromForm(const CSVoptionsForm& form);

// Copies what the form shows into the layout fields of layout, leaving its
// other fields alone.
void ReadLayoutFromForm(const CSVoptionsForm& form, UserSettingsRecord& layout);

// Checks the layout the form shows (not the stored one) and shows the box of
// the first rule it breaks. True when the layout is valid.
bool CheckFieldLayout(const CSVoptionsForm& form);
