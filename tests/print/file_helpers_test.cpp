/*
 * Checks the file and error helpers against real files in temporary directories and against a
 * scripted user. Where a box is to be answered, the test queues the buttons in a ScriptedUi or
 * FixingUi, installs it for its scope, calls the helper, and then compares the return value and
 * the boxes recorded in ui.shown. FileExists is expected to give 0 for a missing or empty file, 1
 * for one with content, and 2 when access fails and the box is cancelled; Retry makes it try
 * again. The error state is shared between calls: SetError fills it, ErrorDetailsBox shows it, and
 * a failed FileExists leaves its number in CurrentError.
 */
#include "print/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::FixingUi;
using testing_support::Lines;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::ShownBox;
using testing_support::WriteFileBytes;

const ShownBox AccessBox{ShownBox::Kind::Message,
                         Lines("Error occurred while accessing file, |may be invalid file name or path"),
                         "File Error",
                         tk::vbRetryCancel,
                         {}};

struct ExistsCase {
  const char* name;
  std::function<void(const ScopedTempDir&)> setup;
  std::string path;  // inside the temporary directory
  std::int16_t expected;
  // True in exactly the rows that expect 2: a missing or empty file is an ordinary answer and
  // brings up no box.
  bool boxShown;
};

std::ostream& operator<<(std::ostream& os, const ExistsCase& c) { return os << c.name; }

TEST(FileExistsTest, Cases) {
  const auto nothing = [](const ScopedTempDir&) {};
  const std::vector<ExistsCase> cases = {
      {"missing file", nothing, "absent.txt", 0, false},
      {"empty file", [](const ScopedTempDir& d) { WriteFileBytes(d / "empty.txt", ""); }, "empty.txt", 0, false},
      {"one byte", [](const ScopedTempDir& d) { WriteFileBytes(d / "one.txt", "x"); }, "one.txt", 1, false},
      {"directory", [](const ScopedTempDir& d) { std::filesystem::create_directory(d / "sub"); }, "sub", 2, true},
      {"missing directory on the path", nothing, "nodir/file.txt", 2, true},
      {"path through a file", [](const ScopedTempDir& d) { WriteFileBytes(d / "plain", "x"); }, "plain/file.txt", 2,
       true},
      {"FIFO is not opened", [](const ScopedTempDir& d) { mkfifo((d / "fifo").c_str(), 0600); }, "fifo", 2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    ScopedTempDir dir;
    c.setup(dir);
    // For nodir/file.txt and plain/file.txt this gives false instead of throwing, since a missing
    // or non-directory path part counts as not found.
    const auto before = std::filesystem::exists(dir / c.path);
    // Only a regular file is measured: file_size on the directory or the FIFO has no portable
    // result and may throw.
    const auto sizeBefore =
        before && std::filesystem::is_regular_file(dir / c.path) ? std::filesystem::file_size(dir / c.path) : 0;
    ScriptedUi ui;
    // Cases without a box leave this answer unused; the ui is made anew in each pass, so it cannot
    // answer a box of a later case.
    ui.Answer(tk::vbCancel);
    const tk::ScopedUserInterface installed(ui);
    // A plain blocking open of a FIFO that has no writer would wait here without end, so getting 2
    // back also shows that no such open was made.
    EXPECT_EQ(FileExists(dir / c.path), c.expected);
    EXPECT_EQ(ui.shown, c.boxShown ? std::vector<ShownBox>{AccessBox} : std::vector<ShownBox>{});
    EXPECT_EQ(std::filesystem::exists(dir / c.path), before);  // nothing made or removed
    if (before && std::filesystem::is_regular_file(dir / c.path)) {
      EXPECT_EQ(std::filesystem::file_size(dir / c.path), sizeBefore);
    }
  }
}

TEST(FileExistsTest, RelativeNameIsTakenFromTheCurrentDirectory) {
  ScopedTempDir dir;
  WriteFileBytes(dir / "here.txt", "x");
  const testing_support::ScopedCurrentDir cwd(dir.path());
  EXPECT_EQ(FileExists("here.txt"), 1);
  EXPECT_EQ(FileExists("./here.txt"), 1);
}

TEST(FileExistsTest, RetryTriesAgainOnceTheCauseIsGone) {
  ScopedTempDir dir;
  FixingUi ui;
  // A missing file alone would give 0 with no box, so the first try must fail on the missing
  // folder. The callback makes folder and file while the box is up, and the second try finds 4
  // bytes and gives 1.
  ui.onBox = [&] {
    std::filesystem::create_directory(dir / "late");
    WriteFileBytes(dir / "late/file.txt", "data");
  };
  ui.Answer(tk::vbRetry);
  const tk::ScopedUserInterface installed(ui);
  EXPECT_EQ(FileExists(dir / "late/file.txt"), 1);
  EXPECT_EQ(ui.shown, std::vector<ShownBox>{AccessBox});
}

TEST(FileExistsTest, RetryKeepsAskingWhileAccessFails) {
  ScopedTempDir dir;
  ScriptedUi ui;
  ui.Answer(tk::vbRetry).Answer(tk::vbRetry).Answer(tk::vbCancel);
  const tk::ScopedUserInterface installed(ui);
  // 2 comes back only once Cancel is pressed: two Retries and the Cancel make three boxes.
  EXPECT_EQ(FileExists(dir / "no/such"), 2);
  EXPECT_EQ(ui.shown.size(), 3u);
}


// A program that installed no interface gets the way out of every box, so a
// guarded step ends instead of retrying for ever.
TEST(FileExistsTest, WithoutAnInterfaceEveryBoxTakesTheWayOut) {
  tk::UserInterface* previous = tk::InstallUserInterface(nullptr);
  const std::pair<int, int> answers[] = {{tk::vbOKOnly, tk::vbOK},
                                         {tk::vbOKCancel, tk::vbCancel},
                                         {tk::vbYesNoCancel, tk::vbCancel},
                                         {tk::vbYesNo, tk::vbNo},
                                         {tk::vbRetryCancel, tk::vbCancel}};
  for (const auto& [buttons, answer] : answers) {
    ASSERT_EQ(tk::MsgBox("Question", buttons, "Title"), answer) << "buttons " << buttons;
  }
  ScopedTempDir dir;
  EXPECT_EQ(FileExists(dir / "no/such"), 2);
  tk::InstallUserInterface(previous);
}
TEST(FileExistsTest, UnreadableFileIsAnAccessFailure) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ScopedTempDir dir;
  WriteFileBytes(dir / "secret", "x");
  // Removing a file needs rights on its directory, not on the file, so the directory can still be
  // cleared afterwards.
  std::filesystem::permissions(dir / "secret", std::filesystem::perms::none);
  ScriptedUi ui;
  ui.Answer(tk::vbCancel);
  const tk::ScopedUserInterface installed(ui);
  EXPECT_EQ(FileExists(dir / "secret"), 2);
  EXPECT_EQ(CurrentError.number, 70);
}

