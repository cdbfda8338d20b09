#include "print/view_file.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_programs_folder.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"
#include "toolkit/backend.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedProgramsFolder;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::ShownBox;
using testing_support::WriteFileBytes;

// Records when the terminal is handed over and taken back, and whether the
// viewer had run by then.
class HandOverBackend : public tk::Backend {
 public:
  int Width() const override { return 80; }
  int Height() const override { return 25; }
  int ColourCount() const override { return 16; }
  void WriteCell(int, int, const tk::Cell&) override {}
  void SetCursor(int, int, bool) override {}
  void Flush() override {}
  bool PollEvent(tk::InputEvent&, int) override { return false; }
  void Suspend() override { events.push_back(std::filesystem::exists("args.txt") ? "suspend after run" : "suspend"); }
  void Resume() override { events.push_back(std::filesystem::exists("args.txt") ? "resume after run" : "resume"); }
  std::vector<std::string> events;
};

ShownBox Box(std::string text, std::string title) {
  return {ShownBox::Kind::Message, Lines(std::move(text)), std::move(title), tk::vbOKOnly, {}};
}

const ShownBox NoFileBox = Box("No file selected !", "No File");
const ShownBox ViewerMissingBox =
    Box("Unable to find support program VIEW.EXE|in the current directory", "File Missing");
const ShownBox LowMemoryBox = Box("Not enough free memory to view file", "Low Memory");
const ShownBox LongLineBox =
    Box("Line lengths in file exceed 80 characters,|file may not be a valid ASCii file", "Invalid File");
const ShownBox ViewFailedBox = Box("Error occurred while accessing file", "View File Error");
ShownBox FileErrorBox(const std::string& name) {
  return Box("Error ! unable to access selected file :|| " + name, "File Error");
}

// A stand-in viewer that writes each argument it gets on a line of args.txt.
const char* const RecordingViewer = "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.txt\n";

// dir_ is declared first because cwd_ and programs_ are made from its path, and backend_ before
// previousBackend_, whose initializer hands it to the toolkit. The destructor puts the old backend
// back while backend_ still exists, so the toolkit is not left pointing at a destroyed object.
class ViewFileTest : public ::testing::Test {
 protected:
  ViewFileTest() : cwd_(dir_.path()), installed_(ui_), previousBackend_(tk::SetBackend(&backend_)) {}
  ~ViewFileTest() override { tk::SetBackend(previousBackend_); }

  // The mode is a parameter so that a test can have a viewer that is there but can't be executed.
  void InstallViewer(const char* script = RecordingViewer, mode_t mode = 0755) {
    WriteFileBytes(programs_ / "view.exe", script);
    chmod((programs_ / "view.exe").c_str(), mode);
  }
  std::string ViewerArgs() const { return ReadFileBytes("args.txt"); }

  ScopedTempDir dir_;
  ScopedCurrentDir cwd_;
  ScopedProgramsFolder programs_{dir_.path() / "libexec"};
  ScriptedUi ui_;
  tk::ScopedUserInterface installed_;
  HandOverBackend backend_;
  tk::Backend* previousBackend_;
};

