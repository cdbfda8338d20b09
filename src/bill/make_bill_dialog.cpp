#include "bill/make_bill_dialog.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "bill/bill_run.h"
#include "bill/bill_writer.h"
#include "bill/make_bill_options.h"
#include "core/form_pattern.h"
#include "core/number_text.h"
#include "core/user_settings.h"
#include "print/view_file.h"
#include "toolkit/backend.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"

namespace {

class CoptionsReporter;

// One showing of the Make Bill dialog, the form `Coptions` (see
// core/form_pattern.h).
struct MakeBillDialogControls {
  tk::Form Form{"Coptions"};
  // The drawing and the bill, as typed in the main window: shown and opened
  // so.
  std::string InputPath;
  std::string OutputPath;
  std::array<tk::Label*, 10> Label1{};
  tk::CheckBox* Check1 = nullptr;
  tk::CheckBox* Check2 = nullptr;
  tk::CheckBox* Check3 = nullptr;
  tk::CheckBox* Check4 = nullptr;
  std::array<tk::OptionButton*, 2> Option1{};
  tk::Label* Label2 = nullptr;
  tk::Label* Label3 = nullptr;
  tk::Label* Label4 = nullptr;
  tk::Label* Label5 = nullptr;
  tk::PictureBox* Picture1 = nullptr;
  std::array<tk::CommandButton*, 2> Command1{};
  tk::Menu* mnuTop = nullptr;
  std::array<tk::Menu*, 2> mnuFile{};
  TextualFieldFlags TextualField{};
  BillRunState Run;
  // What the running run shows, while it runs.
  CoptionsReporter* ActiveRun = nullptr;
  // Set when the bill has been viewed: the form unloads once the run is over.
  bool UnloadAfterRun = false;
};

tk::Label& AddLabel1(MakeBillDialogControls& c, int index, const char* caption, int top, int left, int height,
                     int width) {
  auto& label = c.Form.Add<tk::Label>("Label1", index);
  label.Caption = caption;
  label.Move(left, top, width, height);
  label.ForeColor = 14;
  label.BackColor = 6;
  c.Label1[static_cast<std::size_t>(index)] = &label;
  return label;
}

// The display labels: light grey on black.
tk::Label& AddValueLabel(MakeBillDialogControls& c, const char* name, int top, int left, int width) {
  auto& label = c.Form.Add<tk::Label>(name);
  label.Move(left, top, width, 1);
  label.ForeColor = 7;
  label.BackColor = 0;
  return label;
}

tk::CheckBox& AddCheck(MakeBillDialogControls& c, const char* name, int top, int tabIndex) {
  auto& check = c.Form.Add<tk::CheckBox>(name);
  check.Move(32, top, 4, 1);
  check.TabIndex = tabIndex;
  return check;
}

// A name as a display label shows it: its ampersands are characters, not
// access keys, and a name longer than the label shows its end (the file's
// own name) behind a cut mark, as the main window's name boxes do.
std::string NameCaption(std::string_view name, int width) {
  std::string caption;
  for (const char ch : tk::EndShown(name, width, tk::CurrentBackend().ShowsUnicode())) {
    if (ch == '&') caption += '&';
    caption += ch;
  }
  return caption;
}

void AttachHandlers(MakeBillDialogControls& c);

void DesignCoptions(MakeBillDialogControls& c) {
  tk::Form& f = c.Form;
  f.Caption = "Make Bill";
  f.Move(4, 2, 74, 22);
  f.BackColor = 6;
  f.Border = tk::BorderStyle::Sizable;
  f.ControlBox = true;
  f.MinButton = true;
  f.MaxButton = true;

  AddLabel1(c, 1, "Remove Values and Units from text after used", 1, 1, 2, 29);
  c.Check2 = &AddCheck(c, "Check2", 1, 3);
  AddLabel1(c, 7, "Use Pravo CSV file format", 3, 1, 1, 30);
  c.Check4 = &AddCheck(c, "Check4", 3, 4);
  AddLabel1(c, 0, "File Type  -  CSV", 5, 1, 1, 18);
  for (int i = 0; i < 2; ++i) {
    auto& option = f.Add<tk::OptionButton>("Option1", i);
    option.Move(i == 0 ? 19 : 32, 5, 3, 1);
    option.TabIndex = 5 + i;
    c.Option1[static_cast<std::size_t>(i)] = &option;
  }
  c.Option1[1]->SetValue(true);
  AddLabel1(c, 8, "ASCii", 5, 26, 1, 6);
  AddLabel1(c, 9, "Display Bill being created", 7, 1, 1, 30);
  c.Check1 = &AddCheck(c, "Check1", 7, 7);
  AddLabel1(c, 2, "View Bill after completed", 9, 1, 1, 29);
  c.Check3 = &AddCheck(c, "Check3", 9, 8);
  AddLabel1(c, 3, "Selected DXF File", 11, 1, 1, 18);
  c.Label4 = &AddValueLabel(c, "Label4", 12, 1, 34);
  AddLabel1(c, 4, "Output CSV File", 13, 1, 1, 18);
  c.Label5 = &AddValueLabel(c, "Label5", 14, 1, 34);
  AddLabel1(c, 5, "Current Line :", 1, 38, 1, 15);
  c.Label2 = &AddValueLabel(c, "Label2", 1, 53, 18);
  AddLabel1(c, 6, "Total Items  :", 2, 38, 1, 15);
  c.Label3 = &AddValueLabel(c, "Label3", 2, 53, 18);

  c.Picture1 = &f.Add<tk::PictureBox>("Picture1");
  c.Picture1->Move(38, 3, 33, 16);
  c.Picture1->Border = tk::BorderStyle::FixedSingle;
  c.Picture1->ForeColor = 7;
  c.Picture1->BackColor = 0;
  c.Picture1->TabStop = true;
  c.Picture1->TabIndex = 2;

  const char* buttonCaptions[2] = {"Make &Bill", "E&xit"};
  for (int i = 0; i < 2; ++i) {
    auto& button = f.Add<tk::CommandButton>("Command1", i);
    button.Move(i == 0 ? 1 : 19, 16, i == 0 ? 17 : 16, 3);
    button.Caption = buttonCaptions[i];
    button.TabIndex = i;
    c.Command1[static_cast<std::size_t>(i)] = &button;
  }
  // Labels come after every control that takes the focus.
  int labelTab = 9;
  for (const auto& control : f.Controls()) {
    if (!control->TakesFocus()) {
      control->TabIndex = labelTab++;
      control->TabStop = false;
    }
  }

  c.mnuTop = &f.AddMenu("mnuTop", -1, "&File");
  c.mnuFile[0] = &f.AddMenu("mnuFile", 0, "Make &Bill", c.mnuTop);
  c.mnuFile[1] = &f.AddMenu("mnuFile", 1, "E&xit", c.mnuTop);
  AttachHandlers(c);
}

void LoadCoptions(MakeBillDialogControls& c) {
  c.Form.Move(1, 1);
  c.Label2->Caption.clear();
  c.Label3->Caption.clear();
  // Shown as typed: the upper-cased names are for comparisons only.
  c.Label4->Caption = NameCaption(c.InputPath, c.Label4->Width);
  c.Label5->Caption = NameCaption(c.OutputPath, c.Label5->Width);
  const MakeBillOptions shown = MakeBillOptionsShown(UserSettings);
  c.Check1->SetValue(shown.DisplayBill);
  c.Check2->SetValue(shown.RemoveValuesAndUnits);
  c.Check3->SetValue(shown.ViewBillAfter);
  c.Check4->SetValue(shown.UsePravoFormat);
  if (!shown.Ascii) c.Option1[0]->SetValue(true);
  c.TextualField = SetTextualField(UserSettings);
}

void StoreDialogOptions(const MakeBillDialogControls& c) {
  const auto ticked = [](const tk::CheckBox* box) { return static_cast<std::int16_t>(box->Value()); };
  StoreMakeBillOptions({ticked(c.Check1), ticked(c.Check2), ticked(c.Check3), ticked(c.Check4), c.Option1[1]->Value()},
                       UserSettings);
}

// While a run is going it still looks at the events: nothing that starts a
// run, unloads the form or changes the options the run has taken may be used
// then, so those controls are disabled for the run.
void EnableRunControls(MakeBillDialogControls& c, bool enabled) {
  const std::array<tk::Control*, 8> controls{c.Command1[0], c.Command1[1], c.Check1,     c.Check2,
                                             c.Check3,      c.Check4,      c.Option1[0], c.Option1[1]};
  for (tk::Control* control : controls) control->Enabled = enabled;
  c.mnuTop->Enabled = enabled;
  for (tk::Menu* item : c.mnuFile) item->Enabled = enabled;
}

void UnloadCoptions(MakeBillDialogControls& c, int& cancel) {
  if (c.Run.Running) {
    // Closing the window under a run stops the run instead.
    cancel = 1;
    c.Run.StopRequested = 1;
    return;
  }
  StoreDialogOptions(c);
}

void MakeBill(MakeBillDialogControls& c);
void PaintCoptions(MakeBillDialogControls& c);

void AttachHandlers(MakeBillDialogControls& c) {
  const auto makeBill = [](MakeBillDialogControls& f) { MakeBill(f); };
  const auto unload = [](MakeBillDialogControls& f) { f.Form.Unload(); };
  const auto stop = [](MakeBillDialogControls& f, auto&&...) { f.Run.StopRequested = 1; };
  c.Form.OnLoad = Handler(c, LoadCoptions);
  c.Form.OnUnload = Handler(c, UnloadCoptions);
  c.Form.OnPaint = Handler(c, PaintCoptions);
  c.Command1[0]->OnClick = Handler(c, makeBill);
  c.mnuFile[0]->OnClick = Handler(c, makeBill);
  c.Command1[1]->OnClick = Handler(c, unload);
  c.mnuFile[1]->OnClick = Handler(c, unload);
  c.Picture1->OnClick = Handler(c, stop);
  c.Picture1->OnKeyPress = Handler(c, stop);
}

tk::MsgBoxButtons ButtonsOf(RunButtons buttons) {
  switch (buttons) {
    case RunButtons::OK: return tk::vbOKOnly;
    case RunButtons::YesNo: return tk::vbYesNo;
    case RunButtons::YesNoCancel: return tk::vbYesNoCancel;
  }
  return tk::vbOKOnly;
}

RunAnswer AnswerOf(int result) {
  switch (result) {
    case tk::vbYes: return RunAnswer::Yes;
    case tk::vbNo: return RunAnswer::No;
    case tk::vbCancel: return RunAnswer::Cancel;
    default: return RunAnswer::OK;
  }
}

// What the run shows in the dialog: the counts in Label2 and Label3 and the
// lines of the progress box (when DisplayBill is 1), its boxes as message
// boxes, and the events of the forms, among them the stop request, looked
// at before every line.
class CoptionsReporter final : public BillRunReporter {
 public:
  explicit CoptionsReporter(MakeBillDialogControls& c) : c_(c), displayBill_(UserSettings.DisplayBill == 1) {}

