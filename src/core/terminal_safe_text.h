// Text as it may go to a terminal, for the programs that write names and
// file contents to one without the forms (the batch command, the viewer).
#pragma once

#include <string>
#include <string_view>

// Control bytes but tab in caret form (ESC as ^[, DEL as ^?), and the C1
// controls written in UTF-8 as M-^[ and the like, so that a file name, an
// argument or a line of a file cannot command the terminal.
std::string TerminalSafeText(std::string_view text);