TEST_F(ViewFileTest, ChecksComeInTheirOrder) {
  struct Case {
    const char* name;
    bool viewer;
    std::string file;  // written as plan.txt when not empty
    std::string viewed;
    std::vector<ShownBox> boxes;
  };
  // Rows that fail two checks show the order. No name and no viewer gives only NoFileBox; gone.txt
  // and no viewer gives only ViewerMissingBox. So the name is checked first, then the viewer, then
  // the file.
  const std::vector<Case> cases = {
      {"empty name", true, "x", "", {NoFileBox}},
      {"blank name", true, "x", "    ", {NoFileBox}},
      {"no name and no viewer", false, "", "", {NoFileBox}},
      {"viewer missing before file missing", false, "", "gone.txt", {ViewerMissingBox}},
      {"viewer missing, file there", false, "x", "plan.txt", {ViewerMissingBox}},
      {"file missing", true, "", "gone.txt", {FileErrorBox("gone.txt")}},
      {"file missing, name trimmed", true, "", "  gone.txt  ", {FileErrorBox("gone.txt")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one directory, so what the row before left is removed first.
    std::filesystem::remove(programs_ / "view.exe");
    std::filesystem::remove("plan.txt");
    if (c.viewer) InstallViewer();
    if (!c.file.empty()) WriteFileBytes("plan.txt", c.file);
    ui_.shown.clear();
    std::string name = c.viewed;
    ViewFile(name);
    EXPECT_EQ(ui_.shown, c.boxes);
    EXPECT_FALSE(std::filesystem::exists("args.txt"));
    // A refused name must not even cause the terminal to be handed over.
    EXPECT_TRUE(backend_.events.empty());
  }
}

// A file of no bytes gets the same box as a missing one.
TEST_F(ViewFileTest, EmptyFileIsNotViewed) {
  InstallViewer();
  WriteFileBytes("empty.txt", "");
  std::string name = "empty.txt";
  ViewFile(name);
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{FileErrorBox("empty.txt")});
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

TEST_F(ViewFileTest, FileLargerThanFreeMemoryIsRefused) {
  InstallViewer();
  // Sparse: takes no room on the disk, but no machine has this much free.
  WriteFileBytes("huge.txt", "");
  // 2^43 bytes are 8 TiB. The 1 is widened first because the shift is too far for a 32-bit int.
  std::filesystem::resize_file("huge.txt", std::uintmax_t{1} << 43);
  std::string name = "huge.txt";
  ViewFile(name);
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{LowMemoryBox});
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

TEST_F(ViewFileTest, FirstLineOfMoreThan80CharactersIsWarnedAboutAndStillViewed) {
  struct Case {
    const char* name;
    std::string file;
    bool warned;
  };
  // Only the first line is measured, so the 100 b's on a second line pass. NUL bytes do not count:
  // 40 + 5 + 40 is 85 bytes but 80 characters. A lone LF ends the line too, so 50 + LF + 50 counts
  // as 50.
  const std::vector<Case> cases = {
      {"80 characters, CR LF", std::string(80, 'a') + "\r\nshort\r\n", false},
      {"81 characters, CR LF", std::string(81, 'a') + "\r\nshort\r\n", true},
      {"80 characters, LF only", std::string(80, 'a') + "\n" + std::string(100, 'b') + "\n", false},
      {"81 characters, LF only", std::string(81, 'a') + "\n", true},
      {"80 characters and NUL bytes", std::string(40, 'a') + std::string(5, '\0') + std::string(40, 'a'), false},
      {"long line ended by a lone LF in a CR file", std::string(50, 'a') + "\n" + std::string(50, 'a'), false},
      {"no line end at all", std::string(10000, 'a'), true},
  };
  InstallViewer();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the trace of the row before could pass for this one's.
    std::filesystem::remove("args.txt");
    WriteFileBytes("plan.txt", c.file);
    ui_.shown.clear();
    std::string name = " plan.txt ";
    ViewFile(name);
    // ViewFile trims the caller's own string, and the viewer gets the trimmed name.
    EXPECT_EQ(name, "plan.txt");
    EXPECT_EQ(ui_.shown, c.warned ? std::vector<ShownBox>{LongLineBox} : std::vector<ShownBox>{});
    EXPECT_EQ(ViewerArgs(), "[plan.txt]\n");
  }
}

TEST_F(ViewFileTest, TerminalIsHandedOverAroundTheViewer) {
  InstallViewer();
  WriteFileBytes("plan.txt", "text\r\n");
  std::string name = "plan.txt";
  ViewFile(name);
  EXPECT_TRUE(ui_.shown.empty());
  // "after run" in the second entry shows that ViewFile waits for the viewer to end before it
  // takes the terminal back.
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"suspend", "resume after run"}));
}

TEST_F(ViewFileTest, NameArrivesAsOneArgumentAndRunsNothingElse) {
  InstallViewer();
  // Split at its blanks, this name would give several bracketed lines in args.txt. A shell would
  // also run the touch commands, whose files the loop below looks for.
  const std::string odd = "my plan; touch hacked $(touch hacked2) `touch hacked3` -x.txt";
  WriteFileBytes(odd, "text\r\n");
  std::string name = odd;
  ViewFile(name);
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(ViewerArgs(), "[" + odd + "]\n");
  for (const char* made : {"hacked", "hacked2", "hacked3"}) EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

TEST_F(ViewFileTest, ViewerThatCannotBeStartedIsReported) {
  // Without the execute bit the viewer passes the check for a missing program and fails only when
  // started, with the terminal already handed over. The terminal must be taken back all the same,
  // hence a plain "resume".
  InstallViewer(RecordingViewer, 0644);
  WriteFileBytes("plan.txt", "text\r\n");
  std::string name = "plan.txt";
  ViewFile(name);
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{ViewFailedBox});
  EXPECT_EQ(backend_.events, (std::vector<std::string>{"suspend", "resume"}));
}

