/*
 * Implements message and input boxes as ordinary modal forms built on the stack. Each request
 * first asks the observer, if one is set, for a scripted answer, and only without one does it
 * build a form, show it and wait. The button handlers store the answer in a local of the waiting
 * function and hide the form, which ends the wait. Either way the observer receives a record of
 * the box and its answer. DoEvents and its relatives are passed on to the Application.
 */
#include <algorithm>

#include "toolkit/application.h"
#include "toolkit/box_layout.h"
#include "toolkit/box_observer.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"
#include "toolkit/layout.h"

namespace tk {
namespace {

// Not owned: whoever sets it must keep it alive until it is replaced.
BoxObserver* Observer = nullptr;

struct ButtonSpec {
  const char* caption;
  int result;
};

// The order counts: buttons appear from left to right in it, and RunMessageBox makes the first one
// the default. An unknown set gets a single OK.
std::vector<ButtonSpec> ButtonsOf(int set) {
  switch (set) {
    case vbOKCancel: return {{"&OK", vbOK}, {"&Cancel", vbCancel}};
    case vbYesNoCancel: return {{"&Yes", vbYes}, {"&No", vbNo}, {"&Cancel", vbCancel}};
    case vbYesNo: return {{"&Yes", vbYes}, {"&No", vbNo}};
    case vbRetryCancel: return {{"&Retry", vbRetry}, {"&Cancel", vbCancel}};
    default: return {{"&OK", vbOK}};
  }
}

// Counts screen cells rather than bytes, which differ for text beyond ASCII.
int DisplayWidth(std::string_view s) { return CellCount(DisplayText(s)); }

// The access mark takes no room: "&Cancel" needs 6 + 4 = 10 cells, and shorter captions are
// widened to 10 as well.
int ButtonWidth(std::string_view caption) {
  return std::max(10, static_cast<int>(ParseAccess(caption).text.size()) + 4);
}

// Width and Height must be set before this. A form larger than the screen starts at 0 instead of a
// negative position.
void Centre(Form& form) {
  form.Left = std::max(0, (ScreenWidth() - form.Width) / 2);
  form.Top = std::max(0, (ScreenHeight() - form.Height) / 2);
}

// Has to run before labels and buttons are added, since they copy the form's colours, and before
// ScaleWidth is used, since the border is set here.
Form& BoxForm(Form& form, std::string_view title) {
  form.Caption = std::string(title);
  form.Border = BorderStyle::FixedSingle;
  form.ControlBox = false;
  form.MinButton = false;
  form.MaxButton = false;
  form.BackColor = ScreenColor(15);
  form.ForeColor = 0;
  return form;
}

void AddTextLines(Form& form, const std::vector<std::string>& lines, int top, int width) {
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    auto& label = form.Add<Label>("Label1", i);
    label.Caption = lines[static_cast<std::size_t>(i)];
    // A message text is shown as it is: an ampersand is no access key.
    std::string escaped;
    for (char c : label.Caption) {
      escaped.push_back(c);
      if (c == '&') escaped.push_back('&');
    }
    label.Caption = escaped;
    label.Top = top + i;
    label.Left = 2;
    label.Width = width;
    label.Height = 1;
    label.BackColor = form.BackColor;
    label.ForeColor = form.ForeColor;
    // Numbers from 100 put the labels behind the input field (0) and the buttons (from 1) in tab
    // order.
    label.TabIndex = 100 + i;
  }
}

// Places buttons of the given widths side by side, centred, from Top top.
template <class Make>
void AddButtonRow(Form& form, const std::vector<std::string>& captions, int top, Make make) {
  constexpr int kGap = 2;
  std::vector<int> widths;
  int total = 0;
  for (const auto& c : captions) {
    widths.push_back(ButtonWidth(c));
    total += widths.back();
  }
  // Gaps lie only between buttons: two of width 10 take 22 cells, and in an interior of 30 the row
  // starts at column 4.
  total += kGap * (static_cast<int>(captions.size()) - 1);
  int left = std::max(0, (form.ScaleWidth() - total) / 2);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    auto& button = form.Add<CommandButton>("Command1", static_cast<int>(i));
    button.Caption = captions[i];
    button.Top = top;
    button.Left = left;
    button.Height = 3;
    button.Width = widths[i];
    button.BackColor = form.BackColor;
    button.ForeColor = form.ForeColor;
    button.TabIndex = static_cast<int>(i) + 1;
    // Called after the common properties are set, so the caller can add Default, Cancel and the
    // click handler, or override what was set.
    make(button, static_cast<int>(i));
    left += widths[i] + kGap;
  }
}

// Must come to the same sum as the total in AddButtonRow, or the form would not fit its row: three
// buttons of width 10 give 3 * 12 - 2 = 34.
int ButtonRowWidth(const std::vector<ButtonSpec>& specs) {
  int total = 0;
  for (const auto& s : specs) total += ButtonWidth(s.caption) + 2;
  return total - 2;
}

class FormsUi final : public UserInterface {
 public:
  int MessageBox(std::string_view text, int buttons, std::string_view title) override {
    BoxRecord record{BoxRecord::Kind::Message, std::string(text), std::string(title), buttons, {}, 0, {}, false};
    if (Observer != nullptr) {
      // A scripted answer returns without a form being made; an empty one falls through to the
      // real box.
      if (auto answer = Observer->ScriptedMessageAnswer()) {
        record.answer = *answer;
        record.scripted = true;
        Observer->BoxShown(record);
        return *answer;
      }
    }
    record.answer = RunMessageBox(text, buttons, title);
    if (Observer != nullptr) Observer->BoxShown(record);
    return record.answer;
  }

