#include "csvlayout/csv_layout_form.h"

#include <array>
#include <cstddef>
#include <string>

#include "core/settings_file.h"
#include "core/trapped_handler.h"
#include "csvlayout/field_layout_check.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"

namespace {

constexpr int Fields = LayoutFields;
constexpr int DataTypes = 6;  // description, quantity, units, values 1 to 3

struct CsvLayoutDesign {
  tk::Form form{"CSVoptions"};
  // Rows of check boxes: Check1 Active, Check2 String, Check3 Numeric,
  // Check4 Blank; index = field - 1.
  std::array<std::array<tk::CheckBox*, Fields>, 4> checks{};
  // Option1 to Option6, one row per data type, each in its picture box.
  std::array<std::array<tk::OptionButton*, Fields>, DataTypes> options{};
};

void SetLabel(tk::Form& form, int index, const char* caption, int top, int left, int width) {
  tk::Label& label = form.Add<tk::Label>("Label1", index);
  label.Caption = caption;
  label.Top = top;
  label.Left = left;
  label.Height = 1;
  label.Width = width;
  label.ForeColor = 0;
  label.BackColor = 7;
}

// When a field type is checked, the other two of its column are cleared.
void OnFieldTypeClick(CsvLayoutDesign& design, std::size_t row, std::size_t column) {
  if (design.checks[row][column]->Value() != 1) return;
  for (std::size_t other = 1; other <= 3; ++other) {
    if (other != row && design.checks[other][column]->Value() == 1) design.checks[other][column]->SetValue(0);
  }
}

void CheckSettings() {
  if (CheckFieldLayout()) tk::MsgBox("Success ! all settings appear to be valid", tk::vbOKOnly, "Settings Check");
}

void ExitForm() {
  if (!CheckFieldLayout()) return;
  StoreLayoutFromForm();
  CSVoptions().Unload();
}

void SetToPravoFormat() {
  ResetFieldLayout();
  LoadLayoutIntoForm();
}

void DesignForm(CsvLayoutDesign& design) {
  tk::Form& form = design.form;
  form.Caption = "CSV File Format";
  form.Top = 2;
  form.Left = 5;
  form.Height = 20;
  form.Width = 71;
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

  int tab = 0;
  struct CheckRow {
    const char* name;
    int label_index;
    const char* caption;
    int label_width;
  };
  const std::array<CheckRow, 4> check_rows{{{"Check1", 13, "Active", 9},
                                            {"Check2", 2, "String", 7},
                                            {"Check3", 3, "Numeric", 8},
                                            {"Check4", 12, "Blank", 8}}};
  for (std::size_t row = 0; row < check_rows.size(); ++row) {
    const int top = 2 + static_cast<int>(row);
    SetLabel(form, check_rows[row].label_index, check_rows[row].caption, top, 2, check_rows[row].label_width);
    for (int i = 0; i < Fields; ++i) {
      tk::CheckBox& box = form.Add<tk::CheckBox>(check_rows[row].name, i);
      box.Top = top;
      box.Left = 20 + 5 * i;
      box.Height = 1;
      box.Width = 4;
      box.BackColor = 7;
      box.ForeColor = 0;
      box.TabIndex = tab++;
      design.checks[row][static_cast<std::size_t>(i)] = &box;
    }
  }
  design.checks[1][0]->Width = 3;
  design.checks[1][5]->Width = 5;

  struct OptionRow {
    const char* picture;
    const char* option;
    int label_index;
    const char* caption;
    int label_width;
  };
  const std::array<OptionRow, DataTypes> option_rows{{{"Picture1", "Option1", 4, "Item Description", 18},
                                                      {"Picture2", "Option2", 5, "Quantity", 9},
                                                      {"Picture3", "Option3", 6, "Units Measurement", 18},
                                                      {"Picture4", "Option4", 7, "Value 1", 9},
                                                      {"Picture5", "Option5", 10, "Value 2", 9},
                                                      {"Picture6", "Option6", 11, "Value 3", 9}}};
  for (std::size_t row = 0; row < option_rows.size(); ++row) {
    const int top = 8 + static_cast<int>(row);
    SetLabel(form, option_rows[row].label_index, option_rows[row].caption, top, 2, option_rows[row].label_width);
    tk::PictureBox& picture = form.Add<tk::PictureBox>(option_rows[row].picture);
    picture.Top = top;
    picture.Left = 20;
    picture.Height = 1;
    picture.Width = 49;
    picture.Border = tk::BorderStyle::None;
    picture.BackColor = 7;
    picture.ForeColor = 0;
    picture.TabStop = false;
    for (int i = 0; i < Fields; ++i) {
      tk::OptionButton& option = form.Add<tk::OptionButton>(option_rows[row].option, i, &picture);
      option.Top = 0;
      option.Left = 5 * i;
      option.Height = 1;
      option.Width = 4;
      option.BackColor = 7;
      option.ForeColor = 0;
      option.TabIndex = tab++;
      design.options[row][static_cast<std::size_t>(i)] = &option;
    }
    // In the design, field i carries the i-th data type.
    design.options[row][row]->SetValue(true);
  }

  struct Button {
    const char* caption;
    int left;
    int width;
  };
  const std::array<Button, 3> buttons{{{"&Check Settings", 3, 18}, {"&Set to Previous", 25, 19}, {"E&xit", 48, 18}}};
  std::array<tk::CommandButton*, 3> commands{};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    tk::CommandButton& button = form.Add<tk::CommandButton>("Command1", static_cast<int>(i));
    button.Caption = buttons[i].caption;
    button.Top = 14;
    button.Left = buttons[i].left;
    button.Height = 3;
    button.Width = buttons[i].width;
    button.TabIndex = tab++;
    commands[i] = &button;
  }

