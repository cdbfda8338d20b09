// The forms toolkit: forms, their controls and menus, in character cells.
//
// The application builds each form in a design routine (create the Form, add
// its controls with their design values, attach handlers), much as a form
// designer would, and then calls Show. Properties that only change the look
// are plain fields: the toolkit draws every visible form from them into its
// cell buffer, so changing one needs no call. Properties whose change raises
// an event (Text, Value, Path, Drive, Pattern, ListIndex) have setters.
//
// Handlers run on the one thread, inside the toolkit's event loop or inside
// DoEvents. A handler may Hide or Unload its own form; the Form object stays
// alive (the application owns it) and a later Show loads it again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/buttons.h"
#include "toolkit/control.h"
#include "toolkit/dialogs.h"
#include "toolkit/frame_label.h"
#include "toolkit/list_box.h"
#include "toolkit/picture_box.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/text_box.h"

namespace tk {

class Form;
class Menu;
class DriveListBox;
class DirListBox;
class FileListBox;

// A top-level entry of the menu bar, or an item of its drop-down menu.
class Menu {
 public:
  Menu(Form& form, std::string name, int index, std::string caption, Menu* parent);
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  Menu* Parent() const { return parent_; }
  const std::vector<Menu*>& Items() const { return items_; }
  std::string Caption;  // "&File": F is the access key
  bool Enabled = true;
  bool Visible = true;
  bool Checked = false;
  std::function<void()> OnClick;

 private:
  friend class Form;
  friend class Application;
  Form& form_;
  std::string name_;
  int index_;
  Menu* parent_;
  std::vector<Menu*> items_;
};

class Form {
 public:
  explicit Form(std::string name);
  ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& Name() const { return name_; }

  std::string Caption;
  int Top = 0;
  int Left = 0;
  int Height = 10;
  int Width = 40;
  BorderStyle Border = BorderStyle::Sizable;
  bool ControlBox = true;
  bool MinButton = true;
  bool MaxButton = true;
  // 0 normal, 1 minimized (only the title row shows; ScaleWidth and
  // ScaleHeight are 0 meanwhile). A sizable window's border buttons
  // minimize, maximize and restore it, and so do keys: Ctrl+F9 minimizes,
  // Ctrl+F10 maximizes (or restores a maximized window), Ctrl+F5 or any
  // key restores a minimized one, and Alt+Space opens the window menu of
  // those commands and Close, for terminals that do not pass Ctrl with the
  // function keys. Each change raises Resize.
  int WindowState = 0;
  // Maximized, the window takes every cell of a terminal larger than the
  // screen rather than the screen (a view that shows more in more room).
  bool MaximizeToTerminal = false;
  int BackColor = 7;
  int ForeColor = 0;

  // Interior size: inside the border, below the caption and menu bar, and
  // beside the attached scroll bars that are visible.
  int ScaleWidth() const;
  int ScaleHeight() const;

  // Adds a control of type T (Label, TextBox, ...) with its design values to
  // set afterwards. Control arrays: the same name with indices 0, 1, ...
  template <class T>
  T& Add(std::string name, int index = -1, Control* container = nullptr);
  // Adds a menu bar entry (parent nullptr) or an item under parent.
  Menu& AddMenu(std::string name, int index, std::string caption, Menu* parent = nullptr);

  // Looks a control up by name and index (nullptr when there is none).
  Control* Find(std::string_view name, int index = -1) const;
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  std::vector<Menu*> MenuBar() const;  // top-level entries in order

  std::function<void()> OnLoad;
  std::function<void(int& cancel)> OnUnload;  // set cancel to 1 to stay loaded
  // Raised when the form is first shown after its Load, and on every change
  // of its size or WindowState (Move, the border buttons and their keys, the
  // terminal's size for a maximized form).
  std::function<void()> OnResize;
  // Raised before every drawing of the screen while the form is visible, so
  // that a form whose figures change far more often than the screen is drawn
  // can bring its controls up to date then, and only then.
  std::function<void()> OnPaint;

  // The first Show loads the form and raises Load. Modal: returns when the
  // form is hidden or unloaded; the focus returns to the form that had it.
  void Show(bool modal = false);
  void Hide();
  void Unload();
  // Resize when the size changes; a maximized form placed by Move is no
  // longer maximized.
  void Move(int left, int top, int width = -1, int height = -1);
  bool Loaded() const { return loaded_; }
  // Filling the screen (or the terminal) by the maximize button (or
  // Ctrl+F10) until restored.
  bool Maximized() const { return maximized_; }
  bool IsVisible() const { return visible_; }

