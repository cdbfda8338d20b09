// The help window `frmHelpMain`: one topic of the help file at a time in a
// picture box, scrolled by keys and two scroll bars, links selected with Tab
// and Shift+Tab and followed with Enter or the mouse, and a bar of five
// commands (Contents, Back, History, Search, Exit) with two menus.
//
// The window owns help while it is loaded (see help/help_file.h): loading it
// opens help on the "Contents" topic, and every way of closing it (Exit, Esc,
// P, File > Exit and the window's own close command) ends help, so that the
// next Help starts afresh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "help/help_file.h"
#include "toolkit/forms.h"

// One opening of `frmHelpMain` (see core/form_pattern.h).
struct HelpMainForm {
  tk::Form Form{"frmHelpMain"};
  tk::VScrollBar* vscHelp = nullptr;
  tk::HScrollBar* hscHelp = nullptr;
  tk::PictureBox* pctBackground = nullptr;
  // By Index: 0 Contents, 1 Search, 2 Back, 3 History, 4 Exit.
  std::array<tk::CommandButton*, 5> cmdButtonBar{};
  std::array<tk::Menu*, 2> mnuTop{};
  std::array<tk::Menu*, 3> mnuFile{};
  std::array<tk::Menu*, 2> mnuPrint{};

  HelpData Help;

  // The view: topic line in the first row and topic column in the first
  // column, and the selected link (line 0: none; column of its first
  // character, one after its LinkStart) with its name.
  std::int16_t ViewTop = 1;
  std::int16_t ViewLeft = 1;
  std::int16_t SelectedLinkLine = 0;
  std::int16_t SelectedLinkColumn = 0;
  std::string SelectedLinkName;
  int LinkHighlightColour = 15;
  std::string BlankLine;
};

// The main window's Help command: loads the window (opening help) or, while
// it is loaded, brings it to the front as it was.
void ShowHelpWindow(std::unique_ptr<HelpMainForm>& form);

void DesignHelpMain(HelpMainForm& h);

// Opens help on the "Contents" topic; reports and leaves help closed when it
// cannot.
void OpenHelp(HelpMainForm& h);
// Ends help: its data released, the file closed, the window unloaded.
// Calling it again does nothing more.
void CloseHelp(HelpMainForm& h);

// Shows the topic called name (matched as help/help_file.h says); the
// caption shows name as given. A topic that is not found or not loaded
// leaves everything as it was.
void ShowTopic(HelpMainForm& h, std::string_view name);

// Draws the topic from line top, column left into the picture box, with the
// selected link highlighted, and sets the scroll bars to match.
void DrawView(HelpMainForm& h, int top, int left);

// The button bar's commands by Index: 0 Contents, 1 Search, 2 Back,
// 3 History, 4 Exit.
void HelpCommand(HelpMainForm& h, std::int16_t index);

// Tab and Shift+Tab: select the next or previous link, wrapping around.
void SelectNextLink(HelpMainForm& h);
void SelectPreviousLink(HelpMainForm& h);

// A mouse release at x, y cells inside the picture box: follows the link
// there, if any.
void FollowLinkAt(HelpMainForm& h, double x, double y);

// Back: the topic shown before the one on show.
void ShowPreviousTopic(HelpMainForm& h);

// Sets the Back and History buttons from the history's length.
void SetHistoryButtons(HelpMainForm& h);
