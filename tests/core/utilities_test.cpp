/*
 * Drives the main window's menu handlers and ShellEscape against a scripted screen, then checks
 * the boxes shown, the list contents and UserSettings. Answers are queued on screen_ before the
 * handler is called, because the handler asks its questions before it returns. The shell tests
 * pass ShellEscape a callback in place of a real child process, so they can record its commands
 * and look at the start-up file while it exists. The settings, the list and the SHELL variable are
 * state that a test has to set up or restore itself.
 */
#include "core/utilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/main_window_fixture.h"
#include "core/user_settings.h"
#include "csvlayout/csv_layout_form.h"
#include "toolkit/forms.h"

namespace {

using testing_support::Asked;
using testing_support::Input;
using testing_support::MainWindowTest;
using testing_support::Message;

std::string UnitsPrompt(int entry) {
  return "Enter new units of measurement, 5 characters maximum.\rUse a space to blank an item\r\rEntry " +
         std::to_string(entry) + " of 20";
}

using UtilitiesTest = MainWindowTest;

// The empty third answer stands for Cancel. Entries 1 and 2 are already in the list by then and
// stay, while entry 4 is never asked.
TEST_F(UtilitiesTest, UnitsEditorCancelledAtEntry3KeepsTheEarlierAnswers) {
  KestrumForm& k = Start();
  screen_.AnswerInputBox("cm").AnswerInputBox("kilogram").AnswerInputBox("");
  mnuEdit_Click(k, 3);
  EXPECT_EQ(Asked(screen_.boxes),
            (std::vector{Input(UnitsPrompt(1), "Enter Units", "m."), Input(UnitsPrompt(2), "Enter Units", "m2"),
                         Input(UnitsPrompt(3), "Enter Units", "m3")}));
  EXPECT_EQ(k.List1->List(0), "cm");
  EXPECT_EQ(k.List1->List(1), "kilogram");  // taken whole
  EXPECT_EQ(k.List1->List(2), "m3");
  EXPECT_EQ(k.List1->List(3), "No.");
}

TEST_F(UtilitiesTest, UnitsEditorOffersABlankForAnEmptyLineAndAsksAgainAfterAQuote) {
  KestrumForm& k = Start();
  screen_.AnswerInputBox("in\"").AnswerMsgBox(tk::vbOK);
  // Entries 1 to 7 are answered with their present text and the others with a blank. Together with
  // the refused quote and its message that makes 22 boxes, so entry n is at boxes[n + 1] and entry
  // 8 at boxes[9].
  for (int entry = 1; entry <= 20; ++entry) screen_.AnswerInputBox(entry <= 7 ? k.List1->List(entry - 1) : " ");
  mnuEdit_Click(k, 3);
  ASSERT_EQ(screen_.boxes.size(), 22u);
  EXPECT_EQ(Asked({screen_.boxes[0], screen_.boxes[1], screen_.boxes[2]}),
            (std::vector{Input(UnitsPrompt(1), "Enter Units", "m."),
                         Message("A double quote (\") cannot be kept in the settings file", "Enter Units"),
                         Input(UnitsPrompt(1), "Enter Units", "m.")}));
  EXPECT_EQ(Asked({screen_.boxes[9]}), std::vector{Input(UnitsPrompt(8), "Enter Units", " ")});
  EXPECT_EQ(k.List1->List(7), " ");
  // The list counts from 0 and UnitsTable from 1, so List(7) goes to UnitsTable[8], where the
  // blank is stored as an empty string.
  UnitsFromList(k);
  EXPECT_EQ(UserSettings.UnitsTable[1], "m.");
  EXPECT_EQ(UserSettings.UnitsTable[8], "");
}

TEST_F(UtilitiesTest, TextLengthTakesTheLeadingNumberBetween9And80) {
  // The range is tested before rounding: 8.9 would round to 9 but is refused, leaving 30. Halves
  // go to the even neighbour, so 12.5 gives 12 and 13.5 gives 14, and 80.5 still gives 80.
  const struct {
    std::optional<std::string> answer;  // nullopt: Cancel
    int length;                         // from 30
  } cases[] = {
      {"9", 9},     {"80", 80},  {"8", 30}, {"81", 30},         {"12.5", 12}, {"13.5", 14}, {"25abc", 25},
      {"  40", 40}, {"abc", 30}, {"", 30},  {std::nullopt, 30}, {"8.9", 30},  {"80.5", 80}, {"80.9", 30},
  };  // below 81 is in range, but never a length past the prompt's 80
  KestrumForm& k = Start();
  const std::string prompt =
      "Enter maximum characters for each item - 9 min 80 max\rThis should be set to 30 if CSV files are to be used by "
      "Pravo";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer.value_or("(Cancel)"));
    // Set back to 30 each time, so that a refused answer shows as 30 and the prompt's default
    // stays " 30".
    UserSettings.TextLength = 30;
    screen_.boxes.clear();
    screen_.AnswerInputBox(c.answer.value_or(""));
    mnuEdit_Click(k, 4);
    EXPECT_EQ(Asked(screen_.boxes), std::vector{Input(prompt, "Text Length", " 30")});
    EXPECT_EQ(UserSettings.TextLength, c.length);
  }
}

