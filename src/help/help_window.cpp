#include "help/help_window.h"

#include <algorithm>
#include <cmath>

#include "core/form_pattern.h"
#include "core/trimmed.h"
#include "help/cell_columns.h"
#include "help/help_print.h"
#include "help/help_utils_form.h"
#include "help/topic_links.h"
#include "toolkit/dialogs.h"
#include "toolkit/platform/program_files.h"

namespace {

constexpr int ButtonBarRows = 3;

int TopicLines(const HelpMainForm& h) { return static_cast<int>(h.Help.TopicText.size()); }
int ViewWidth(const HelpMainForm& h) { return h.pctBackground->ScaleWidth(); }
int ViewHeight(const HelpMainForm& h) { return h.pctBackground->ScaleHeight(); }

// The last first line and first column at which a view of the picture box's
// size still shows text.
int LastViewTop(const HelpMainForm& h) { return std::max(TopicLines(h) - ViewHeight(h) + 1, 1); }
int LastViewLeft(const HelpMainForm& h) { return std::max(h.Help.TopicWidth - ViewWidth(h) + 1, 1); }

void frmHelpMain_Load(HelpMainForm& h) {
  h.Help.HelpFileName = ProgramFilePath(DefaultHelpFileName, ProgramFolder::Data);
  OpenHelp(h);
  // OpenHelp can return with help closed and the form still loaded, as when the file is not found,
  // so the form is unloaded here.
  if (!h.Help.IsOpen()) {
    CloseHelp(h);
    return;
  }
  h.ViewTop = 1;
  h.ViewLeft = 1;
  h.hscHelp->SetValue(1);
  h.vscHelp->SetValue(1);
  h.Form.Move(0, 0, 80, 24);
}

void frmHelpMain_Resize(HelpMainForm& h) {
  const int interiorHeight = h.Form.ScaleHeight();
  // A window with no room below the button bar keeps the old size of the view, which would
  // otherwise be left without rows.
  if (interiorHeight > ButtonBarRows) {
    h.pctBackground->Move(0, ButtonBarRows, h.Form.ScaleWidth(), interiorHeight - ButtonBarRows);
    h.vscHelp->LargeChange = interiorHeight - ButtonBarRows;
    // The limits depend on the view's size, so they follow the Move. For 50 lines in 16 rows the
    // last top line is 50 - 16 + 1 = 35.
    h.hscHelp->Max = LastViewLeft(h);
    h.vscHelp->Max = LastViewTop(h);
  }
  DrawView(h, h.ViewTop, h.ViewLeft);
  h.pctBackground->SetFocus();
}

// The toolkit's close command ends help as Exit does, rather than leaving
// the file open behind a window that is gone.
void frmHelpMain_Unload(HelpMainForm& h, int& /*cancel*/) { ReleaseHelpData(h.Help); }

// A bar's new Value: the view moves there and keeps the focus.
void DrawFromBar(HelpMainForm& h, int top, int left) {
  DrawView(h, top, left);
  h.pctBackground->Refresh();
  h.pctBackground->SetFocus();
}

void vscHelp_Change(HelpMainForm& h) { DrawFromBar(h, h.vscHelp->Value(), h.ViewLeft); }
void hscHelp_Change(HelpMainForm& h) { DrawFromBar(h, h.ViewTop, h.hscHelp->Value()); }

bool ButtonUsable(const HelpMainForm& h, std::size_t index) {
  const tk::CommandButton& button = *h.cmdButtonBar[index];
  return button.Visible && button.Enabled;
}

void pctBackground_KeyPress(HelpMainForm& h, int& keyAscii) {
  const int key = keyAscii;
  keyAscii = 0;  // the view uses every character itself
  if (key == 13) {
    if (!h.SelectedLinkName.empty()) ShowTopic(h, h.SelectedLinkName);
    return;
  }
  if (key == 27) {
    CloseHelp(h);
    return;
  }
  // P ends help, although the Exit button's access key is X.
  static constexpr std::array<char, 5> CommandLetters{'C', 'S', 'B', 'T', 'P'};
  const char upper = static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key);
  for (std::size_t index = 0; index < CommandLetters.size(); ++index)
    if (upper == CommandLetters[index] && ButtonUsable(h, index)) HelpCommand(h, static_cast<std::int16_t>(index));
}

