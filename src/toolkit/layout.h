// Where forms and controls lie on the screen. Shared by drawing and by the
// hit tests of mouse input so that both agree cell for cell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/screen_buffer.h"

namespace tk {

int BorderSize(const Form& form);  // 0 without a border, else 1
bool HasMenuBar(const Form& form);
Rect FormRect(const Form& form);  // a minimized form is its title row only
// The interior, where controls of the form itself are placed (without
// attached scroll bars).
Rect InteriorRect(const Form& form);
// The attached scroll bar on that edge that is shown, or nullptr.
const Control* AttachedBar(const Form& form, FormEdge edge);
// The control's cells on the screen.
Rect ControlRect(const Control& control);
// Where the children of a container (frame, picture box) lie.
Rect ContentRect(const Control& control);
bool ShownOnScreen(const Control& control);  // it and its containers are visible
bool Usable(const Control& control);         // shown and enabled, with its containers
bool CanTakeFocus(const Control& control);   // usable and of a kind that takes the focus
// Controls in the order they are drawn (containers before their contents).
std::vector<Control*> DrawOrder(const Form& form);
// Controls of the form by TabIndex (creation order among equals).
std::vector<Control*> ByTabIndex(const Form& form);

// Caption with its access key: "&File" shows "File" with F marked.
struct AccessCaption {
  std::u32string text;
  int keyPos = -1;   // index in text of the access letter, -1 when none
  char32_t key = 0;  // upper-case access letter
};
AccessCaption ParseAccess(std::string_view caption);
// The upper-case letter of a key event's code when it is a letter or digit.
char32_t KeyLetter(int keyCode);
// A character code with a-z made upper-case.
char32_t AsciiUpper(int ascii);

}  // namespace tk
