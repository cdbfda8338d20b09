/*
 * Carries out menu commands that work through dialogs or child programs. The two editing commands
 * check an answer before it reaches the unit list or UserSettings, so a refused one changes
 * nothing there. The shell escape passes its memory check first, then hides the forms, runs its
 * programs in turn and shows the forms again.
 */
#include "core/utilities.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "core/kestrum_form.h"
#include "core/leading_number.h"
#include "core/number_text.h"
#include "core/user_settings.h"
#include "csvlayout/csv_layout_form.h"
#include "toolkit/forms.h"
#include "toolkit/platform/escape_shell.h"
#include "toolkit/platform/free_memory.h"

namespace {

// This amount itself is still refused: the shell needs more than 100000 bytes.
constexpr std::uint64_t ShellMemoryNeeded = 100000;
constexpr const char* ClearScreenSequence = "\x1b[H\x1b[2J";
// "cls" keeps its meaning of clearing the screen, as the commands were
// written for a command interpreter that has it.
constexpr const char* ClsDefinition = "cls() { if [ -t 1 ]; then printf '\\033[H\\033[2J'; fi; }; ";

std::string UnitsPrompt(int slot) {
  return std::string("Enter new units of measurement, 5 characters maximum.") + LineBreak +
         "Use a space to blank an item" + DoubleBreak + "Entry " + std::to_string(slot) + " of " +
         std::to_string(UnitSlots);
}

}  // namespace

bool SettingsTextAccepted(std::string_view text, std::string_view title) {
  if (text.find('"') == std::string_view::npos) return true;
  tk::MsgBox("A double quote (\") cannot be kept in the settings file", tk::vbOKOnly, title);
  return false;
}

void EditAllUnits(KestrumForm& k) {
  tk::ListBox& list = *k.List1;
  for (int slot = 1; slot <= UnitSlots;) {
    std::string current = list.List(slot - 1);
    // An empty answer ends the whole round, so an empty unit is offered as a space; accepting it
    // unchanged moves on to the next slot.
    if (current.empty()) current = " ";
    const std::string answer = tk::InputBox(UnitsPrompt(slot), "Enter Units", current);
    if (answer.empty()) return;
    if (!SettingsTextAccepted(answer, "Enter Units")) continue;  // the same entry again
    list.SetList(slot - 1, answer);
    ++slot;
  }
}

float RoundHalfEven(float value) {
  const float below = std::floor(value);
  const float fraction = value - below;
  // floor keeps the fraction from 0 up to 1 for negative values too. 2.5 has an even floor and
  // gives 2, 3.5 gives 4, and -2.5 has the floor -3 and gives -2.
  if (fraction > 0.5f || (fraction == 0.5f && std::fmod(below, 2.0f) != 0.0f)) return below + 1.0f;
  return below;
}

void EnterTextLength() {
  const std::string prompt = std::string("Enter maximum characters for each item - 9 min 80 max") + LineBreak +
                             "This should be set to 30 if CSV files are to be used by Pravo";
  const std::string answer =
      tk::InputBox(prompt, "Text Length", NumberText(static_cast<float>(UserSettings.TextLength)));
  const float value = LeadingNumber(answer);
  // Below 81 is in range, but a value above 80.5 would round to 81, past the
  // prompt's maximum: it is refused as 81 is.
  if (value >= 9.0f && value < 81.0f && RoundHalfEven(value) <= 80.0f)
    UserSettings.TextLength = static_cast<std::int16_t>(RoundHalfEven(value));
}

void ClearTextScreen() {
  // Redirected output is left alone, so no escape bytes end up in a file or pipe.
  if (::isatty(STDOUT_FILENO) != 1) return;
  std::fputs(ClearScreenSequence, stdout);
  // The sequence has no newline, so without the flush it could stay in the buffer.
  std::fflush(stdout);
}

void ShellEscape(KestrumForm& k) {
  ShellEscape(k, LargestFreeBlock(),
              [](const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
                return RunChildProgram(argv, environment);
              });
}

namespace {

// The interactive shell, so that the hint's EXIT is true in it.
ChildProgramResult RunEscapeShell(const std::string& shell, const ProgramRunner& runProgram) {
  const EscapeShell escape(shell);
  return runProgram(escape.Argv(), escape.Environment());
}

}  // namespace

void ShellEscape(KestrumForm& k, std::uint64_t largestFreeBlock, const ProgramRunner& runProgram) {
  // This comes before the forms are hidden, so a refusal has nothing to restore.
  if (largestFreeBlock <= ShellMemoryNeeded) {
    tk::MsgBox("Not enough memory for DOS shell", tk::vbOKOnly, "Low Memory");
    return;
  }
  tk::HideAllForms();
  // The definition and the call share one command string because a shell function exists only in
  // the shell process that defined it.
  runProgram({"/bin/sh", "-c", std::string(ClsDefinition) + "cls"}, {});
  runProgram({"/bin/sh", "-c", "echo  === type in EXIT and press return to exit shell ==="}, {});
  const char* shell = std::getenv("SHELL");
  // The null test must come before the dereference. Only a shell that did not start leads to
  // /bin/sh; how a started one ended is not looked at.
  if (shell == nullptr || *shell == '\0' || !RunEscapeShell(shell, runProgram).started) {
    RunEscapeShell("/bin/sh", runProgram);
  }
  tk::ShowAllForms();
  // Files made or erased in the shell show at once; the selection stays by name.
  k.File1->Refresh();
}

void ShowCsvLayout(KestrumForm& k) { ShowCsvLayoutForm(k.CSVoptions); }