  // Label2 gets the count of the last line read, and Label3 that of the
  // items, whenever the screen is drawn and before every box, and at no
  // other time: the counts change on every line and item, the screen some
  // thirty times a second.
  void ShowCounts() {
    if (!displayBill_) return;
    if (LiveLinesProcessed != nullptr) lines_ = *LiveLinesProcessed;
    // Nothing before the first line has been counted.
    if (lines_ > 0 && lines_ != shown_) {
      c_.Label2->Caption = CountText(lines_);
      shown_ = lines_;
    }
    if (items_ != itemsShown_) {
      c_.Label3->Caption = CountText(items_);
      itemsShown_ = items_;
    }
  }

  void ReadingStarted() override {
    lines_ = shown_ = items_ = itemsShown_ = 0;
    c_.Label2->Caption.clear();
    c_.Label3->Caption.clear();
    c_.Picture1->Cls();
    c_.Picture1->Print("Searching - Please Wait");
  }
  void LinesRead(const BillRunProgress& progress) override { lines_ = progress.LinesProcessed; }
  void RecordFound(const FoundRecord& record) override {
    if (record.FirstOfItem) {
      if (displayBill_) {
        items_ = record.Counters.ValidTextItems;
        // The height counts the border rows, so this is the row below the last.
        if (c_.Picture1->CurrentY >= c_.Picture1->Height - 2) c_.Picture1->Cls();
      }
      // A key press in the progress box is a stop request.
      if (!c_.Picture1->HasFocus()) c_.Picture1->SetFocus();
    }
    if (displayBill_) c_.Picture1->Print(record.Description);
  }
  RunAnswer ShowBox(const RunBox& box) override {
    // The program is ending (a hang-up, SIGTERM): no box can be answered,
    // so the run takes the way out, as after No or Cancel.
    if (tk::ApplicationEnding())
      return box.Buttons == RunButtons::YesNoCancel ? RunAnswer::Cancel
             : box.Buttons == RunButtons::YesNo     ? RunAnswer::No
                                                    : RunAnswer::OK;
    ShowCounts();
    return AnswerOf(tk::MsgBox(box.Text, ButtonsOf(box.Buttons), box.Title));
  }
  // The items are counted by the run; the dialog shows the counts only.
  void WarnItem(const ItemWarning& /*warning*/) override {}
  void ShowWarnings(const RunWarnings& warnings) override {
    ShowCounts();
    if (warnings.CutTextItems != 0) tk::MsgBox(RunWarningsText(warnings), tk::vbOKOnly, RunWarningsTitle);
    if (warnings.AnyDoubtful()) tk::MsgBox(CheckBillText(warnings), tk::vbOKOnly, CheckBillTitle);
  }
  bool StopRequested() override {
    tk::DoEvents();
    if (tk::ApplicationEnding()) c_.Run.StopRequested = 1;
    return c_.Run.StopRequested == 1;
  }
  std::int32_t TakeIdleStopChecks() override { return tk::TakeIdleDoEvents(); }
  void RunEnded(bool viewBill) override {
    EnableRunControls(c_, true);
    c_.Command1[1]->SetFocus();
    if (!viewBill || tk::ApplicationEnding()) return;
    std::string name = c_.OutputPath;
    ViewFile(name);
    c_.UnloadAfterRun = true;
  }

