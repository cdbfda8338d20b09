#include "toolkit/dialogs.h"

namespace tk {
namespace {
UserInterface* Installed = nullptr;
}

UserInterface* InstallUserInterface(UserInterface* ui) {
  UserInterface* previous = Installed;
  Installed = ui;
  return previous;
}

UserInterface* InstalledUserInterface() { return Installed; }

int MsgBox(std::string_view text, int buttons, std::string_view title) {
  if (Installed != nullptr) return Installed->MessageBox(text, buttons, title);
  // Nobody can answer, so the box takes the way out: a Retry with nobody to
  // fix the cause would repeat the failed step for ever.
  switch (buttons) {
    case vbOKCancel:
    case vbYesNoCancel:
    case vbRetryCancel: return vbCancel;
    case vbYesNo: return vbNo;
    default: return vbOK;
  }
}

std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) {
  if (Installed != nullptr) return Installed->InputBox(prompt, title, defaultText);
  return std::string(defaultText);
}

void DoEvents() {
  if (Installed != nullptr) Installed->DoEvents();
}

int TakeIdleDoEvents() { return Installed != nullptr ? Installed->TakeIdleDoEvents() : 0; }

JobInput DoJobEvents() { return Installed != nullptr ? Installed->DoJobEvents() : JobInput::None; }

}  // namespace tk