  Control* ActiveControl() const { return active_; }

 private:
  friend class Control;
  friend class Application;
  Control& AddControl(std::unique_ptr<Control> control);
  std::string name_;
  std::vector<std::unique_ptr<Control>> controls_;
  std::vector<std::unique_ptr<Menu>> menus_;
  Control* active_ = nullptr;
  bool loaded_ = false;
  bool visible_ = false;
  // Where the maximize command put the form from, to put it back.
  bool maximized_ = false;
  int restoreLeft_ = 0, restoreTop_ = 0, restoreWidth_ = 0, restoreHeight_ = 0;
};

template <class T>
T& Form::Add(std::string name, int index, Control* container) {
  static_assert(std::is_base_of_v<Control, T>);
  ControlType type;
  if constexpr (std::is_same_v<T, Label>) type = ControlType::Label;
  else if constexpr (std::is_same_v<T, TextBox>) type = ControlType::TextBox;
  else if constexpr (std::is_same_v<T, CommandButton>) type = ControlType::CommandButton;
  else if constexpr (std::is_same_v<T, CheckBox>) type = ControlType::CheckBox;
  else if constexpr (std::is_same_v<T, OptionButton>) type = ControlType::OptionButton;
  else if constexpr (std::is_same_v<T, Frame>) type = ControlType::Frame;
  else if constexpr (std::is_same_v<T, PictureBox>) type = ControlType::PictureBox;
  else if constexpr (std::is_same_v<T, DriveListBox>) type = ControlType::DriveListBox;
  else if constexpr (std::is_same_v<T, DirListBox>) type = ControlType::DirListBox;
  else if constexpr (std::is_same_v<T, FileListBox>) type = ControlType::FileListBox;
  else if constexpr (std::is_same_v<T, ListBox>) type = ControlType::ListBox;
  else if constexpr (std::is_same_v<T, HScrollBar>) type = ControlType::HScrollBar;
  else if constexpr (std::is_same_v<T, VScrollBar>) type = ControlType::VScrollBar;
  else static_assert(sizeof(T) == 0, "not a control type");
  return static_cast<T&>(AddControl(std::make_unique<T>(*this, type, std::move(name), index, container)));
}

// The screen-wide colour table, entries 0 to 17. What each entry colours:
//   0  text colour of highlighted text inside views (default 15)
//   1  desktop (screen background) colour (default 1)
//   2  desktop text colour (default 7)
//   3  menu bar and drop-down background (default 7)
//   4  menu text (default 0)
//   5  access letters in menus (default 4)
//   6  background of the selected menu entry (default 2)
//   7  text of the selected menu entry (default 15)
//   8  text of disabled controls and menu entries (default 8)
//   9  title bar background of windows without the focus (default 7)
//   10 title bar text of windows without the focus (default 0)
//   11 background of the focus mark: a focused list's selection bar, the
//      mark of a focused check box or option button (default 3)
//   12 text of the focus mark (default 0)
//   13 access letters in controls (default 4)
//   14 selection bar background of a list without the focus (default 8)
//   15 background of message and input boxes (default 7)
//   16 title bar background of the window that has the focus (default 1)
//   17 title bar text of the window that has the focus (default 15)
void SetScreenColor(int entry, int colour);
int ScreenColor(int entry);

int ScreenWidth();
int ScreenHeight();

// Takes every form off the screen and hands the terminal to other programs
// (the backend leaves its screen mode); ShowAllForms takes it back and
// redraws the forms as they were. They nest: only the outermost pair acts.
void HideAllForms();
void ShowAllForms();

// The event loop of the program: runs until EndApplication has been called
// (by a handler) or the terminal hangs up. Returns the exit status.
int RunApplication();
void EndApplication(int status = 0);
// True from EndApplication (or the hang-up of the terminal, or SIGTERM)
// until the event loop has ended: work that runs inside a handler (a bill
// run) stops then, and no box can be answered any more.
bool ApplicationEnding();

// Installs the forms toolkit's message box, input box and DoEvents as the
// UserInterface of dialogs.h (done by the program at start-up and by tests).
UserInterface& FormsUserInterface();

}  // namespace tk

#include "toolkit/file_lists.h"
