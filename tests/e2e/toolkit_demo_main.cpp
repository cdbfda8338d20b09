// A small program of forms for the end-to-end tests of the terminal: a text
// box, a check box, a file list, a button that shows a message box, one that
// ends the program, one that aborts it (to see the terminal restored after a
// crash), and one that hands the terminal to a child program; and a second
// window beside the first, with a text box of its own.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "toolkit/forms.h"
#include "toolkit/ncurses_backend.h"

namespace {

void Place(tk::Control& control, int left, int top, int width, int height) {
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
}

}  // namespace

int main() {
  tk::TerminalSession terminal;
  if (!terminal.Ready()) {
    std::fprintf(stderr, "toolkit_demo: %s\n", terminal.Error().c_str());
    return 1;
  }
  tk::ScopedUserInterface ui(tk::FormsUserInterface());

  tk::Form form("Demo");
  form.Caption = "Toolkit Demo";
  form.Move(5, 2, 70, 18);
  auto& label = form.Add<tk::Label>("Label1");
  label.Caption = "Your name:";
  Place(label, 1, 1, 12, 1);
  auto& name = form.Add<tk::TextBox>("Text1");
  Place(name, 14, 1, 30, 1);
  name.TabIndex = 0;
  auto& loud = form.Add<tk::CheckBox>("Check1");
  loud.Caption = "&Loud";
  Place(loud, 14, 3, 12, 1);
  loud.TabIndex = 1;
  auto& files = form.Add<tk::FileListBox>("File1");
  Place(files, 46, 1, 20, 8);
  files.SetPattern("*.txt");
  files.TabIndex = 2;
  auto& status = form.Add<tk::Label>("Label2");
  status.Caption = "Nothing said yet";
  Place(status, 1, 10, 40, 1);

  const char* captions[] = {"&Message", "E&xit", "&Abort", "&Run"};
  for (int i = 0; i < 4; ++i) {
    auto& button = form.Add<tk::CommandButton>("Command1", i);
    button.Caption = captions[i];
    Place(button, 1 + 15 * i, 12, 14, 3);
    button.TabIndex = 3 + i;
  }
  auto& message = static_cast<tk::CommandButton&>(*form.Find("Command1", 0));
  auto& exitButton = static_cast<tk::CommandButton&>(*form.Find("Command1", 1));
  auto& abortButton = static_cast<tk::CommandButton&>(*form.Find("Command1", 2));
  auto& runButton = static_cast<tk::CommandButton&>(*form.Find("Command1", 3));
  message.Default = true;
  message.OnClick = [&] {
    const std::string greeting = "Hello, " + name.Text() + (loud.Value() ? "!" : ".");
    tk::MsgBox(greeting, tk::vbOKOnly, "Greeting");
    status.Caption = "Said: " + greeting;
  };
  exitButton.OnClick = [] { tk::EndApplication(0); };
  abortButton.OnClick = [] { std::abort(); };
  runButton.OnClick = [&] {
    tk::HideAllForms();
    const int result = std::system("printf 'child ran\\n'; read answer");
    tk::ShowAllForms();
    status.Caption = "Child ended with " + std::to_string(result);
  };

  tk::Form notes("Notes");
  notes.Caption = "Notes";
  notes.Move(5, 20, 40, 4);
  auto& note = notes.Add<tk::TextBox>("Text1");
  Place(note, 1, 0, 30, 1);

  notes.Show();
  form.Show();
  return tk::RunApplication();
}