  std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) override {
    BoxRecord record{
        BoxRecord::Kind::Input, std::string(prompt), std::string(title), 0, std::string(defaultText), 0, {}, false};
    if (Observer != nullptr) {
      if (auto answer = Observer->ScriptedInputAnswer()) {
        record.answerText = *answer;
        record.scripted = true;
        Observer->BoxShown(record);
        return *answer;
      }
    }
    record.answerText = RunInputBox(prompt, title, defaultText);
    if (Observer != nullptr) Observer->BoxShown(record);
    return record.answerText;
  }

  void DoEvents() override { Application::Get().DoEvents(); }
  int TakeIdleDoEvents() override { return Application::Get().TakeIdleDoEvents(); }
  JobInput DoJobEvents() override { return Application::Get().DoJobEvents(); }

 private:
  static int RunMessageBox(std::string_view text, int set, std::string_view title) {
    const auto specs = ButtonsOf(set);
    // Border, blank, the text, blank, the three rows of the buttons, border.
    const BoxText shown = LayOutBoxText(text, ScreenWidth() - 8, ScreenHeight() - 7);
    const auto& lines = shown.lines;
    const int textWidth = shown.width;
    Form form("MsgBox");
    BoxForm(form, title);
    form.Width =
        std::min(ScreenWidth(), std::max({textWidth + 6, ButtonRowWidth(specs) + 6, DisplayWidth(title) + 6, 24}));
    form.Height = static_cast<int>(lines.size()) + 7;
    Centre(form);
    AddTextLines(form, lines, 1, form.ScaleWidth() - 3);
    int result = 0;
    std::vector<std::string> captions;
    for (const auto& s : specs) captions.emplace_back(s.caption);
    // With Yes and No alone no button is marked Cancel, as neither stands for it; a lone OK is
    // both Default and Cancel.
    const bool hasCancel = set != vbYesNo;
    AddButtonRow(form, captions, static_cast<int>(lines.size()) + 2, [&](CommandButton& button, int i) {
      const int answer = specs[static_cast<std::size_t>(i)].result;
      button.Default = i == 0;
      button.Cancel = hasCancel && (answer == vbCancel || set == vbOKOnly);
      // result and form are captured by reference because they outlive the click; answer is copied
      // because it ends with this callback.
      button.OnClick = [&result, &form, answer] {
        result = answer;
        form.Hide();
      };
    });
    // Shown modally, so result is read only after the form is hidden. It is still 0 if no button
    // was clicked.
    form.Show(true);
    return result;
  }

  static std::string RunInputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
    // As a message box, with the answer and a blank more between text and buttons.
    const BoxText shown = LayOutBoxText(prompt, ScreenWidth() - 8, ScreenHeight() - 9);
    const auto& lines = shown.lines;
    const int textWidth = shown.width;
    Form form("InputBox");
    BoxForm(form, title);
    form.Width = std::min(ScreenWidth(), std::max({textWidth + 6, 50, DisplayWidth(title) + 6}));
    const int n = static_cast<int>(lines.size());
    // For one line of prompt: text on row 1, the field on row 3, buttons on rows 5 to 7, and two
    // border rows make 10.
    form.Height = n + 9;
    Centre(form);
    AddTextLines(form, lines, 1, form.ScaleWidth() - 3);
    auto& box = form.Add<TextBox>("Text1");
    box.Top = n + 2;
    box.Left = 2;
    box.Width = form.ScaleWidth() - 4;
    box.Height = 1;
    box.BackColor = 0;
    box.ForeColor = 15;
    // Comes before the buttons, which count from 1, so the field is first in tab order.
    box.TabIndex = 0;
    box.SetText(std::string(defaultText));
    // The default answer is selected, so typing replaces it and End or an
    // arrow key keeps it for editing.
    box.SelStart = 0;
    box.SelLength = static_cast<int>(defaultText.size());
    bool ok = false;
    AddButtonRow(form, {"OK", "Cancel"}, n + 4, [&](CommandButton& button, int i) {
      button.Default = i == 0;
      button.Cancel = i == 1;
      button.OnClick = [&ok, &form, i] {
        ok = i == 0;
        form.Hide();
      };
    });
    form.Show(true);
    // Cancel gives an empty string, which the caller cannot tell from an empty answer confirmed
    // with OK.
    return ok ? box.Text() : std::string();
  }
};

}  // namespace

// Returns the previous observer so that a caller can put it back; nullptr turns observing off.
BoxObserver* SetBoxObserver(BoxObserver* next) {
  BoxObserver* previous = Observer;
  Observer = next;
  return previous;
}

std::ostream& operator<<(std::ostream& os, const BoxRecord& b) {
  // Works on a copy and keeps a text with carriage returns on one line: "a\rb" is written as
  // "a|b".
  auto flat = [](std::string s) {
    for (auto& c : s)
      if (c == '\r') c = '|';
    return s;
  };
  if (b.kind == BoxRecord::Kind::Message)
    return os << "MsgBox{title=\"" << b.title << "\", buttons=" << b.buttons << ", text=\"" << flat(b.text)
              << "\", answer=" << b.answer << (b.scripted ? ", scripted" : "") << "}";
  return os << "InputBox{title=\"" << b.title << "\", prompt=\"" << flat(b.text) << "\", default=\"" << b.defaultText
            << "\", answer=\"" << b.answerText << "\"" << (b.scripted ? ", scripted" : "") << "}";
}

// Built on the first call and kept until the program ends; callers share this one object and do
// not own it.
UserInterface& FormsUserInterface() {
  static FormsUi ui;
  return ui;
}

}  // namespace tk
