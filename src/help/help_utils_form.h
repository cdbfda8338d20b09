// The dialog `frmHelpUtils`: the sorted list of every topic ("Search") or
// the list of the topics shown, newest first ("History"). It is built for
// each use and shown modal, and gives the topic chosen back to the help
// window, which shows it.
#pragma once

#include <string>

#include "toolkit/forms.h"

struct HelpData;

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

// Search: lists every topic of the open help file, the first selected;
// returns the name chosen, "" when none was.
std::string ChosenFromSearchList(const HelpData& help);

// History: lists the topics shown, the one on show first and the one before
// it selected; returns the name chosen, "" when none was.
std::string ChosenFromHistoryList(const HelpData& help);