 private:
  MakeBillDialogControls& c_;
  const bool displayBill_;
  std::int32_t lines_ = 0;       // the count to show
  std::int32_t shown_ = 0;       // the count Label2 shows
  std::int32_t items_ = 0;       // the item count to show
  std::int32_t itemsShown_ = 0;  // the count Label3 shows (none before the first item)
};

void PaintCoptions(MakeBillDialogControls& c) {
  if (c.ActiveRun != nullptr) c.ActiveRun->ShowCounts();
}

void MakeBill(MakeBillDialogControls& c) {
  if (c.Run.Running) return;
  StoreDialogOptions(c);
  BillRunRequest request;
  request.InputPath = c.InputPath;
  request.OutputPath = c.OutputPath;
  request.Settings = &UserSettings;
  request.TextualField = c.TextualField;
  request.TextLine.How = TextLineRule::Kind::Ask;

  CoptionsReporter reporter(c);
  tk::Control* focused = c.Form.ActiveControl();
  EnableRunControls(c, false);
  c.ActiveRun = &reporter;
  // A run that fails leaves the controls enabled too, and so the dialog
  // usable once the handler's trap has dropped the failure.
  struct EnableAgain {
    MakeBillDialogControls& c;
    ~EnableAgain() {
      EnableRunControls(c, true);
      c.ActiveRun = nullptr;
    }
  } enableAgain{c};
  // A key press in the progress box is a stop request in every stage.
  c.Picture1->SetFocus();
  const BillRunResult result = ::MakeBill(c.Run, request, reporter);
  reporter.ShowCounts();
  c.ActiveRun = nullptr;
  EnableRunControls(c, true);
  // A run that ended before its end phase leaves the focus where it was.
  if (result.End != BillRunEnd::Finished && result.End != BillRunEnd::LimitReached &&
      result.End != BillRunEnd::Stopped && focused != nullptr) {
    focused->SetFocus();
  }
  if (c.UnloadAfterRun) {
    c.UnloadAfterRun = false;
    c.Form.Unload();
  }
}

}  // namespace

void ShowMakeBillDialog(std::string inputPath, std::string outputPath) {
  MakeBillDialogControls c;
  c.InputPath = std::move(inputPath);
  c.OutputPath = std::move(outputPath);
  DesignCoptions(c);
  c.Form.Show(true);
}