// The scroll keys set a bar's value, and the bar's change handler draws the view. With 16 rows, a
// last top line of 35 and the view at 25, PageDown stops at 35, not 41.
void pctBackground_KeyUp(HelpMainForm& h, int& keyCode, int shift) {
  tk::VScrollBar& lines = *h.vscHelp;
  tk::HScrollBar& columns = *h.hscHelp;
  const bool ctrl = (shift & tk::CtrlMask) != 0;
  switch (keyCode) {
    case tk::key::Tab:
      if ((shift & tk::ShiftMask) != 0) SelectPreviousLink(h);
      else SelectNextLink(h);
      break;
    case tk::key::Up:
      if (lines.Value() > 1) lines.SetValue(lines.Value() - 1);
      break;
    case tk::key::Down:
      if (lines.Value() < lines.Max) lines.SetValue(lines.Value() + 1);
      break;
    case tk::key::Left:
      if (columns.Value() > 1) columns.SetValue(columns.Value() - 1);
      break;
    case tk::key::Right:
      if (columns.Value() < columns.Max) columns.SetValue(columns.Value() + 1);
      break;
    case tk::key::Home:
      columns.SetValue(1);
      if (ctrl) lines.SetValue(1);
      break;
    case tk::key::End:
      columns.SetValue(columns.Max);
      if (ctrl) lines.SetValue(lines.Max);
      break;
    case tk::key::PageUp: lines.SetValue(std::max(lines.Value() - lines.LargeChange, 1)); break;
    case tk::key::PageDown: lines.SetValue(std::min(lines.Value() + lines.LargeChange, lines.Max)); break;
    default: break;
  }
}

void pctBackground_MouseUp(HelpMainForm& h, int /*button*/, int /*shift*/, double x, double y) {
  FollowLinkAt(h, x, y);
}

void mnuFile_Click(HelpMainForm& h, std::int16_t index) {
  // The items act even while the matching button is disabled.
  static constexpr std::array<std::int16_t, 3> FileCommands{0, 1, 4};
  // Exit is the third item but command 4, so the index goes through the table; at throws for an
  // index outside it.
  HelpCommand(h, FileCommands.at(static_cast<std::size_t>(index)));
}

// Makes the link that starts at place the selected one and brings it into
// view.
void SelectLinkAt(HelpMainForm& h, TextPlace place) {
  const std::string& line = h.Help.TopicText[static_cast<std::size_t>(place.Line - 1)];
  const int end = LinkEndFrom(line, place.Column + 2);
  if (end == 0) {
    tk::MsgBox("No topic end marker found.", tk::vbOKOnly, "Help");
    return;
  }
  h.SelectedLinkName = LinkTextBetween(line, place.Column, end);
  const int rows = ViewHeight(h);
  const int columns = ViewWidth(h);
  if (place.Line < h.ViewTop) h.ViewTop = static_cast<std::int16_t>(place.Line);
  else if (place.Line > h.ViewTop + rows - 1) h.ViewTop = static_cast<std::int16_t>(place.Line - rows + 1);
  const int first = place.Column + 1;
  const int length = end - first;  // in cells
  if (first < h.ViewLeft || first >= h.ViewLeft + columns) {
    // Far right: the view ends at the link's LinkEnd.
    h.ViewLeft = static_cast<std::int16_t>(length + first + 1 < columns ? 1 : length + first + 1 - columns);
  }
  h.SelectedLinkLine = static_cast<std::int16_t>(place.Line);
  h.SelectedLinkColumn = static_cast<std::int16_t>(first);
  DrawView(h, h.ViewTop, h.ViewLeft);
}

void Print(tk::PictureBox& box, std::string_view text, int x, int y) {
  box.CurrentX = x;
  box.CurrentY = y;
  box.Print(text, false);
}

