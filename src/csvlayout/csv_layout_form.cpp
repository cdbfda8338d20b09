/*
 * Lets the user set up the ten CSV fields on a form and carries the layout between its controls
 * and UserSettings. DesignCSVoptions creates the controls and keeps pointers to them in Checks and
 * Options, so it has to run before the functions that load or read the form. Reading fills a
 * record the caller names, which lets a check work on a copy while a valid exit stores the result.
 * Record arrays count fields from 1 and control arrays from 0, hence the i + 1 and field - 1
 * below.
 */
#include "csvlayout/csv_layout_form.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/form_pattern.h"
#include "core/settings_file.h"
#include "csvlayout/field_layout_check.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"

namespace {

constexpr int Fields = LayoutFields;
constexpr int DataTypes = CSVoptionsForm::DataTypes;

void SetLabel(tk::Form& form, int index, const char* caption, int top, int left, int width) {
  tk::Label& label = form.Add<tk::Label>("Label1", index);
  label.Caption = caption;
  label.Move(left, top, width, 1);
  label.ForeColor = 0;
  label.BackColor = 7;
}

// When a field type is checked, the other two of its column are cleared.
void OnFieldTypeClick(CSVoptionsForm& c, std::size_t row, std::size_t column) {
  // Clearing a box leaves the others as they are, so a field can end up with no type;
  // CheckFieldLayout objects to that when the field is active.
  if (c.Checks[row][column]->Value() != 1) return;
  // Starts at 1 because row 0 holds the Active boxes, which are independent of the type. Checking
  // Numeric (row 2) for field 4 clears String and Blank in column 3.
  for (std::size_t other = 1; other <= 3; ++other) {
    if (other != row && c.Checks[other][column]->Value() == 1) c.Checks[other][column]->SetValue(0);
  }
}

// CheckFieldLayout shows its own box on a broken rule, so success alone is reported here; nothing
// is stored.
void CheckSettings(CSVoptionsForm& c) {
  if (CheckFieldLayout(c)) tk::MsgBox("Success ! all settings appear to be valid", tk::vbOKOnly, "Settings Check");
}

// A broken rule keeps the form open and UserSettings unchanged.
void ExitForm(CSVoptionsForm& c) {
  if (!CheckFieldLayout(c)) return;
  StoreLayoutFromForm(c);
  c.Form.Unload();
}

// The reset comes first because LoadLayoutIntoForm shows what UserSettings holds.
void SetToPravoFormat(CSVoptionsForm& c) {
  ResetFieldLayout();
  LoadLayoutIntoForm(c);
}

void DesignCSVoptions(CSVoptionsForm& c) {
  tk::Form& form = c.Form;
  form.Caption = "CSV File Format";
  form.Move(5, 2, 71, 20);
  form.BackColor = 7;
  form.ForeColor = 0;
  form.Border = tk::BorderStyle::Sizable;
  form.ControlBox = false;
  form.MinButton = false;
  form.MaxButton = false;

  SetLabel(form, 0, "Fields", 0, 21, 8);
  SetLabel(form, 1, "1    2    3    4    5    6    7    8    9    10", 1, 21, 48);
  SetLabel(form, 8, "Field Type", 1, 1, 12);
  SetLabel(form, 9, "Data Type", 7, 1, 11);

  // The tab order follows creation: 0 to 39 for the check boxes, 40 to 99 for the option buttons,
  // 100 to 102 for the command buttons.
  int tab = 0;
  struct CheckRow {
    const char* name;
    int labelIndex;
    const char* caption;
    int labelWidth;
  };
  const std::array<CheckRow, 4> checkRows{{{"Check1", 13, "Active", 9},
                                           {"Check2", 2, "String", 7},
                                           {"Check3", 3, "Numeric", 8},
                                           {"Check4", 12, "Blank", 8}}};
  for (std::size_t row = 0; row < checkRows.size(); ++row) {
    const int top = 2 + static_cast<int>(row);
    SetLabel(form, checkRows[row].labelIndex, checkRows[row].caption, top, 2, checkRows[row].labelWidth);
    for (int i = 0; i < Fields; ++i) {
      tk::CheckBox& box = form.Add<tk::CheckBox>(checkRows[row].name, i);
      // Five cells a field puts the boxes under the numbers of the heading label: field 10 (i = 9)
      // starts at 65.
      box.Move(20 + 5 * i, top, 4, 1);
      box.BackColor = 7;
      box.ForeColor = 0;
      box.TabIndex = tab++;
      c.Checks[row][static_cast<std::size_t>(i)] = &box;
    }
  }
  c.Checks[1][0]->Width = 3;
  c.Checks[1][5]->Width = 5;

  // One row per data type, in the order of BillDataTypes, captioned by it.
  struct OptionRow {
    const char* picture;
    const char* option;
    int labelIndex;
    int labelWidth;
  };
  const std::array<OptionRow, DataTypes> optionRows{{{"Picture1", "Option1", 4, 18},
                                                     {"Picture2", "Option2", 5, 9},
                                                     {"Picture3", "Option3", 6, 18},
                                                     {"Picture4", "Option4", 7, 9},
                                                     {"Picture5", "Option5", 10, 9},
                                                     {"Picture6", "Option6", 11, 9}}};
  for (std::size_t row = 0; row < optionRows.size(); ++row) {
    const int top = 8 + static_cast<int>(row);
    SetLabel(form, optionRows[row].labelIndex, BillDataTypes[row].caption, top, 2, optionRows[row].labelWidth);
    tk::PictureBox& picture = form.Add<tk::PictureBox>(optionRows[row].picture);
    picture.Move(20, top, 49, 1);
    picture.Border = tk::BorderStyle::None;
    picture.BackColor = 7;
    picture.ForeColor = 0;
    picture.TabStop = false;
    for (int i = 0; i < Fields; ++i) {
      tk::OptionButton& option = form.Add<tk::OptionButton>(optionRows[row].option, i, &picture);
      // The position counts from the picture box, which itself starts at 20, so the button lines
      // up with the check boxes of its field.
      option.Move(5 * i, 0, 4, 1);
      option.BackColor = 7;
      option.ForeColor = 0;
      option.TabIndex = tab++;
      c.Options[row][static_cast<std::size_t>(i)] = &option;
    }
    // In the design, field i carries the i-th data type.
    c.Options[row][row]->SetValue(true);
  }

  struct Button {
    const char* caption;
    int left;
    int width;
  };
  const std::array<Button, 3> buttons{{{"&Check Settings", 3, 18}, {"&Set to Previous", 25, 19}, {"E&xit", 48, 18}}};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    tk::CommandButton& button = form.Add<tk::CommandButton>("Command1", static_cast<int>(i));
    button.Caption = buttons[i].caption;
    button.Move(buttons[i].left, 14, buttons[i].width, 3);
    button.TabIndex = tab++;
    c.Command1[i] = &button;
  }

