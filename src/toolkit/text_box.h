// The text box: one line of text with the usual editing keys.
#pragma once

#include <string>

#include "toolkit/control.h"

namespace tk {

// One line of text with the usual editing keys (Left, Right, Home, End,
// Backspace, Delete, typing inserts); it scrolls sideways to keep the cursor
// in view. Change is raised on every edit and whenever the program sets Text.
// SelStart counts bytes. The border needs a box of at least 3 rows: a box of
// one row (the usual) shows none and is told apart by its colours.
class TextBox : public Control {
 public:
  using Control::Control;
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  BorderStyle Border = BorderStyle::FixedSingle;
  int SelStart = 0;  // cursor position
  // Bytes selected from SelStart (shown inverted while focused): a typed
  // character or Backspace replaces them, Delete removes them, any cursor
  // move or setting Text drops the selection.
  int SelLength = 0;
  int MaxLength = 0;  // 0: unlimited
  // For a box that holds a path set by the program (a file picked from a
  // list, a name derived from it): while the box does not have the focus, a
  // text longer than the box shows its end, so the file name is what is
  // seen. With the focus the cursor decides what shows, as in every box:
  // the box scrolls as little as keeps the cursor in view.
  bool ShowEnd = false;

  Reaction React(const ControlInput& input) override;
  void Draw(ControlPainter& painter) const override;

 private:
  bool MoveKey(int keyCode);
  bool Edit(int ascii);
  std::string text_;
  // First character shown: a view state that drawing moves to keep the
  // cursor in view, so it may change on a const box.
  mutable int scroll_ = 0;
};

}  // namespace tk