void DrawHighlight(HelpMainForm& h, int top, int left) {
  const int line = h.SelectedLinkLine;
  const int rows = ViewHeight(h);
  if (line <= 0 || line < top || line > top + rows - 1) return;
  const int column = h.SelectedLinkColumn;
  const int length = CellsOf(h.SelectedLinkName);
  tk::PictureBox& box = *h.pctBackground;
  const int textColour = box.ForeColor;
  box.ForeColor = h.LinkHighlightColour;
  if (left <= column && column <= left + ViewWidth(h)) {
    Print(box, h.SelectedLinkName, column - left, line - top);
  } else if (column < left && column + length - 1 >= left) {
    Print(box, CellSlice(h.SelectedLinkName, left - column + 1, length), 0, line - top);
  }
  box.ForeColor = textColour;
}

}  // namespace

void DesignHelpMain(HelpMainForm& h) {
  tk::Form& f = h.Form;
  f.Caption = "Help";
  f.Move(3, 2, 68, 21);
  f.Border = tk::BorderStyle::Sizable;
  f.ControlBox = true;
  f.MinButton = true;
  f.MaxButton = true;
  f.MaximizeToTerminal = true;  // a larger terminal shows more of a topic
  f.BackColor = 2;

  auto designBar = [](tk::ScrollBar& bar, int largeChange, int tabIndex) {
    bar.Min = 1;
    bar.Max = 32767;
    bar.SetValue(1);
    bar.SmallChange = 1;
    bar.LargeChange = largeChange;
    bar.Attached = true;
    bar.TabStop = false;
    bar.TabIndex = tabIndex;
  };
  h.vscHelp = &f.Add<tk::VScrollBar>("vscHelp");
  h.vscHelp->Move(70, 3, 1, 18);
  designBar(*h.vscHelp, 1, 6);
  h.hscHelp = &f.Add<tk::HScrollBar>("hscHelp");
  h.hscHelp->Move(4, 22, 65, 1);
  designBar(*h.hscHelp, 20, 5);

  tk::PictureBox& view = f.Add<tk::PictureBox>("pctBackground");
  view.Move(0, 3, 66, 16);
  view.Border = tk::BorderStyle::None;
  view.BackColor = 0;
  view.ForeColor = 7;
  view.AutoRedraw = true;
  view.TabStop = true;
  view.TabIndex = 0;
  h.pctBackground = &view;

  struct ButtonDesign {
    int index;
    const char* caption;
    int left;
    int tabIndex;
  };
  static constexpr std::array<ButtonDesign, 5> ButtonDesigns{{{0, "&Contents", 0, 1},
                                                              {2, "&Back", 12, 3},
                                                              {3, "His&tory", 24, 4},
                                                              {1, "&Search", 36, 2},
                                                              {4, "E&xit", 48, 7}}};
  for (const ButtonDesign& design : ButtonDesigns) {
    auto& button = f.Add<tk::CommandButton>("cmdButtonBar", design.index);
    button.Caption = design.caption;
    button.Move(design.left, 0, 12, 3);
    button.BackColor = 2;
    button.TabStop = false;
    button.TabIndex = design.tabIndex;
    button.Enabled = design.index == 4;
    h.cmdButtonBar[static_cast<std::size_t>(design.index)] = &button;
  }

  h.mnuTop[0] = &f.AddMenu("mnuTop", 0, "&File");
  h.mnuTop[1] = &f.AddMenu("mnuTop", 1, "&Print");
  const std::array<const char*, 3> files{"&Contents", "&Search", "E&xit"};
  for (std::size_t i = 0; i < files.size(); ++i)
    h.mnuFile[i] = &f.AddMenu("mnuFile", static_cast<int>(i), files[i], h.mnuTop[0]);
  const std::array<const char*, 2> prints{"&Current Topic", "&All of Manual"};
  for (std::size_t i = 0; i < prints.size(); ++i)
    h.mnuPrint[i] = &f.AddMenu("mnuPrint", static_cast<int>(i), prints[i], h.mnuTop[1]);

  f.OnLoad = Handler(h, frmHelpMain_Load);
  f.OnResize = Handler(h, frmHelpMain_Resize);
  f.OnUnload = Handler(h, frmHelpMain_Unload);
  for (std::size_t i = 0; i < h.cmdButtonBar.size(); ++i) {
    const auto index = static_cast<std::int16_t>(i);
    h.cmdButtonBar[i]->OnClick = Handler(h, [index](HelpMainForm& form) { HelpCommand(form, index); });
  }
  for (std::size_t i = 0; i < h.mnuFile.size(); ++i) {
    const auto index = static_cast<std::int16_t>(i);
    h.mnuFile[i]->OnClick = Handler(h, [index](HelpMainForm& form) { mnuFile_Click(form, index); });
  }
  for (std::size_t i = 0; i < h.mnuPrint.size(); ++i) {
    const auto index = static_cast<std::int16_t>(i);
    h.mnuPrint[i]->OnClick = Handler(h, [index](HelpMainForm& form) { PrintHelp(form, index); });
  }
  h.vscHelp->OnChange = Handler(h, vscHelp_Change);
  h.hscHelp->OnChange = Handler(h, hscHelp_Change);
  view.OnKeyPress = Handler(h, pctBackground_KeyPress);
  view.OnKeyUp = Handler(h, pctBackground_KeyUp);
  view.OnMouseUp = Handler(h, pctBackground_MouseUp);
}

