/*
 * Builds the main window in code, binds its events to free functions that share one KestrumForm
 * record, and carries out its commands. DesignKestrum must run first, because the handlers use the
 * control pointers it fills. On loading, the settings flow from UserSettings into the unit list
 * and the mask box; they are collected again before a bill run or an exit. Buttons and menu
 * entries meet in Command1_Click, so both ways to a command act alike. A bill run passes through
 * MakeBillChecks, which answers through the global BillRunFlag and leaves the names in globals
 * too.
 */
#include "core/main_window.h"

#include <string>

#include "bill/make_bill_dialog.h"
#include "bill/make_bill_options.h"
#include "core/file_panel.h"
#include "core/form_pattern.h"
#include "core/globals.h"
#include "core/number_text.h"
#include "core/settings_file.h"
#include "core/trimmed.h"
#include "core/user_settings.h"
#include "core/utilities.h"
#include "help/help_window.h"
#include "print/file_helpers.h"
#include "print/print_selected_file.h"
#include "print/view_file.h"

namespace {

void Colours(tk::Control& control, int fore, int back) {
  control.ForeColor = fore;
  control.BackColor = back;
}

tk::TextBox& AddTextBox(KestrumForm& k, const char* name, const char* text, int top, int tabIndex) {
  auto& box = k.Form.Add<tk::TextBox>(name);
  box.Move(1, top, 28, 1);
  Colours(box, 7, 0);
  box.Border = tk::BorderStyle::FixedSingle;
  box.SetText(text);
  box.TabIndex = tabIndex;
  return box;
}

// The index serves both as the control's index and as its slot in Label1, so it must lie between 0
// and 6; the array access is not checked.
void AddLabel1(KestrumForm& k, int index, const char* caption, int top, int left, int width) {
  auto& label = k.Form.Add<tk::Label>("Label1", index);
  label.Caption = caption;
  label.Move(left, top, width, 1);
  Colours(label, 0, 7);
  label.TabStop = false;
  k.Label1[static_cast<std::size_t>(index)] = &label;
}

void DesignControls(KestrumForm& k) {
  const char* captions[4] = {"Make &Bill", "&View file", "&Help", "E&xit"};
  // Each left edge is the sum of the widths before it: 19, 19 + 19 = 38, 38 + 18 = 56. A changed
  // width therefore moves every button to its right.
  const int lefts[4] = {0, 19, 38, 56};
  const int widths[4] = {19, 19, 18, 18};
  for (std::size_t i = 0; i < 4; ++i) {
    auto& button = k.Form.Add<tk::CommandButton>("Command1", static_cast<int>(i));
    button.Caption = captions[i];
    button.Move(lefts[i], 0, widths[i], 3);
    Colours(button, 0, 7);
    // Tab places 0 and 1 belong to the file list and the unit list, so the buttons take 2 to 5,
    // the text boxes 6 to 9, and the drive and directory lists 10 and 11.
    button.TabIndex = static_cast<int>(i) + 2;
    k.Command1[i] = &button;
  }

  AddLabel1(k, 0, "Input DXF File", 4, 1, 16);
  k.Text1 = &AddTextBox(k, "Text1", "file.dxf", 5, 6);
  AddLabel1(k, 1, "Output CSV file", 7, 1, 16);
  k.Text2 = &AddTextBox(k, "Text2", "file.csv", 8, 7);
  AddLabel1(k, 5, "File to View/Print", 11, 1, 19);
  k.Text4 = &AddTextBox(k, "Text4", "", 12, 8);
  // They hold the paths of the files picked in the list and the bill derived
  // from one: long ones show their file names while the focus is elsewhere.
  k.Text1->ShowEnd = k.Text2->ShowEnd = k.Text4->ShowEnd = true;
  AddLabel1(k, 2, "File Mask", 14, 1, 12);
  k.Text3 = &AddTextBox(k, "Text3", "*.*", 15, 9);

  k.Drive1 = &k.Form.Add<tk::DriveListBox>("Drive1");
  k.Drive1->Move(30, 4, 17, 1);
  Colours(*k.Drive1, 0, 7);
  k.Drive1->TabIndex = 10;
  k.Dir1 = &k.Form.Add<tk::DirListBox>("Dir1");
  k.Dir1->Move(30, 5, 17, 13);
  Colours(*k.Dir1, 0, 7);
  k.Dir1->TabIndex = 11;
  k.File1 = &k.Form.Add<tk::FileListBox>("File1");
  k.File1->Move(47, 4, 16, 14);
  Colours(*k.File1, 0, 7);
  k.File1->TabIndex = 0;
  k.File1->SetPattern("*.*");

  AddLabel1(k, 6, "Units", 4, 64, 9);
  k.Label1[6]->Align = tk::Alignment::Center;
  Colours(*k.Label1[6], 15, 0);
  k.List1 = &k.Form.Add<tk::ListBox>("List1");
  k.List1->Move(64, 5, 9, 13);
  Colours(*k.List1, 7, 0);
  // The line number is the unit's identity: UnitsFromList stores line n in slot n + 1. A sorted
  // list would send the units back to other slots.
  k.List1->Sorted = false;
  k.List1->TabIndex = 1;

  // Labels come after every control that takes the focus.
  int labelTab = 12;
  // Slots 3 and 4 are null and must stay out of this list. The five labels get the tab places 12
  // to 16.
  for (std::size_t index : {0u, 1u, 2u, 5u, 6u}) k.Label1[index]->TabIndex = labelTab++;
}

void DesignMenus(KestrumForm& k) {
  tk::Form& f = k.Form;
  const char* tops[5] = {"&File", "&Edit", "&Change", "&Utilities", "&Help"};
  // The top entries come first, since the loops below pass them on as the parents of their own
  // entries.
  for (std::size_t i = 0; i < 5; ++i) k.mnuTop[i] = &f.AddMenu("mnuTop", static_cast<int>(i), tops[i]);
  const char* files[3] = {"Make &Bill", "&Print", "E&xit"};
  for (std::size_t i = 0; i < 3; ++i) k.mnuFile[i] = &f.AddMenu("mnuFile", static_cast<int>(i), files[i], k.mnuTop[0]);
  const char* edits[5] = {"&Input DXF File Name", "&Output CSV File Name", "&File to View/Print",
                          "&Units of Measurement", "&Text Length"};
  for (std::size_t i = 0; i < 5; ++i) k.mnuEdit[i] = &f.AddMenu("mnuEdit", static_cast<int>(i), edits[i], k.mnuTop[1]);
  const char* changes[4] = {"&Drive", "D&irectory", "&File", "File &Mask"};
  for (std::size_t i = 0; i < 4; ++i)
    k.mnuChange[i] = &f.AddMenu("mnuChange", static_cast<int>(i), changes[i], k.mnuTop[2]);
  const char* utils[3] = {"&View file", "&DOS shell", "&CSV file format"};
  for (std::size_t i = 0; i < 3; ++i) k.mnuUtil[i] = &f.AddMenu("mnuUtil", static_cast<int>(i), utils[i], k.mnuTop[3]);
}

// Binds each control of an array to click with its index.
template <class Item, std::size_t N>
void AttachArray(KestrumForm& k, const std::array<Item*, N>& items, void (*click)(KestrumForm&, std::int16_t)) {
  // Every slot is dereferenced, so an array with null gaps, such as Label1, cannot be bound this
  // way.
  for (std::size_t i = 0; i < N; ++i) {
    const auto index = static_cast<std::int16_t>(i);
    items[i]->OnClick = Handler(k, [click, index](KestrumForm& form) { click(form, index); });
  }
}

// Text1, Text2 and Text4 get no handler here: their texts are read when a command needs them.
void AttachHandlers(KestrumForm& k) {
  k.Form.OnLoad = Handler(k, Kestrum_Load);
  // Every failure raised while a command runs, in the routines it calls
  // too, ends it silently.
  AttachArray(k, k.Command1, Command1_Click);
  k.Drive1->OnChange = Handler(k, Drive1_Change);
  k.Dir1->OnChange = Handler(k, Dir1_Change);
  k.Text3->OnChange = Handler(k, Text3_Change);
  k.Text3->OnKeyPress = Handler(k, Text3_KeyPress);
  k.File1->OnClick = Handler(k, File1_Click);
  k.File1->OnDblClick = Handler(k, File1_DblClick);
  k.File1->OnKeyDown = Handler(k, File1_KeyDown);
  k.List1->OnDblClick = Handler(k, List1_DblClick);
  k.List1->OnKeyDown = Handler(k, List1_KeyDown);
  AttachArray(k, k.mnuTop, mnuTop_Click);
  AttachArray(k, k.mnuFile, mnuFile_Click);
  AttachArray(k, k.mnuEdit, mnuEdit_Click);
  AttachArray(k, k.mnuChange, mnuChange_Click);
  AttachArray(k, k.mnuUtil, mnuUtil_Click);
}

void MakeBill(KestrumForm& k) {
  MakeBillChecks(k);
  if (BillRunFlag == 1) {
    // Used up before the dialog opens, so one passed check starts one run.
    BillRunFlag = 0;
    ShowMakeBillDialog(InputDxfPath, OutputCsvPath);
  }
  // A bill just written is listed if it matches the mask; the selection is
  // kept, except that of the first file.
  const int remembered = k.File1->ListIndex();
  k.File1->Refresh();
  k.File1->SetListIndex(-1);  // a refreshed list starts without a selection
  k.File1->SetFocus();
  // The position is kept, not the name. With 4 remembered, a list of 5 files selects its last one,
  // while a list of 4 stays without a selection.
  if (k.File1->ListCount() > remembered && remembered > 0) k.File1->SetListIndex(remembered);
}

void AskExit(KestrumForm& k) {
  // Units and mask are taken from the controls before the question, because ExitProgram unloads
  // the form before it saves. After a Cancel they stay in UserSettings, and this function writes
  // nothing to disk.
  UnitsFromList(k);
  UserSettings.FileMask = k.Text3->Text();
  if (tk::MsgBox("Confirm exit to operating system", tk::vbOKCancel, "Quit") == tk::vbOK) ExitProgram(k);
}

}  // namespace