// Another path to the same file (a hard link) is the same file.
TEST(NamesSameFileTest, SameNameOrSameFile) {
  ScopedTempDir dir;
  WriteFileBytes(dir / "plan.dxf", "x");
  std::filesystem::create_hard_link(dir / "plan.dxf", dir / "plan.csv");
  EXPECT_TRUE(NamesSameFile(dir / "plan.dxf", dir / "plan.csv"));
  // This test makes no a.dxf, so equal names are enough without a file behind them.
  EXPECT_TRUE(NamesSameFile("a.dxf", "a.dxf"));
  EXPECT_FALSE(NamesSameFile(dir / "plan.dxf", dir / "other.csv"));
}

TEST(ErrorNumberTest, Texts) {
  const std::vector<std::pair<int, std::string>> cases = {
      {5, "Illegal function call"},   {27, "Out of paper"},   {53, "File not found"}, {62, "Input past end of file"},
      {75, "Path/File access error"}, {76, "Path not found"}, {6, "Overflow"},        {999, "Device I/O error"},
  };
  for (const auto& [number, text] : cases) EXPECT_EQ(ErrorText(number), text) << number;
}

TEST(ErrorBoxTest, DetailsBoxTextsWordForWord) {
  struct Case {
    int number;
    std::string device;
    std::string text;
  };
  const std::vector<Case> cases = {
      {53, "", "Description : File not found|Error Type  : 53|Device      : "},
      {27, "LPT1", "Description : Out of paper|Error Type  : 27|Device      : LPT1"},
  };
  for (const auto& c : cases) {
    ScriptedUi ui;
    ui.Answer(tk::vbCancel);
    const tk::ScopedUserInterface installed(ui);
    // ErrorDetailsBox takes no arguments and shows what SetError stored last, so this call has to
    // come first. An empty device still leaves its label in the box.
    SetError(c.number, c.device);
    EXPECT_EQ(ErrorDetailsBox(), tk::vbCancel);
    EXPECT_EQ(
        ui.shown,
        (std::vector<ShownBox>{{ShownBox::Kind::Message, Lines(c.text), "Error Occurred", tk::vbRetryCancel, {}}}));
  }
}

TEST(ErrorBoxTest, FileErrorBoxReturnsTheButton) {
  ScriptedUi ui;
  ui.Answer(tk::vbRetry).Answer(tk::vbCancel);
  const tk::ScopedUserInterface installed(ui);
  EXPECT_EQ(FileErrorBox(), tk::vbRetry);
  EXPECT_EQ(FileErrorBox(), tk::vbCancel);
  EXPECT_EQ(ui.shown, (std::vector<ShownBox>{AccessBox, AccessBox}));
}

}  // namespace