void ShowHelpWindow(std::unique_ptr<HelpMainForm>& form) { ShowModeless(form, DesignHelpMain); }

void OpenHelp(HelpMainForm& h) {
  if (!HelpFilePresent(h.Help.HelpFileName)) return;
  h.LinkHighlightColour = tk::ScreenColor(0);
  IndexHelpFile(h.Help, h.Help.HelpFileName);
  if (!h.Help.IsOpen()) {
    tk::MsgBox("Unable to Load help File !", tk::vbOKOnly, "Help");
    CloseHelp(h);
    return;
  }
  h.cmdButtonBar[0]->Enabled = true;
  h.cmdButtonBar[1]->Enabled = true;
  h.BlankLine.assign(static_cast<std::size_t>(std::max(tk::ScreenWidth(), 0)), ' ');
  // This comes last because drawing uses the colour and the blank line set above. Without a topic
  // of this name, help stays open with no topic on show.
  ShowTopic(h, "Contents");
}

void CloseHelp(HelpMainForm& h) {
  // Unload runs frmHelpMain_Unload, which releases the data a second time and finds nothing left
  // to drop. The test of Loaded keeps a form that is already gone from being unloaded again.
  ReleaseHelpData(h.Help);
  if (h.Form.Loaded()) h.Form.Unload();
}

// The name is looked up and its text read before the window changes, so a wrong name or a failed
// read leaves the view and the history as they were.
void ShowTopic(HelpMainForm& h, std::string_view name) {
  if (name.empty()) {
    tk::MsgBox("Help topic must be supplied", tk::vbOKOnly, "Help");
    return;
  }
  if (!h.Help.IsOpen()) return;
  const int entry = FindTopic(h.Help, name);
  if (entry == 0) {
    tk::MsgBox("Help topic '" + std::string(name) + "' not found.", tk::vbOKOnly, "Help");
    return;
  }
  if (!LoadTopic(h.Help, entry)) return;
  try {
    h.hscHelp->SetValue(1);
    h.hscHelp->Min = 1;
    h.hscHelp->Max = LastViewLeft(h);
    h.vscHelp->Max = LastViewTop(h);
    h.vscHelp->SetValue(1);
    h.vscHelp->Min = 1;
    h.Form.Caption = "Help : " + std::string(name);
    if (h.Form.ScaleHeight() > ButtonBarRows) h.vscHelp->LargeChange = ViewHeight(h);
    // The name from the index, not the one asked for, goes into the history, so entries have the
    // spelling of the file.
    RecordTopic(h.Help.History, RightTrimmed(h.Help.TopicIndex[static_cast<std::size_t>(entry)].Name));
    SetHistoryButtons(h);
    if (h.Form.WindowState == 1) {
      h.Form.WindowState = 0;
      frmHelpMain_Resize(h);
    }
    // Cleared before drawing so that no highlight from the old topic is painted; the next Tab then
    // searches from the top of the new one.
    h.SelectedLinkLine = 0;
    h.SelectedLinkColumn = 0;
    DrawView(h, 1, 1);
  } catch (...) {
    tk::MsgBox("Unknown internal Error occurred !", tk::vbOKOnly, "Help");
  }
}

