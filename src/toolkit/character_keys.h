// The key event that typing a character gives on a US keyboard: the
// terminal's key mapping and the test scripts both need it.
#pragma once

#include "toolkit/backend.h"

namespace tk {

// Letters and digits by their upper-case code, punctuation by its US
// keyboard code, Shift where needed.
InputEvent CharacterKeyEvent(char ch);

}  // namespace tk