  tk::Menu& file = form.AddMenu("mnuTop", 0, "&File");
  tk::Menu& fileExit = form.AddMenu("mnuFile", -1, "E&xit", &file);
  tk::Menu& utils = form.AddMenu("mnuTop", 1, "&Utils");
  tk::Menu& check = form.AddMenu("mnuUtils", 0, "&Check Settings", &utils);
  tk::Menu& previous = form.AddMenu("mnuUtils", 1, "&Use Previous Settings", &utils);
  tk::Menu& pravo = form.AddMenu("mnuUtils", 2, "&Set to Pravo Format", &utils);

  // Loading replaces the design's choices with the stored layout; a type whose stored field number
  // is outside 1 to 10 keeps the option set above.
  form.OnLoad = Handler(c, LoadLayoutIntoForm);
  for (std::size_t row = 1; row <= 3; ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      // row and i are captured by value because the click comes after these loops have ended.
      c.Checks[row][i]->OnClick = Handler(c, [row, i](CSVoptionsForm& f) { OnFieldTypeClick(f, row, i); });
    }
  }
  c.Command1[0]->OnClick = Handler(c, CheckSettings);
  check.OnClick = Handler(c, CheckSettings);
  c.Command1[1]->OnClick = Handler(c, LoadLayoutIntoForm);
  previous.OnClick = Handler(c, LoadLayoutIntoForm);
  c.Command1[2]->OnClick = Handler(c, ExitForm);
  fileExit.OnClick = Handler(c, ExitForm);
  pravo.OnClick = Handler(c, SetToPravoFormat);
}

// In the row order of Checks, since loading and reading pair the two by index. The pointers lead
// into layout and are good as long as that record lives.
std::array<std::array<std::int16_t, 11>*, 4> FieldTypeArrays(UserSettingsRecord& layout) {
  return {&layout.FieldActive, &layout.FieldString, &layout.FieldNumeric, &layout.FieldBlank};
}

}  // namespace

void ShowCsvLayoutForm(std::unique_ptr<CSVoptionsForm>& form) { ShowModeless(form, DesignCSVoptions); }

void LoadLayoutIntoForm(CSVoptionsForm& c) {
  const auto arrays = FieldTypeArrays(UserSettings);
  for (std::size_t row = 0; row < arrays.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      c.Checks[row][i]->SetValue((*arrays[row])[i + 1] != 0 ? 1 : 0);
    }
  }
  for (std::size_t row = 0; row < BillDataTypes.size(); ++row) {
    const std::int16_t field = UserSettings.*BillDataTypes[row].field;
    // Sets the chosen button without clearing the rest of its row, and so relies on the toolkit to
    // keep one choice per picture box.
    if (IsLayoutField(field)) c.Options[row][static_cast<std::size_t>(field - 1)]->SetValue(true);
  }
}

void ReadLayoutFromForm(const CSVoptionsForm& c, UserSettingsRecord& layout) {
  const auto arrays = FieldTypeArrays(layout);
  for (std::size_t row = 0; row < arrays.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      (*arrays[row])[i + 1] = c.Checks[row][i]->Value() == 1 ? 1 : 0;
    }
  }
  for (std::size_t row = 0; row < BillDataTypes.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      // A row with no button set leaves the number in layout as it was; the fourth button (i = 3)
      // gives field 4.
      if (c.Options[row][i]->Value()) layout.*BillDataTypes[row].field = static_cast<std::int16_t>(i + 1);
    }
  }
}

void StoreLayoutFromForm(const CSVoptionsForm& c) { ReadLayoutFromForm(c, UserSettings); }

bool CheckFieldLayout(const CSVoptionsForm& c) {
  // A copy, so that checking leaves the stored layout untouched whatever the form shows.
  UserSettingsRecord layout = UserSettings;
  ReadLayoutFromForm(c, layout);
  const auto problem = FindFieldLayoutProblem(layout);
  if (!problem) return true;
  tk::MsgBox(problem->Text, tk::vbOKOnly, problem->Title);
  return false;
}
