#include "help/help_utils_form.h"

#include <string>
#include <utility>
#include <vector>

#include "core/form_pattern.h"
#include "core/trimmed.h"
#include "help/help_file.h"

namespace {

void frmHelpUtils_Load(HelpUtilsForm& u) {
  u.Form.Move((tk::ScreenWidth() - u.Form.Width) / 2, (tk::ScreenHeight() - u.Form.Height) / 2);
}

std::string SelectedText(const tk::ListBox& list) {
  return list.ListIndex() < 0 ? std::string() : list.List(list.ListIndex());
}

void cmdOK_Click(HelpUtilsForm& u) {
  // The caption also tells which list counts, so it must be right before the dialog is shown.
  if (u.Form.Caption == "Search") u.Tag = SelectedText(*u.lstSearch);
  else if (u.Form.Caption == "History") u.Tag = SelectedText(*u.lstHistory);
  u.Form.Hide();
}

void cmdCancel_Click(HelpUtilsForm& u) {
  u.Tag.clear();
  u.Form.Hide();
}

// Closing by the control box chooses nothing, as Cancel does.
void frmHelpUtils_Unload(HelpUtilsForm& u, int& /*cancel*/) {
  // OK and Cancel hide the form before ChosenTopic unloads it, so a form still visible here was
  // closed by the control box.
  if (u.Form.IsVisible()) u.Tag.clear();
}

// Shows the dialog modal and takes its result.
std::string ChosenTopic(HelpUtilsForm& u) {
  u.Form.Show(true);
  std::string chosen = u.Tag;
  u.Form.Unload();
  return chosen;
}

}  // namespace

void DesignHelpUtils(HelpUtilsForm& u) {
  tk::Form& f = u.Form;
  f.Caption = "Search";
  f.Move(14, 3, 55, 18);
  f.Border = tk::BorderStyle::FixedSingle;
  f.ControlBox = true;
  f.MinButton = false;
  f.MaxButton = false;
  f.BackColor = 2;

  u.lblSelectTopic = &f.Add<tk::Label>("lblSelectTopic");
  u.lblSelectTopic->Caption = "Select topic to display:";
  u.lblSelectTopic->Move(1, 1, 26, 1);
  u.lblSelectTopic->BackColor = 2;
  u.lblSelectTopic->ForeColor = 0;

  auto designList = [&f](const char* name, bool sorted, int tabIndex, bool visible) {
    auto& list = f.Add<tk::ListBox>(name);
    list.Move(1, 2, 37, 14);
    list.Sorted = sorted;
    list.BackColor = 0;
    list.ForeColor = 7;
    list.TabIndex = tabIndex;
    list.Visible = visible;
    return &list;
  };
  u.lstSearch = designList("lstSearch", true, 1, true);
  u.lstHistory = designList("lstHistory", false, 2, false);

  u.cmdOK = &f.Add<tk::CommandButton>("cmdOK");
  u.cmdOK->Caption = "OK";
  u.cmdOK->Move(40, 2, 12, 3);
  u.cmdOK->Default = true;
  u.cmdOK->TabIndex = 3;
  u.cmdCancel = &f.Add<tk::CommandButton>("cmdCancel");
  u.cmdCancel->Caption = "Cancel";
  u.cmdCancel->Move(40, 5, 12, 3);
  u.cmdCancel->Cancel = true;
  u.cmdCancel->TabIndex = 4;

  f.OnLoad = Handler(u, frmHelpUtils_Load);
  f.OnUnload = Handler(u, frmHelpUtils_Unload);
  u.cmdOK->OnClick = Handler(u, cmdOK_Click);
  u.cmdCancel->OnClick = Handler(u, cmdCancel_Click);
  u.lstSearch->OnDblClick = Handler(u, cmdOK_Click);
  u.lstHistory->OnDblClick = Handler(u, cmdOK_Click);
}

std::string ChosenFromSearchList(const HelpData& help) {
  HelpUtilsForm u;
  DesignHelpUtils(u);
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(help.TopicCount()));
  for (int entry = 1; entry <= help.TopicCount(); ++entry)
    names.emplace_back(RightTrimmed(help.TopicIndex[static_cast<std::size_t>(entry)].Name));
  u.lstSearch->AddItems(std::move(names));
  u.lstSearch->SetListIndex(0);
  return ChosenTopic(u);
}

std::string ChosenFromHistoryList(const HelpData& help) {
  HelpUtilsForm u;
  DesignHelpUtils(u);
  for (const std::string& name : HistoryNewestFirst(help.History)) u.lstHistory->AddItem(name);
  u.Form.Caption = "History";
  u.lstHistory->SetListIndex(1);
  u.lstHistory->Visible = true;
  u.lstSearch->Visible = false;
  return ChosenTopic(u);
}