void DesignKestrum(KestrumForm& k) {
  tk::Form& f = k.Form;
  // The place is provisional, as Kestrum_Load moves the form to (1, 1).
  f.Move(3, 2, 76, 22);
  f.Border = tk::BorderStyle::FixedSingle;
  f.ControlBox = false;
  f.MinButton = false;
  f.MaxButton = false;
  f.BackColor = 7;
  f.ForeColor = 0;
  DesignControls(k);
  DesignMenus(k);
  // Comes last: it dereferences the control and menu pointers set above, and the starting texts
  // are already in place before any change handler is bound.
  AttachHandlers(k);
}

void Kestrum_Load(KestrumForm& k) {
  std::string version = NumberText(SettingsVersion);
  // NumberText begins with a sign place, so a version of 2.5 would arrive as " 2.5"; the blank is
  // cut to avoid a double one in the caption.
  version.erase(0, version.find_first_not_of(' '));
  k.Form.Caption = "Kestrum v" + version;
  k.Form.Move(1, 1);
  // Must precede the lines below: it resets and refills UserSettings, so a text length set earlier
  // would be lost and the controls would show old values.
  LoadSettings();
  // Every run starts with the text length of the bills that Pravo reads.
  UserSettings.TextLength = 30;
  UnitsToList(k);
  k.Text3->SetText(UserSettings.FileMask);
}

