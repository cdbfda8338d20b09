// The CSV field layout form `CSVoptions`.
#pragma once

#include "core/user_settings.h"

namespace tk {
class Form;
}

// Shows `CSVoptions` modeless (the caller returns at once); when it is
// already loaded, brings it to the front.
void ShowCsvLayoutForm();

// The form itself, designed on first use (for its handlers and tests).
tk::Form& CSVoptions();

// Sets the form's check boxes and option buttons from the layout of
// UserSettings; a field number outside 1 to 10 leaves its row as it is.
void LoadLayoutIntoForm();

// Copies what the form shows into the layout of UserSettings.
void StoreLayoutFromForm();

// Copies what the form shows into the layout fields of layout, leaving its
// other fields alone.
void ReadLayoutFromForm(UserSettingsRecord& layout);

// Checks the layout the form shows (not the stored one) and shows the box of
// the first rule it breaks. True when the layout is valid.
bool CheckFieldLayout();