void DrawView(HelpMainForm& h, int top, int left) {
  const int lines = TopicLines(h);
  // A topic without lines (or none loaded) shows an empty view.
  if (top > std::max(lines, 1)) return;
  tk::PictureBox& box = *h.pctBackground;
  const int rows = ViewHeight(h);
  const int width = ViewWidth(h);
  box.CurrentX = 0;
  box.CurrentY = 0;
  for (int row = 0; row < rows; ++row) {
    const int line = top + row;
    std::string text = line <= lines ? h.Help.TopicText[static_cast<std::size_t>(line - 1)] : std::string();
    text += h.BlankLine;
    text = CellSlice(text, std::max(left, 1), width);
    text.append(static_cast<std::size_t>(std::max(width - CellsOf(text), 0)), ' ');
    box.Print(text);
  }
  h.ViewTop = static_cast<std::int16_t>(top);
  h.ViewLeft = static_cast<std::int16_t>(left);
  DrawHighlight(h, top, left);
  h.vscHelp->SetValue(h.ViewTop);
  h.hscHelp->SetValue(h.ViewLeft);
  // Drawing shows the window; one that help has closed stays closed.
  if (h.Form.Loaded()) h.Form.Show(false);
}

namespace {
// After a list of topics: the view takes the focus back, and the topic
// chosen, if any, shows.
void ShowChosenTopic(HelpMainForm& h, const std::string& chosen) {
  if (h.Form.IsVisible()) h.pctBackground->SetFocus();
  if (!chosen.empty()) ShowTopic(h, chosen);
}
}  // namespace

void HelpCommand(HelpMainForm& h, std::int16_t index) {
  switch (index) {
    case 0:
      h.pctBackground->SetFocus();
      ShowTopic(h, "Contents");
      break;
    case 1:
      if (h.Help.IsOpen()) ShowChosenTopic(h, ChosenFromSearchList(h.Help));
      break;
    case 2: ShowPreviousTopic(h); break;
    case 3: ShowChosenTopic(h, ChosenFromHistoryList(h.Help)); break;
    case 4: CloseHelp(h); break;
    default: break;
  }
}

// With no further link found, the selection and the view stay as they are.
void SelectNextLink(HelpMainForm& h) {
  if (auto place = NextLinkStart(h.Help.TopicText, h.SelectedLinkLine, h.SelectedLinkColumn)) SelectLinkAt(h, *place);
}

void SelectPreviousLink(HelpMainForm& h) {
  if (auto place = PreviousLinkStart(h.Help.TopicText, h.SelectedLinkLine, h.SelectedLinkColumn))
    SelectLinkAt(h, *place);
}

void FollowLinkAt(HelpMainForm& h, double x, double y) {
  const auto line = h.ViewTop + static_cast<int>(std::nearbyint(y));
  if (line > TopicLines(h) || line < 1) return;
  const auto column = h.ViewLeft + static_cast<int>(std::nearbyint(x));
  const auto link = LinkAtColumn(h.Help.TopicText[static_cast<std::size_t>(line - 1)], column);
  if (!link) {
    h.SelectedLinkName.clear();
    return;
  }
  h.SelectedLinkName = *link;
  ShowTopic(h, h.SelectedLinkName);
}

void ShowPreviousTopic(HelpMainForm& h) {
  TopicHistoryRecord& history = h.Help.History;
  if (history.HistoryCount < 2) return;
  const std::int16_t before = history.HistoryCount;
  // A copy, since ShowTopic records into the history this name comes from.
  const std::string previous = HistoryEntry(history, before - 1);
  // With three topics shown, the second is picked and the count drops to 1, so that recording the
  // second again makes it the newest. A count still at 1 afterwards tells that ShowTopic did not
  // get that far.
  history.HistoryCount = static_cast<std::int16_t>(before - 2);
  h.pctBackground->SetFocus();
  ShowTopic(h, previous);
  // A topic that could not be shown again leaves the history as it was, so
  // that Back stays usable and never runs below the first entry.
  if (history.HistoryCount == before - 2) history.HistoryCount = before;
}

void SetHistoryButtons(HelpMainForm& h) {
  const HistoryButtonStates states = HistoryButtons(h.Help.History);
  h.cmdButtonBar[2]->Enabled = states.Back;
  h.cmdButtonBar[3]->Enabled = states.History;
}