void Command1_Click(KestrumForm& k, std::int16_t Index) {
  switch (Index) {
    case 0: MakeBill(k); break;
    case 1: {
      std::string name = k.Text4->Text();
      ViewFile(name);
      break;
    }
    case 2: ShowHelpWindow(k.frmHelpMain); break;
    // Nothing may follow this call, since the program may have been ended inside it.
    case 3: AskExit(k); break;
    default: break;
  }
}

void MakeBillChecks(const KestrumForm& k) {
  // Cleared first and set only on the last line, so each early return below means that no run may
  // start.
  BillRunFlag = 0;
  // Files are closed by the routines that open them; none is open here.
  InputDxfPath = k.Text1->Text();
  OutputCsvPath = k.Text2->Text();
  // The upper-cased copies make "job.csv" and "JOB.CSV" count as the same name, even where the
  // file system tells them apart.
  InputDxfName = UpperCased(InputDxfPath);
  OutputCsvName = UpperCased(OutputCsvPath);

  // Returns nothing, so "return refuse(...)" shows the box and leaves the checks in one statement.
  auto refuse = [](const std::string& text, const char* title) { tk::MsgBox(text, tk::vbOKOnly, title); };
  if (InputDxfName.empty()) return refuse("No DXF file selected !", "No File");
  if (OutputCsvName.empty()) return refuse("No CSV file selected !", "No File");
  // Also two spellings of one existing file: a link, or a relative and an
  // absolute name.
  if (InputDxfName == OutputCsvName || NamesSameFile(InputDxfPath, OutputCsvPath))
    return refuse(std::string("Error ! input DXF file and output CSV file have the") + LineBreak +
                      "same file name, use a different CSV file name",
                  "File Error");
  // Tested before the output file, so nobody is asked about overwriting for a run whose input is
  // missing.
  if (FileExists(InputDxfPath) == 0)
    return refuse(
        "Error ! unable to access input file" + DoubleBreak + " " + InputDxfPath + DoubleBreak + "file may not exist",
        "No File");
  // A result of 0 means a new file and goes straight on, 1 asks first, and anything else is
  // refused. Any answer but Yes leaves the flag at 0.
  switch (FileExists(OutputCsvPath)) {
    case 0: break;
    case 1:
      if (tk::MsgBox("The output CSV file :" + DoubleBreak + " " + OutputCsvPath + DoubleBreak +
                         "already exists - overwrite it ?",
                     tk::vbYesNo, "File Exists") != tk::vbYes)
        return;
      break;
    default: return refuse("Error ! unable to access output file" + DoubleBreak + " " + OutputCsvPath, "File Error");
  }
  // Collected only after every check has passed, so a refused run leaves UnitsTable as it was.
  UnitsFromList(k);
  BillRunFlag = 1;
}