TEST_F(ViewFileTest, NameThatIsNoRegularFileIsRefusedAfterCancelWithoutWaiting) {
  // FileExists lets these through when its box is cancelled; reading a FIFO
  // without a writer, or /dev/zero, would never end.
  InstallViewer();
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  std::filesystem::create_directory("folder");
  const ShownBox accessBox{ShownBox::Kind::Message,
                           Lines("Error occurred while accessing file, |may be invalid file name or path"),
                           "File Error",
                           tk::vbRetryCancel,
                           {}};
  for (const char* viewed : {"pipe", "/dev/zero", "folder"}) {
    SCOPED_TRACE(viewed);
    ui_.shown.clear();
    // The Cancel is meant for accessBox. ViewFailedBox after it shows that ViewFile went on and
    // then refused the name itself.
    ui_.Answer(tk::vbCancel);
    std::string name = viewed;
    ViewFile(name);
    EXPECT_EQ(ui_.shown, (std::vector<ShownBox>{accessBox, ViewFailedBox}));
    EXPECT_FALSE(std::filesystem::exists("args.txt"));
  }
}

TEST_F(ViewFileTest, AViewerInTheFolderOfTheFileIsNeverRun) {
  // A folder of drawings (an unpacked archive, a share) is no place for code.
  WriteFileBytes("plan.txt", "text\r\n");
  WriteFileBytes("view.exe", "#!/bin/sh\n: > planted.txt\n");
  chmod("view.exe", 0755);
  std::string name = "plan.txt";
  ViewFile(name);
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{ViewerMissingBox});
  // Now both viewers exist, and the one in the programs folder is run. The name and file are
  // unchanged, so the first refusal was due to the viewer alone.
  InstallViewer();
  ViewFile(name);
  EXPECT_EQ(ViewerArgs(), "[plan.txt]\n");
  EXPECT_FALSE(std::filesystem::exists("planted.txt"));
}

TEST_F(ViewFileTest, ViewerOnThePathIsNotUsed) {
  // Only the view.exe of the programs' folder counts, even when one is on PATH.
  WriteFileBytes("plan.txt", "text\r\n");
  std::filesystem::create_directory("bin");
  WriteFileBytes("bin/view.exe", RecordingViewer);
  chmod("bin/view.exe", 0755);
  // Copied into a string because the pointer from getenv may no longer hold once setenv has
  // changed the variable.
  const std::string path = getenv("PATH") ? getenv("PATH") : "";
  // PATH now holds nothing but bin, so a search by name would find this view.exe.
  setenv("PATH", (dir_.path() / "bin").c_str(), 1);
  std::string name = "plan.txt";
  ViewFile(name);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{ViewerMissingBox});
  EXPECT_FALSE(std::filesystem::exists("args.txt"));
}

// The 81 characters bring up the long-line box, whose answer has to be queued before ViewFile is
// called. Finding the form's caption in the session afterwards shows that the screen was drawn
// again once the viewer had ended.
TEST(ViewFileHeadlessTest, FormsAreTakenOffAndRedrawnAroundTheViewer) {
  ScopedTempDir dir;
  const ScopedCurrentDir cwd(dir.path());
  const ScopedProgramsFolder programs(dir.path() / "libexec");
  WriteFileBytes(programs / "view.exe", RecordingViewer);
  chmod((programs / "view.exe").c_str(), 0755);
  WriteFileBytes("wide.txt", std::string(81, 'w') + "\r\n");
  tk::HeadlessSession session;
  tk::Form form("Main");
  form.Caption = "Main Window";
  form.Move(0, 0, 40, 10);
  form.Show();
  session.AnswerMsgBox(tk::vbOK);
  std::string name = "wide.txt";
  ViewFile(name);
  EXPECT_EQ(session.suspends, 1);
  EXPECT_EQ(session.resumes, 1);
  ASSERT_EQ(session.boxes.size(), 1u);
  EXPECT_EQ(session.boxes[0].title, "Invalid File");
  EXPECT_EQ(session.boxes[0].text,
            Lines("Line lengths in file exceed 80 characters,|file may not be a valid ASCii file"));
  EXPECT_EQ(ReadFileBytes("args.txt"), "[wide.txt]\n");
  EXPECT_TRUE(session.Find("Main Window").has_value()) << session.Text();
}

}  // namespace
