// What every control has: its place, look and events, and the two hooks
// through which the toolkit hands it the input it acts on by itself and asks
// it to draw. Each family of controls (text box, lists, buttons, scroll
// bars, picture box, frame and label) keeps its state, keys, mouse and
// drawing in a file of its own behind these hooks.
#pragma once

#include <functional>
#include <string>

namespace tk {

class Form;
class ControlPainter;

enum class BorderStyle { None = 0, FixedSingle = 1, Sizable = 2 };
enum class Alignment { Left = 0, Right = 1, Center = 2 };

enum class ControlType {
  Label,
  TextBox,
  CommandButton,
  CheckBox,
  OptionButton,
  Frame,
  PictureBox,
  ListBox,
  DriveListBox,
  DirListBox,
  FileListBox,
  HScrollBar,
  VScrollBar,
};

// Raises an event: calls its handler when one is attached.
inline void Raise(const std::function<void()>& handler) {
  if (handler) handler();
}

// Input that reaches a control after its event handlers have had it.
struct ControlInput {
  enum class Kind {
    EnterArrives,  // Enter, before KeyDown is raised
    Key,           // a key without a character: code
    Character,     // a typed character, Enter and Esc among them: code
    Press,         // Space, Enter on a button, its access key
    MouseDown,     // x, y on the screen; doubleClick
    MouseUp,       // x, y on the screen, before MouseUp is raised
    Click,         // the mouse released over the usable control
  };
  Kind kind;
  int code = 0;
  int x = 0;
  int y = 0;
  bool doubleClick = false;
};

// What the control made of the input.
enum class Reaction {
  Ignored,  // the form's own handling applies (Enter, Esc: its buttons)
  Used,
  AccessKey,  // a letter typed on it works as the form's access key
};

// What an access key in its caption does on a control.
enum class AccessRole {
  None,
  Press,      // focuses the control and presses it
  FocusNext,  // moves the focus to the next control in the tab order
};

// The edge of its form's interior that a control is kept on at any size.
enum class FormEdge { None, Right, Bottom };

// Top/Left count from the inside of its container (the form's interior, or
// a frame's or picture box's interior).
class Control {
 public:
  Control(Form& form, ControlType type, std::string name, int index, Control* container);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  ControlType Type() const { return type_; }
  const std::string& Name() const { return name_; }
  int Index() const { return index_; }  // -1 when not part of a control array
  Form& Parent() const { return form_; }
  Control* Container() const { return container_; }

  std::string Caption;  // labels, buttons, check and option buttons, frames
  std::string Tag;
  int Top = 0;
  int Left = 0;
  int Height = 1;
  int Width = 1;
  int BackColor = 7;
  int ForeColor = 0;
  bool Visible = true;
  bool Enabled = true;
  int TabIndex = 0;
  bool TabStop = true;

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;
  std::function<void()> OnChange;
  // One key reaches the control with the focus as KeyDown, then KeyPress
  // (when it has a character), then KeyUp. Tab and Shift+Tab move the focus
  // instead, unless no other control can take it. KeyDown's handler may set
  // keyCode to 0 to swallow the key (no KeyPress, no default action), and
  // KeyPress's handler keyAscii to 0 (no typing, no Enter/Esc/Space action).
  std::function<void(int& keyCode, int shift)> OnKeyDown;
  std::function<void(int& keyCode, int shift)> OnKeyUp;
  std::function<void(int& keyAscii)> OnKeyPress;
  // x, y in cells from the control's top-left corner (inside its border).
  std::function<void(int button, int shift, double x, double y)> OnMouseUp;

  void SetFocus();
  bool HasFocus() const;
  // Draws the control now (and flushes), as a long handler may want to.
  void Refresh();
  // Places the control inside its container; a width or height below 0
  // keeps the one it has. The order is that of Form::Move.
  void Move(int left, int top, int width = -1, int height = -1);

  // Absolute position on the screen of the control's top-left cell.
  int ScreenTop() const;
  int ScreenLeft() const;

  // The hooks: the family's behaviour, called by the toolkit only. By
  // default a press or a click raises Click and a double click DblClick.
  virtual Reaction React(const ControlInput& input);
  virtual void Draw(ControlPainter& painter) const = 0;

  // What the control is for, so that the toolkit need not ask its type.
  virtual bool TakesFocus() const { return true; }
  virtual bool InTabOrder() const { return TabStop; }  // when it can take the focus
  virtual bool HoldsControls() const { return false; }
  // Cells its border takes on each side of the controls it holds.
  virtual int ContentInset() const { return 0; }
  virtual AccessRole AccessKeyRole() const { return AccessRole::None; }
  virtual FormEdge AttachedEdge() const { return FormEdge::None; }

 private:
  Form& form_;
  ControlType type_;
  std::string name_;
  int index_;
  Control* container_;
};

}  // namespace tk