// Lines are appended without clearing the list. A second call would leave 40 lines, of which
// UnitsFromList reads the first 20.
void UnitsToList(KestrumForm& k) {
  tk::ListBox& list = *k.List1;
  for (int slot = 1; slot <= UnitSlots; ++slot) list.AddItem(UserSettings.UnitsTable[static_cast<std::size_t>(slot)]);
}

void UnitsFromList(const KestrumForm& k) {
  const tk::ListBox& list = *k.List1;
  for (int slot = 1; slot <= UnitSlots; ++slot) {
    UserSettings.UnitsTable[static_cast<std::size_t>(slot)] = UnitFromListLine(list.List(slot - 1));
  }
}

// The caller must have copied the controls' values into UserSettings beforehand, as AskExit does;
// nothing is read from the form here.
void ExitProgram(KestrumForm& k) {
  k.Form.Unload();
  // Saved while the screen is still the toolkit's, so that a failed save's
  // box can be seen and answered.
  SaveSettings();
  tk::HideAllForms();
  ClearTextScreen();
  // The 0 is passed even after a failed save, which SaveSettings reports only by its box.
  tk::EndApplication(0);
}

void mnuTop_Click(KestrumForm& k, std::int16_t Index) {
  // Entries 0 to 3 open their menus; Help has none and acts at once.
  if (Index == 4) Command1_Click(k, 2);
}

// Menu indices are not button indices: entry 2 here is button 3. Print has no button and takes its
// file name straight from Text4.
void mnuFile_Click(KestrumForm& k, std::int16_t Index) {
  switch (Index) {
    case 0: Command1_Click(k, 0); break;
    case 1: PrintSelectedFile(k.Text4->Text(), k.Form); break;
    case 2: Command1_Click(k, 3); break;
    default: break;
  }
}

void mnuEdit_Click(KestrumForm& k, std::int16_t Index) {
  switch (Index) {
    case 0: k.Text1->SetFocus(); break;
    case 1: k.Text2->SetFocus(); break;
    case 2: k.Text4->SetFocus(); break;
    case 3: EditAllUnits(k); break;
    case 4: EnterTextLength(); break;
    default: break;
  }
}

// Each entry only moves the focus; the change itself is left to the control and its own events.
void mnuChange_Click(KestrumForm& k, std::int16_t Index) {
  switch (Index) {
    case 0: k.Drive1->SetFocus(); break;
    case 1: k.Dir1->SetFocus(); break;
    case 2: k.File1->SetFocus(); break;
    case 3: k.Text3->SetFocus(); break;
    default: break;
  }
}

// Entry 0 is button 1, so the menu views the same Text4 file as the button does.
void mnuUtil_Click(KestrumForm& k, std::int16_t Index) {
  switch (Index) {
    case 0: Command1_Click(k, 1); break;
    case 1: ShellEscape(k); break;
    case 2: ShowCsvLayout(k); break;
    default: break;
  }
}
