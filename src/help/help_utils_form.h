// The dialog `frmHelpUtils`: the sorted list of every topic ("Search") or
// the list of the topics shown, newest first ("History"). It is built for
// each use and shown modal; the chosen topic is then shown in the help
// window.
#pragma once

#include <string>

#include "toolkit/forms.h"

struct HelpMainForm;

// One use of `frmHelpUtils` (see core/form_pattern.h).
struct HelpUtilsForm {
  tk::Form Form{"frmHelpUtils"};
  tk::Label* lblSelectTopic = nullptr;
  tk::ListBox* lstSearch = nullptr;
  tk::ListBox* lstHistory = nullptr;
  tk::CommandButton* cmdOK = nullptr;
  tk::CommandButton* cmdCancel = nullptr;
  // The result: the name chosen, or empty when the reader cancelled.
  std::string Tag;
};

void DesignHelpUtils(HelpUtilsForm& u);

// Search: lists every topic of the help file, the first selected; the one
// chosen is shown.
void ShowSearchList(HelpMainForm& h);

// History: lists the topics shown, the one on show first and the one before
// it selected; the one chosen is shown (and recorded as the newest).
void ShowHistoryList(HelpMainForm& h);
