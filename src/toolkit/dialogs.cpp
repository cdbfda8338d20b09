#include "toolkit/dialogs.h"

namespace tk {
namespace {
UserInterface* installed = nullptr;
}

UserInterface* InstallUserInterface(UserInterface* ui) {
  UserInterface* previous = installed;
  installed = ui;
  return previous;
}

UserInterface* InstalledUserInterface() { return installed; }

int MsgBox(std::string_view text, int buttons, std::string_view title) {
  if (installed != nullptr) return installed->MessageBox(text, buttons, title);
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
  if (installed != nullptr) return installed->InputBox(prompt, title, defaultText);
  return std::string(defaultText);
}

void DoEvents() {
  if (installed != nullptr) installed->DoEvents();
}

int TakeIdleDoEvents() { return installed != nullptr ? installed->TakeIdleDoEvents() : 0; }

JobInput DoJobEvents() { return installed != nullptr ? installed->DoJobEvents() : JobInput::None; }

}  // namespace tk