// The halves used here are exact in a float, so they are true ties and not values slightly to one
// side.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
  const std::pair<float, float> cases[] = {{12.5f, 12}, {13.5f, 14}, {12.4f, 12}, {12.6f, 13}, {9.0f, 9}, {80.5f, 80}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(RoundHalfEven(value), rounded) << value;
}

struct ShellCase {
  const char* what;
  std::uint64_t freeBytes;
  const char* shell;  // $SHELL; nullptr: unset
  std::vector<std::vector<std::string>> runs;
};

TEST_F(UtilitiesTest, FilesMadeInTheShellAreListedOnReturn) {
  KestrumForm& k = Start();
  ASSERT_EQ(k.File1->ListCount(), 0);
  ShellEscape(k, 200000, [&](const std::vector<std::string>& argv, const std::vector<std::string>&) {
    // The screen clearing and the hint also come through this callback, both with "-c"; the file
    // is made only when the interactive shell itself would run.
    if (argv.size() < 2 || argv[1] != "-c") std::ofstream(dir_.path() / "NEW.DXF") << "0\r\n";
    return ChildProgramResult{};
  });
  ASSERT_EQ(k.File1->ListCount(), 1);
  EXPECT_EQ(k.File1->List(0), "NEW.DXF");
}

TEST_F(UtilitiesTest, ShellEscapeRunsClsTheHintAndTheUsersShell) {
  const std::vector<std::string> cls = {"/bin/sh", "-c",
                                        "cls() { if [ -t 1 ]; then printf '\\033[H\\033[2J'; fi; }; cls"};
  const std::vector<std::string> hint = {"/bin/sh", "-c", "echo  === type in EXIT and press return to exit shell ==="};
  // The pair 100000 and 100001 marks the limit: the first is refused without running a command,
  // the second goes ahead. A SHELL that fails to start is followed by /bin/sh.
  const ShellCase cases[] = {
      {"low memory", 100000, "/bin/bash", {}},
      {"the user's shell", 100001, "/bin/bash", {cls, hint, {"/bin/bash", "--rcfile", "<start-up file>"}}},
      {"no SHELL", 200000, nullptr, {cls, hint, {"/bin/sh", "ENV=<start-up file>"}}},
      {"a SHELL that cannot start",
       200000,
       "/no/shell",
       {cls, hint, {"/no/shell"}, {"/bin/sh", "ENV=<start-up file>"}}},
      {"a shell without a start-up file of ours", 200000, "/usr/bin/fish", {cls, hint, {"/usr/bin/fish"}}},
  };
  KestrumForm& k = Start();
  const char* before = std::getenv("SHELL");
  // Copied because the setenv calls below may invalidate what getenv returned; afterwards the
  // pointer only tells whether SHELL was set.
  const std::string saved = before != nullptr ? before : "";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.shell != nullptr) ::setenv("SHELL", c.shell, 1);
    else ::unsetenv("SHELL");
    screen_.boxes.clear();
    screen_.suspends = screen_.resumes = 0;
    const bool low = c.freeBytes <= 100000;
    if (low) screen_.AnswerMsgBox(tk::vbOK);
    std::vector<std::vector<std::string>> runs;
    // Adds up how deeply the screen is suspended at each run. One suspension throughout gives 1
    // per run, so three commands must add up to 3.
    int suspendedDuringRuns = 0;
    std::vector<std::string> startUpFiles;
    ShellEscape(k, c.freeBytes, [&](const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
      // The start-up file by a name of its own; the environment after argv.
      std::vector<std::string> run;
      // Taken by value so that the changing file name can be replaced by a fixed mark, which lets
      // the runs be compared with the table.
      for (std::string word : argv) {
        if (word.find("/kestrum-shell-") != std::string::npos) {
          startUpFiles.push_back(word);
          word = "<start-up file>";
        }
        run.push_back(word);
      }
      for (const std::string& setting : environment) {
        // A setting such as ENV=path is split after the equals sign: the path is kept for the
        // checks, and "ENV=" plus the mark is recorded.
        startUpFiles.push_back(setting.substr(setting.find('=') + 1));
        run.push_back(setting.substr(0, setting.find('=') + 1) + "<start-up file>");
      }
      if (!startUpFiles.empty()) {
        // The contents have to be read during the run, since the file must be gone once
        // ShellEscape returns.
        EXPECT_NE(testing_support::ReadFileBytes(startUpFiles.back()).find("EXIT()"), std::string::npos);
      }
      runs.push_back(run);
      suspendedDuringRuns += screen_.suspends - screen_.resumes;
      ChildProgramResult result;
      // Reporting this one shell as not started is what brings on the fallback to /bin/sh.
      result.started = argv[0] != "/no/shell";
      return result;
    });
    EXPECT_EQ(runs, c.runs);
    for (const std::string& file : startUpFiles) EXPECT_FALSE(std::filesystem::exists(file)) << "left behind";
    EXPECT_EQ(suspendedDuringRuns, static_cast<int>(c.runs.size()));  // the forms stay hidden meanwhile
    EXPECT_EQ(screen_.suspends, low ? 0 : 1);
    EXPECT_EQ(screen_.resumes, low ? 0 : 1);
    EXPECT_EQ(Asked(screen_.boxes), low ? std::vector{Message("Not enough memory for DOS shell", "Low Memory")}
                                        : std::vector<tk::BoxRecord>{});
  }
  // The environment belongs to the whole process, so a changed SHELL would carry over into later
  // tests.
  if (before != nullptr) ::setenv("SHELL", saved.c_str(), 1);
  else ::unsetenv("SHELL");
  // "cls" is a command that /bin/sh knows.
  EXPECT_EQ(RunChildProgram(cls).exitCode, 0);
}

TEST_F(UtilitiesTest, CsvFileFormatOpensTheLayoutFormBesideTheMainWindow) {
  KestrumForm& k = Start();
  mnuUtil_Click(k, 2);  // returns at once: the form is modeless
  // The main window holds the form, which must be open while the main window stays visible and no
  // message box has appeared.
  ASSERT_NE(k.CSVoptions, nullptr);
  EXPECT_TRUE(k.CSVoptions->Form.IsVisible());
  EXPECT_TRUE(k.Form.IsVisible());
  EXPECT_TRUE(screen_.Find("CSV File Format"));
  EXPECT_TRUE(screen_.boxes.empty());
}

}  // namespace
