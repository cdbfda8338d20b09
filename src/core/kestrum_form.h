// The main window `Kestrum` as its handlers receive it (see
// core/form_pattern.h): the form, the controls that the handlers reach, and
// the modeless forms that it opens.
#pragma once

#include <array>
#include <memory>

#include "csvlayout/csv_layout_form.h"
#include "help/help_window.h"
#include "toolkit/forms.h"

struct KestrumForm {
  tk::Form Form{"Kestrum"};
  std::array<tk::CommandButton*, 4> Command1{};
  // A control array with the indices 0, 1, 2, 5 and 6; 3 and 4 stay null.
  std::array<tk::Label*, 7> Label1{};
  tk::TextBox* Text1 = nullptr;  // input DXF file name
  tk::TextBox* Text2 = nullptr;  // output CSV file name
  tk::TextBox* Text3 = nullptr;  // file mask of File1
  tk::TextBox* Text4 = nullptr;  // file to view or print
  tk::DriveListBox* Drive1 = nullptr;
  tk::DirListBox* Dir1 = nullptr;
  tk::FileListBox* File1 = nullptr;
  tk::ListBox* List1 = nullptr;  // the 20 units of measurement, slot order
  std::array<tk::Menu*, 5> mnuTop{};
  std::array<tk::Menu*, 3> mnuFile{};
  std::array<tk::Menu*, 5> mnuEdit{};
  std::array<tk::Menu*, 4> mnuChange{};
  std::array<tk::Menu*, 3> mnuUtil{};
  // The CSV layout form of the last opening, if any.
  std::unique_ptr<CSVoptionsForm> CSVoptions;
  // The help window of the last opening, if any.
  std::unique_ptr<HelpMainForm> frmHelpMain;
};
