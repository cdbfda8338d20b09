// The small tools of the Edit and Utilities menus: editing all units in
// turn, the text length, the escape to the shell, the CSV layout form.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/platform/child_program.h"

struct KestrumForm;

// Asks for lines 0 to 19 of List1 in turn ("Enter Units", "Entry 1 of 20"
// ...). An empty answer (Cancel) stops: that line and the later ones stay as
// they were, the answers given before are kept.
void EditAllUnits(KestrumForm& k);

// Asks for TextLength ("Text Length"). An answer whose leading number is at
// least 9 and below 81 sets it, rounded to the nearest whole number (halves
// to the even one); anything else leaves it unchanged without a message.
void EnterTextLength();

// The whole number nearest to value; a value halfway goes to the even one.
float RoundHalfEven(float value);

// The settings file stores texts between double quotes with no escape, so a
// text holding one cannot be read back. True when text can be stored; else
// shows why in a box titled title and returns false.
bool SettingsTextAccepted(std::string_view text, std::string_view title);

// The escape to the shell: with more than 100000 bytes of free memory, the
// forms are hidden, "cls" and the exit hint run through /bin/sh, then the
// user's $SHELL (else /bin/sh) interactively, started so that EXIT leaves
// it (toolkit/platform/escape_shell.h); the forms come back after it.
// Otherwise "Not enough memory for DOS shell" is shown. File1 is refreshed
// afterwards.
void ShellEscape(KestrumForm& k);

// The same with the free memory given and the programs run by runProgram
// (the program and its arguments, and the changes to its environment, as
// RunChildProgram takes them).
using ProgramRunner = std::function<ChildProgramResult(const std::vector<std::string>& argv,
                                                       const std::vector<std::string>& environment)>;
void ShellEscape(KestrumForm& k, std::uint64_t largestFreeBlock, const ProgramRunner& runProgram);

// Clears the terminal's own screen (the forms hidden), when there is one.
void ClearTextScreen();

// Shows the CSV layout form modeless beside the main window, which keeps it.
void ShowCsvLayout(KestrumForm& k);
