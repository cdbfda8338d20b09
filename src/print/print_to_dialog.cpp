/*
 * Builds the modal print dialog, fills it from the kept settings and turns the answer into an open
 * print channel. Loading resets the shared print state, OK picks a destination and opens it, and
 * unloading stores the options for the next showing. The outcome reaches the caller through
 * PrintChannel and the other print globals, not through a return value. A refused file name or a
 * cancelled open leaves the form up for another choice.
 */
#include "print/print_to_dialog.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/form_pattern.h"
#include "core/globals.h"
#include "core/leading_number.h"
#include "core/number_text.h"
#include "core/trimmed.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/printer_helpers.h"
#include "toolkit/forms.h"

namespace {

// One showing of `PrintTo` (see core/form_pattern.h).
struct PrintToForm {
  // The control pointers below are null until DesignPrintTo has run.
  tk::Form Form{"PrintTo"};
  tk::CommandButton* Command1 = nullptr;  // OK
  tk::CommandButton* Command2 = nullptr;  // Cancel
  tk::Frame* Frame1 = nullptr;
  tk::OptionButton* Option1 = nullptr;  // LPT1
  tk::OptionButton* Option2 = nullptr;  // LPT2
  tk::OptionButton* Option3 = nullptr;  // LPT3
  tk::OptionButton* Option4 = nullptr;  // File
  tk::TextBox* Text1 = nullptr;         // the output file name
  tk::Frame* Frame2 = nullptr;
  tk::TextBox* Text2 = nullptr;  // lines per page
  // Indexed like PrinterCodes: box i stands for code i.
  std::array<tk::CheckBox*, PrinterCodeCount> Check1{};
  std::string PrintedFile;  // the job's input, never its output
};

constexpr float FewestLinesPerPage = 10;
constexpr float MostLinesPerPage = 199;

tk::CommandButton& AddButton(PrintToForm& p, const char* name, const char* caption, int top, int tabIndex) {
  auto& button = p.Form.Add<tk::CommandButton>(name);
  button.Caption = caption;
  button.Move(33, top, 14, 3);
  button.TabIndex = tabIndex;
  return button;
}

// p.Frame1 must be set before this is called, since it is passed as the button's parent.
tk::OptionButton& AddOption(PrintToForm& p, const char* name, const char* caption, int top, int tabIndex) {
  auto& option = p.Form.Add<tk::OptionButton>(name, -1, p.Frame1);
  option.Caption = caption;
  option.Move(1, top, 9, 1);
  option.TabIndex = tabIndex;
  // The group is still one tab stop: Tab reaches the selected button and
  // the arrow keys move the choice.
  option.TabStop = false;
  return option;
}

tk::TextBox& AddTextBox(PrintToForm& p, const char* name, const char* text, tk::Frame* frame, int left, int top,
                        int width, int tabIndex) {
  auto& box = p.Form.Add<tk::TextBox>(name, -1, frame);
  box.SetText(text);
  box.Move(left, top, width, 1);
  box.BackColor = 0;
  box.ForeColor = 15;
  box.TabIndex = tabIndex;
  return box;
}

// p.Frame2 must be set before this is called, as it becomes the label's parent.
void AddLabel(PrintToForm& p, const char* name, const char* caption, int top, int width, int tabIndex) {
  auto& label = p.Form.Add<tk::Label>(name, -1, p.Frame2);
  label.Caption = caption;
  label.Move(1, top, width, 1);
  label.TabIndex = tabIndex;
  label.TabStop = false;
}

void AttachHandlers(PrintToForm& p);

// The order matters: each frame is created before the controls placed in it, and the handlers are
// attached last, when the pointers they use are set.
void DesignPrintTo(PrintToForm& p) {
  tk::Form& f = p.Form;
  f.Caption = "Printer";
  f.Move(16, 4, 50, 16);
  f.Border = tk::BorderStyle::FixedSingle;
  f.ControlBox = false;
  f.MinButton = false;
  f.MaxButton = false;
  f.BackColor = 7;
  f.ForeColor = 0;

  p.Command1 = &AddButton(p, "Command1", "OK", 0, 0);
  p.Command2 = &AddButton(p, "Command2", "Cancel", 3, 1);
  p.Frame1 = &f.Add<tk::Frame>("Frame1");
  p.Frame1->Caption = "Print To";
  p.Frame1->Move(1, 0, 31, 6);
  p.Frame1->TabIndex = 2;
  p.Option1 = &AddOption(p, "Option1", "LPT1", 0, 3);
  p.Option2 = &AddOption(p, "Option2", "LPT2", 1, 4);
  p.Option3 = &AddOption(p, "Option3", "LPT3", 2, 5);
  p.Option4 = &AddOption(p, "Option4", "File", 3, 6);
  p.Option4->TabStop = true;
  // This is only the designed state: PrintTo_Load selects Option1 when the form loads.
  p.Option4->SetValue(true);
  p.Text1 = &AddTextBox(p, "Text1", "OUT.DOC", p.Frame1, 10, 3, 15, 7);

  p.Frame2 = &f.Add<tk::Frame>("Frame2");
  p.Frame2->Caption = "Epson Printer Options";
  p.Frame2->Move(1, 6, 46, 8);
  p.Frame2->TabIndex = 8;
  AddLabel(p, "Label1", "Lines to print each page", 0, 25, 15);
  // The "0" is replaced on load by the stored lines per page.
  p.Text2 = &AddTextBox(p, "Text2", "0", p.Frame2, 29, 0, 8, 9);
  AddLabel(p, "Label2", "10 Min  99 Max  0=continuous feed", 1, 36, 16);
  for (std::size_t i = 0; i < PrinterCodeCount; ++i) {
    auto& check = f.Add<tk::CheckBox>("Check1", static_cast<int>(i), p.Frame2);
    check.Caption = PrinterCodes[i].caption;
    // The first three boxes make the left column and the others the right one: index 2 lands at
    // left 1, top 5, and index 3 at left 25, top 3.
    const bool left = i < 3;
    check.Move(left ? 1 : 25, 3 + static_cast<int>(left ? i : i - 3), left ? 19 : 16, 1);
    check.TabIndex = 10 + static_cast<int>(i);
    p.Check1[i] = &check;
  }
  AttachHandlers(p);
}

// Clears what an earlier job left in the globals, so that the page count starts afresh and no old
// destination is taken for a new one. The options come from PrintToSettings.
void PrintTo_Load(PrintToForm& p) {
  PrintDestination.clear();
  PrintChannel = 0;
  PrintDestinationKind = 0;
  PrintLineCount = 0;
  p.Option1->SetValue(true);
  const PrintToSettingsRecord& s = PrintToSettings;
  p.Text2->SetText(NumberText(s.LinesPerPage));
  for (std::size_t i = 0; i < PrinterCodeCount; ++i)
    if (PrinterCodes[i].saved != nullptr) p.Check1[i]->SetValue(s.*PrinterCodes[i].saved);
}

// Runs after OK and Cancel alike, as both unload the form. The member pointers in PrinterCodes
// choose the settings field, so a code that names a field is loaded and stored without a change
// here.
void PrintTo_Unload(PrintToForm& p, int& /*cancel*/) {
  PrintToSettingsRecord& s = PrintToSettings;
  // Only the first four characters count: "12345" is read as 1234, which is above the limit and so
  // stored as 0.
  const float lines = LeadingNumber(std::string_view(p.Text2->Text()).substr(0, 4));
  // A number outside the limits becomes 0, continuous feed: 5 is stored as 0, 60 as 60.
  s.LinesPerPage = lines < FewestLinesPerPage || lines > MostLinesPerPage ? 0 : lines;
  for (std::size_t i = 0; i < PrinterCodeCount; ++i)
    if (PrinterCodes[i].saved != nullptr) s.*PrinterCodes[i].saved = p.Check1[i]->Value() == 1 ? 1 : 0;
}

void Command2_Click(PrintToForm& p) {
  // Zero is how the caller learns that there is nothing to print.
  PrintChannel = 0;
  p.Form.Unload();
}

// Has the form of a guarded step, 0 or an error number with the error set, so that Retry can call
// it again. errno is read before another call can change it.
std::int16_t RemoveOutputFile(const std::string& name) {
  if (std::remove(name.c_str()) == 0) return 0;
  const std::int16_t number = ErrorNumberFromErrno(errno, name);
  SetError(number);
  return number;
}

// OK with File chosen and a name typed: true when the file is open as the
// channel; false leaves the dialog open.
bool OpenOutputFile(const PrintToForm& p) {
  // Finds LPT in either case and anywhere in the text, a folder's name included: "out/lpt1.txt" is
  // refused.
  if (UpperCased(p.Text1->Text()).find("LPT") != std::string::npos) {
    tk::MsgBox(std::string("LPT must not be used in a file name") + LineBreak + "Please select a different name",
               tk::vbOKOnly, "Bad File Name");
    return false;
  }
  PrintDestination = std::string(Trimmed(p.Text1->Text()));
  if (!p.PrintedFile.empty() && NamesSameFile(PrintDestination, p.PrintedFile)) {
    tk::MsgBox(std::string("The file being printed cannot be") + LineBreak + "its own output file", tk::vbOKOnly,
               "Bad File Name");
    return false;
  }
  // 1 asks what to do with the existing file, 2 goes back to the dialog, and other results go
  // straight on to the open.
  switch (FileExists(PrintDestination)) {
    case 1:
      // Yes removes the old file, because the channel writes at a file's end and would keep the
      // old contents. No leads to the second question, where Yes leaves the file in place to be
      // added to and No returns to the dialog.
      if (tk::MsgBox("File already Exists - overwrite it", tk::vbYesNo, "File Exists") == tk::vbYes) {
        if (!RunGuarded(ErrorDetailsBox, [] { return RemoveOutputFile(PrintDestination); })) return false;
      } else if (tk::MsgBox("Append new data to end of existing file", tk::vbYesNo, "Append to File") != tk::vbYes) {
        return false;
      }
      break;
    case 2: return false;
    default: break;
  }
  if (!RunGuarded(ErrorDetailsBox, [] { return OpenPrintChannel(false); })) {
    ClosePrintChannel();
    return false;
  }
  PrintDestinationKind = PrintFileKind;
  return true;
}

// OK for a printer port: false leaves the dialog open.
bool OpenPrinterPort(const PrintToForm& p) {
  PrintDestinationKind = PrinterPortKind;
  PrinterCodeChoice chosen{};
  for (std::size_t i = 0; i < PrinterCodeCount; ++i) chosen[i] = p.Check1[i]->Value() == 1;
  // Leaves PrintChannel nonzero even when no code was chosen, so a zero afterwards can only mean a
  // cancelled code.
  SendPrinterOptions(chosen);
  // A cancelled code leaves nothing to print: the dialog closes.
  if (PrintChannel == 0) return true;
  // The codes were sent through opens and closes of their own, so the channel is opened here once
  // more for the lines.
  if (RunGuarded(PrinterErrorBox, [] { return OpenPrintChannel(true); })) return true;
  // PrintChannel may still hold the number set by SendPrinterOptions; closing puts it back to 0.
  ClosePrintChannel();
  return false;
}

void Command1_Click(PrintToForm& p) {
  PrintDestination = "LPT1";
  if (p.Option2->Value()) PrintDestination = "LPT2";
  if (p.Option3->Value()) PrintDestination = "LPT3";
  // File with an empty name box counts as a printer port, and since neither Option2 nor Option3 is
  // selected then, the destination stays LPT1.
  const bool toFile = p.Option4->Value() && !p.Text1->Text().empty();
  // True means that the dialog is finished, not that the channel is open: a cancelled printer code
  // closes the form too.
  if (toFile ? OpenOutputFile(p) : OpenPrinterPort(p)) p.Form.Unload();
}

void AttachHandlers(PrintToForm& p) {
  p.Form.OnLoad = Handler(p, PrintTo_Load);
  p.Form.OnUnload = Handler(p, PrintTo_Unload);
  p.Command1->OnClick = Handler(p, Command1_Click);
  p.Command2->OnClick = Handler(p, Command2_Click);
}

}  // namespace

void ShowPrintTo(const std::string& printedFile, const std::string& jobTitle) {
  PrintToForm p;
  p.PrintedFile = printedFile;
  // Without a title, a printed file "docs/bill.txt" gives the job title "bill.txt".
  PrintJobTitle = !jobTitle.empty() ? jobTitle : std::filesystem::path(printedFile).filename().string();
  if (PrintJobTitle.empty()) PrintJobTitle = "Kestrum";
  DesignPrintTo(p);
  // Modal: it returns after the unload, so p lives as long as the handlers need it.
  p.Form.Show(true);
}