  tk::Menu& file = form.AddMenu("mnuTop", 0, "&File");
  tk::Menu& file_exit = form.AddMenu("mnuFile", -1, "E&xit", &file);
  tk::Menu& utils = form.AddMenu("mnuTop", 1, "&Utils");
  tk::Menu& check = form.AddMenu("mnuUtils", 0, "&Check Settings", &utils);
  tk::Menu& previous = form.AddMenu("mnuUtils", 1, "&Use Previous Settings", &utils);
  tk::Menu& pravo = form.AddMenu("mnuUtils", 2, "&Set to Pravo Format", &utils);

  form.OnLoad = Trapped(LoadLayoutIntoForm);
  for (std::size_t row = 1; row <= 3; ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      design.checks[row][i]->OnClick = Trapped([&design, row, i] { OnFieldTypeClick(design, row, i); });
    }
  }
  commands[0]->OnClick = Trapped(CheckSettings);
  check.OnClick = Trapped(CheckSettings);
  commands[1]->OnClick = Trapped(LoadLayoutIntoForm);
  previous.OnClick = Trapped(LoadLayoutIntoForm);
  commands[2]->OnClick = Trapped(ExitForm);
  file_exit.OnClick = Trapped(ExitForm);
  pravo.OnClick = Trapped(SetToPravoFormat);
}

CsvLayoutDesign& Design() {
  static CsvLayoutDesign design;
  static const bool designed = (DesignForm(design), true);
  (void)designed;
  return design;
}

// The field numbers of the data types, in the order of the option rows.
std::array<std::int16_t*, DataTypes> DataTypeFields(UserSettingsRecord& layout) {
  return {&layout.DescriptionField, &layout.QuantityField, &layout.UnitsField,
          &layout.Value1Field,      &layout.Value2Field,   &layout.Value3Field};
}

std::array<std::array<std::int16_t, 11>*, 4> FieldTypeArrays(UserSettingsRecord& layout) {
  return {&layout.FieldActive, &layout.FieldString, &layout.FieldNumeric, &layout.FieldBlank};
}

}  // namespace

tk::Form& CSVoptions() { return Design().form; }

void ShowCsvLayoutForm() { CSVoptions().Show(false); }

void LoadLayoutIntoForm() {
  CsvLayoutDesign& design = Design();
  const auto arrays = FieldTypeArrays(UserSettings);
  for (std::size_t row = 0; row < arrays.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      design.checks[row][i]->SetValue((*arrays[row])[i + 1] != 0 ? 1 : 0);
    }
  }
  const auto fields = DataTypeFields(UserSettings);
  for (std::size_t row = 0; row < fields.size(); ++row) {
    const std::int16_t field = *fields[row];
    if (IsLayoutField(field)) design.options[row][static_cast<std::size_t>(field - 1)]->SetValue(true);
  }
}

void ReadLayoutFromForm(UserSettingsRecord& layout) {
  const CsvLayoutDesign& design = Design();
  const auto arrays = FieldTypeArrays(layout);
  for (std::size_t row = 0; row < arrays.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      (*arrays[row])[i + 1] = design.checks[row][i]->Value() == 1 ? 1 : 0;
    }
  }
  const auto fields = DataTypeFields(layout);
  for (std::size_t row = 0; row < fields.size(); ++row) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(Fields); ++i) {
      if (design.options[row][i]->Value()) *fields[row] = static_cast<std::int16_t>(i + 1);
    }
  }
}

void StoreLayoutFromForm() { ReadLayoutFromForm(UserSettings); }

bool CheckFieldLayout() {
  UserSettingsRecord layout = UserSettings;
  ReadLayoutFromForm(layout);
  const auto problem = FindFieldLayoutProblem(layout);
  if (!problem) return true;
  tk::MsgBox(problem->Text, tk::vbOKOnly, problem->Title);
  return false;
}
