// The Make Bill dialog on the headless backend: the real form, its real
// modal loop and the real run, driven by scripted keys and clicks, with the
// run's message boxes answered by a small UI that can look at each box.
#include "bill/make_bill_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bill/batch_command.h"
#include "bill/make_bill_screen.h"
#include "bill/test_drawing.h"
#include "core/kestrum_form.h"
#include "core/main_window.h"
#include "core/settings_file.h"
#include "core/start_up.h"
#include "core/user_settings.h"
#include "support/box_lines.h"
#include "support/scoped_config_home.h"
#include "support/scoped_programs_folder.h"
#include "support/scoped_temp_dir.h"
#include "support/text_file_lines.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  std::string title;
  std::string text;  // CR-separated lines, as passed
  friend bool operator==(const Box&, const Box&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Box& b) {
    std::string t = b.text;
    for (auto& c : t)
      if (c == '\r') c = '|';
    return os << "{\"" << b.title << "\", \"" << t << "\"}";
  }
};

using testing_support::Lines;

// Answers the run's boxes by looking at them (a scripted queue cannot: which
// "Verify Text" box says Yes depends on the drawing), records them, and runs
// an action after each one, e.g. to queue the keys that leave the dialog once
// the statistics have been shown. Events go on to the forms toolkit.
class DialogUi final : public tk::UserInterface {
 public:
  int MessageBox(std::string_view text, int buttons, std::string_view title) override {
    shown.push_back({std::string(title), std::string(text)});
    const int answer = answerBox ? answerBox(shown.back()) : 0;
    if (afterBox) afterBox(shown.back());
    if (answer != 0) return answer;
    return buttons == tk::vbYesNo || buttons == tk::vbYesNoCancel ? tk::vbYes
           : buttons == tk::vbRetryCancel                         ? tk::vbRetry
                                                                  : tk::vbOK;
  }
  std::string InputBox(std::string_view, std::string_view, std::string_view defaultText) override {
    return std::string(defaultText);
  }
  void DoEvents() override { tk::FormsUserInterface().DoEvents(); }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& b : shown) titles.push_back(b.title);
    return titles;
  }
  const Box* Find(std::string_view title) const {
    for (const auto& b : shown)
      if (b.title == title) return &b;
    return nullptr;
  }

  std::vector<Box> shown;
  std::function<int(const Box&)> answerBox;  // 0: the first button
  std::function<void(const Box&)> afterBox;
};

// "Verify Text": Yes for the candidate that is text, No for the others.
std::function<int(const Box&)> AcceptLine(std::string text) {
  return [text](const Box& b) -> int {
    if (b.title != "Verify Text") return 0;
    return b.text.find("\"" + text + "\"") != std::string::npos ? tk::vbYes : tk::vbNo;
  };
}

// A directory of its own as the current directory, removed afterwards.
// A temporary directory that is the current directory while it lives.
class ScopedWorkDir {
 public:
  ScopedWorkDir() : enter_(dir_.path()) {}
  const fs::path& Path() const { return dir_.path(); }

 private:
  testing_support::ScopedConfigHome config_;
  testing_support::ScopedTempDir dir_;
  testing_support::ScopedCurrentDir enter_;
  testing_support::ScopedProgramsFolder programs_{dir_.path() / "programs"};
};

std::string ReadFile(const fs::path& path) { return testing_support::ReadFileBytes(path.string()); }
void WriteFile(const fs::path& path, std::string_view bytes) { testing_support::WriteFileBytes(path.string(), bytes); }

// A viewer in the programs' folder that notes in viewed.txt what it was
// asked to show.
void InstallNotingViewer() {
  WriteFile("programs/view.exe", "#!/bin/sh\nprintf '%s' \"$1\" > viewed.txt\n");
  fs::permissions("programs/view.exe", fs::perms::owner_all);
}

const fs::path DemoPlan = fs::path(KESTRUM_SOURCE_DIR) / "demo" / "PLAN.DXF";
// The first TEXT of the demo drawing's ENTITIES; its layer name comes first.
constexpr const char* DemoFirstText = "PUMP HOUSE - GROUND FLOOR PLAN";

// Where the dialog's display controls lie on the 80x25 screen (the form at
// row 1, column 1, with its border, caption row and menu bar).
constexpr int Label2X = 55, Label2Y = 4, LabelWidth = 18;
constexpr int Label3X = 55, Label3Y = 5;
constexpr int BoxX = 41, BoxY = 7, BoxWidth = 31, BoxHeight = 14;

// The statistics text with the time of day at its end replaced by "<now>".
std::string WithoutEndTime(std::string text) {
  static const std::regex endTime("Time ended       : [0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  return std::regex_replace(text, endTime, "Time ended       : <now>");
}

std::string TrimNewlines(std::string text) {
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

class MakeBillDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = UserSettings;
    UserSettings = UserSettingsRecord{};
    UserSettings.DisplayBill = 1;
    UserSettings.TextLength = 30;
    fs::copy_file(DemoPlan, work_.Path() / "Plan.dxf");
    UseNames("Plan.dxf", "Plan.csv");
  }
  void TearDown() override { UserSettings = savedSettings_; }

  // The names the main window passes to the next showing.
  void UseNames(std::string input, std::string output) {
    input_ = std::move(input);
    output_ = std::move(output);
  }

  // Leaves the dialog by Exit once a box with this title has been answered.
  void ExitAfter(std::string title) {
    ui_.afterBox = [this, title](const Box& b) {
      if (b.title == title) session_.Alt('x');
    };
  }

  void RunDialog() {
    tk::ScopedUserInterface scoped(ui_);
    ShowMakeBillDialog(input_, output_);
  }

  std::string Label2() { return session_.Text(Label2X, Label2Y, LabelWidth, 1); }
  std::string Label3() { return session_.Text(Label3X, Label3Y, LabelWidth, 1); }
  std::string ProgressBox() { return TrimNewlines(session_.Text(BoxX, BoxY, BoxWidth, BoxHeight)); }

  ScopedWorkDir work_;
  tk::HeadlessSession session_;
  DialogUi ui_;

 private:
  UserSettingsRecord savedSettings_;
  std::string input_, output_;
};

TEST_F(MakeBillDialogTest, LoadsItsLayoutFromTheSettings) {
  UserSettings.RemoveValuesAndUnits = 1;
  UserSettings.ViewBillAfter = 0;
  UserSettings.UsePravoFormat = 1;
  UserSettings.OutputFileType = 1;
  UserSettings.DisplayBill = 1;
  std::string screen, fore, back;
  session_.Then([&] {
    screen = session_.Text(1, 1, 74, 22);
    fore = session_.ForeGrid(1, 1, 74, 22);
    back = session_.BackGrid(1, 1, 74, 22);
  });
  session_.Alt('x');
  RunDialog();
  EXPECT_EQ(screen, testing_support::MakeBillScreen({true, true, true, "Plan.dxf", "Plan.csv"}));
  // Background: brown form, black display labels and progress box.
  // Grid rows are 74 cells and a newline; row 3 holds Check2 and Label2,
  // row 14 Label4.
  EXPECT_EQ(back.substr(3 * 75, 74), "66666666666666666666666666666666677776666666666666666600000000000000000066");
  EXPECT_EQ(fore.substr(3 * 75, 74), "00eeeeeeeeeeeeeeeeeeeeeeeeeeeee00000000eeeeeeeeeeeeeee77777777777777777700");
  EXPECT_EQ(back.substr(14 * 75 + 2, 34), std::string(34, '0'));
  EXPECT_EQ(fore.substr(14 * 75 + 2, 34), std::string(34, '7'));
}

// The names show as they are, ampersands too, and a long one shows its end,
// the file's name, behind a cut mark, never half a wide character.
TEST_F(MakeBillDialogTest, NamesShowWholeOrByTheirEnd) {
  struct Row {
    std::string input, output;
    std::string label4, label5;
  };
  const std::string deep = "/home/user/drawings/site-a/ground floor/";
  const std::vector<Row> rows = {
      {"R&D plan.dxf", "R&D plan.csv", "R&D plan.dxf", "R&D plan.csv"},
      {deep + "PUMP HOUSE.DXF", deep + "A&B.CSV", "…ite-a/ground floor/PUMP HOUSE.DXF",
       "…wings/site-a/ground floor/A&B.CSV"},
      // The mark and 33 cells: the next 図 would stand half outside.
      {deep + "ÜBERSICHT_図面図面図面図面図面図面図面図面X.DXF", deep + "ÜBERSICHT.CSV",
       "…図面図面図面図面図面図面図面X.DXF", "…site-a/ground floor/ÜBERSICHT.CSV"},
  };

  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    UseNames(row.input, row.output);
    std::string label4, label5;
    session_.Then([&] {
      label4 = session_.Text(3, 15, 34, 1);
      label5 = session_.Text(3, 17, 34, 1);
    });
    session_.Alt('x');
    RunDialog();
    auto trimmed = [](std::string text) {
      while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
      return text;
    };
    EXPECT_EQ(trimmed(label4), row.label4);
    EXPECT_EQ(trimmed(label5), row.label5);
  }
}

// Load puts the settings into the boxes and Exit's StoreDialogOptions takes
// them back, with the changes made in between.
TEST_F(MakeBillDialogTest, StoresTheOptionsOnExit) {
  struct Row {
    const char* name;
    UserSettingsRecord before;
    std::function<void(tk::HeadlessSession&)> keys;
    UserSettingsRecord after;
  };
  auto settings = [](int display, int remove, int view, int pravo, int type) {
    UserSettingsRecord r;
    r.TextLength = 30;
    r.DisplayBill = static_cast<std::int16_t>(display);
    r.RemoveValuesAndUnits = static_cast<std::int16_t>(remove);
    r.ViewBillAfter = static_cast<std::int16_t>(view);
    r.UsePravoFormat = static_cast<std::int16_t>(pravo);
    r.OutputFileType = static_cast<std::int16_t>(type);
    return r;
  };
  const std::vector<Row> rows = {
      {"unchanged", settings(1, 0, 1, 0, 0), [](tk::HeadlessSession&) {}, settings(1, 0, 1, 0, 0)},
      {"all set", settings(1, 1, 1, 1, 1), [](tk::HeadlessSession&) {}, settings(1, 1, 1, 1, 1)},
      // Any file type but 0 leaves the designed ASCii selection.
      {"odd file type", settings(0, 0, 0, 0, 7), [](tk::HeadlessSession&) {}, settings(0, 0, 0, 0, 1)},
      // Shift+Tab from Make Bill reaches the last box, View Bill after.
      {"view toggled", settings(1, 0, 0, 0, 0), [](tk::HeadlessSession& s) { s.ShiftTab().Space(); },
       settings(1, 0, 1, 0, 0)},
      // Make Bill, Exit, the progress box, then Remove Values.
      {"remove toggled", settings(1, 0, 0, 0, 0), [](tk::HeadlessSession& s) { s.Tab().Tab().Tab().Space(); },
       settings(1, 1, 0, 0, 0)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    UserSettings = row.before;
    row.keys(session_);
    session_.Alt('x');
    RunDialog();
    EXPECT_EQ(UserSettings.DisplayBill, row.after.DisplayBill);
    EXPECT_EQ(UserSettings.RemoveValuesAndUnits, row.after.RemoveValuesAndUnits);
    EXPECT_EQ(UserSettings.ViewBillAfter, row.after.ViewBillAfter);
    EXPECT_EQ(UserSettings.UsePravoFormat, row.after.UsePravoFormat);
    EXPECT_EQ(UserSettings.OutputFileType, row.after.OutputFileType);
    EXPECT_FALSE(fs::exists("Plan.csv"));
  }
}

// The File menu's items are the two buttons: Make Bill runs, Exit leaves.
TEST_F(MakeBillDialogTest, FileMenuMakesTheBillAndExits) {
  ui_.answerBox = AcceptLine(DemoFirstText);
  ui_.afterBox = [this](const Box& b) {
    if (b.title == "Statistics") session_.Alt('f').Type("x");
  };
  session_.Alt('f').Type("b");
  RunDialog();
  EXPECT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Verify Text", "Statistics"}));
  EXPECT_EQ(session_.Pending(), 0U);
  EXPECT_TRUE(fs::exists("Plan.csv"));
}

TEST_F(MakeBillDialogTest, RemoveWarningComesBeforeAnyFileAndNoLeavesTheDialog) {
  // Value 1 in an active field while nothing is removed; a drawing that is
  // not there shows that no file was opened before the question.
  UserSettings.FieldBlank[4] = 0;
  UserSettings.RemoveValuesAndUnits = 0;
  UseNames("missing.dxf", "out.csv");
  ui_.answerBox = [](const Box& b) -> int { return b.title == "Warning !" ? tk::vbNo : 0; };
  ExitAfter("Warning !");
  session_.Enter();
  RunDialog();
  ASSERT_EQ(ui_.shown, (std::vector<Box>{{"Warning !", Lines("To extract Values from text the Remove Values after|"
                                                             "Use option must be selected otherwise unexpected|"
                                                             "results may occur - do you want to continue")}}));
  EXPECT_FALSE(fs::exists("out.csv"));
  EXPECT_EQ(UserSettings.RemoveValuesAndUnits, 0);
}

TEST_F(MakeBillDialogTest, StopInTheHeaderScanShowsCancelledThenStatistics) {
  ExitAfter("Statistics");
  // The click comes at the first look for events, in the header scan.
  session_.Enter().ClickText("Searching - Please Wait");
  RunDialog();
  ASSERT_EQ(ui_.Titles(), (std::vector<std::string>{"User Cancelled", "Statistics"}));
  EXPECT_EQ(ui_.shown[0].text, Lines("User has cancelled the creation of the|bill of materials CSV file"));
  EXPECT_EQ(WithoutEndTime(ui_.shown[1].text), Lines("DXF file version : Unknown|"
                                                     "DXF file size    : 10 kb||"
                                                     "Time started     : |"
                                                     "Time ended       : <now>||"
                                                     "Total lines processed in file  : 0|"
                                                     "Valid text items found in file : 0|"
                                                     "Items formatted to Text Length : 0"));
  EXPECT_FALSE(fs::exists("Plan.csv"));
}

// A failure inside a handler ends that handler only: the dialog is usable
// again afterwards, and Exit closes it.
TEST_F(MakeBillDialogTest, AFailureDuringARunLeavesTheDialogUsable) {
  ui_.answerBox = [this](const Box& b) -> int {
    if (b.title != "Verify Text") return 0;
    session_.Alt('x');
    throw std::runtime_error("a failure while the box is up");
  };
  session_.Enter();
  RunDialog();
  EXPECT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text"}));
  EXPECT_EQ(session_.Pending(), 0U);
}

// During a run the dialog still takes events: Make Bill, Exit and the menu
// do nothing then, and closing the window stops the run instead.
// A key in the progress box during the bill pass stops the run at the next
// look at the events: the bill so far stays, the statistics follow.
TEST_F(MakeBillDialogTest, KeyInTheBillPassStops) {
  ui_.answerBox = AcceptLine(DemoFirstText);
  ui_.afterBox = [this](const Box& b) {
    if (b.title == "Verify Text" && b.text.find(DemoFirstText) != std::string::npos) session_.Type("s");
    if (b.title == "Statistics") session_.Alt('x');
  };
  session_.Enter();
  RunDialog();
  ASSERT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Verify Text", "User Cancelled", "Statistics"}));
  const std::string& stats = ui_.shown.back().text;
  EXPECT_EQ(stats.find("Time started     : \r"), std::string::npos) << ui_.shown.back();
  const std::string itemsLine = "Valid text items found in file : ";
  const int items = std::stoi(stats.substr(stats.find(itemsLine) + itemsLine.size()));
  EXPECT_LT(items, 42);
  const auto bill = testing_support::TextFileLines("Plan.csv");
  ASSERT_FALSE(bill.empty());
  EXPECT_EQ(bill[0], "\"Kestrum\", 0        ,\"\",,,,,");
  EXPECT_LT(bill.size(), 52U);
}

// A hang-up or SIGTERM (the terminal's Hangup event) stops the run as a stop
// request does, in every stage; with the program ending, no box is shown any
// more and the bill is not viewed.
class MakeBillDialogHangupTest : public MakeBillDialogTest {
 protected:
  void RunWithHangup(bool inBillPass) {
    InstallNotingViewer();
    UserSettings.ViewBillAfter = 1;
    ui_.answerBox = AcceptLine(DemoFirstText);
    ui_.afterBox = [this, inBillPass](const Box& b) {
      if (inBillPass && b.title == "Verify Text" && b.text.find(DemoFirstText) != std::string::npos) session_.Hangup();
    };
    session_.Enter();
    if (!inBillPass) session_.Hangup();
    RunDialog();
    EXPECT_FALSE(fs::exists("viewed.txt"));
    EXPECT_EQ(session_.suspends, 0);
    EXPECT_EQ(session_.Pending(), 0U);
  }
};

TEST_F(MakeBillDialogHangupTest, InTheHeaderScan) {
  RunWithHangup(false);
  EXPECT_EQ(ui_.Titles(), (std::vector<std::string>{}));
  EXPECT_FALSE(fs::exists("Plan.csv"));
}

TEST_F(MakeBillDialogHangupTest, InTheBillPass) {
  RunWithHangup(true);
  EXPECT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Verify Text"}));
  const auto bill = testing_support::TextFileLines("Plan.csv");
  ASSERT_FALSE(bill.empty());
  EXPECT_LT(bill.size(), 52U);
}

// Label2 holds the count of the last line read whenever the screen is drawn
// and a box is up, and the events are looked at before every line: a key
// typed while the accepted Verify Text box is up is seen before the first
// line of the bill pass (the count not raised since the marker search), and
// the run stops there.
TEST_F(MakeBillDialogTest, CurrentLineIsLiveAndAStopLandsWhereItsKeyIsSeen) {
  std::vector<std::string> label2AtBoxes;
  std::string label2WhenSeen;
  ui_.answerBox = [&](const Box& b) -> int {
    label2AtBoxes.push_back(b.title + Label2());
    if (b.title == "Verify Text" && b.text.find(DemoFirstText) != std::string::npos) {
      session_.Then([&] { label2WhenSeen = Label2(); }).Type("s");
    }
    return AcceptLine(DemoFirstText)(b);
  };
  ExitAfter("Statistics");
  session_.Enter();
  RunDialog();
  // The demo's first TEXT marker is its 942nd line.
  EXPECT_EQ(label2AtBoxes,
            (std::vector<std::string>{"Verify Text 942", "Verify Text 942", "User Cancelled 942", "Statistics 942"}));
  EXPECT_EQ(label2WhenSeen, " 942");
  EXPECT_NE(ui_.shown.back().text.find(Lines("Total lines processed in file  : 942|"
                                             "Valid text items found in file : 0")),
            std::string::npos)
      << ui_.shown.back();
  EXPECT_EQ(testing_support::TextFileLines("Plan.csv").size(), 1U);

  // A drawing without TEXT: the count of its lines is up with the box.
  WriteFile("blocks.dxf", "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  UseNames("blocks.dxf", "blocks.csv");
  label2AtBoxes.clear();
  ExitAfter("Invalid File");
  session_.Enter();
  RunDialog();
  EXPECT_EQ(label2AtBoxes, std::vector<std::string>{"Invalid File 8"});
}

TEST_F(MakeBillDialogTest, DuringARunNoRunStartsAndTheDialogStays) {
  struct Row {
    const char* name;
    std::function<void(tk::HeadlessSession&)> duringRun;
    std::vector<std::string> titles;
  };
  const std::vector<Row> rows = {
      {"access keys",
       [](tk::HeadlessSession& s) { s.Alt('b').Alt('x').Alt('f'); },
       {"Verify Text", "Verify Text", "Statistics"}},
      {"close box", [](tk::HeadlessSession& s) { s.ClickText("[■]"); }, {"User Cancelled", "Statistics"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.shown.clear();
    ui_.answerBox = AcceptLine(DemoFirstText);
    ExitAfter("Statistics");
    session_.Enter();
    row.duringRun(session_);
    RunDialog();
    EXPECT_EQ(ui_.Titles(), row.titles);
    EXPECT_EQ(session_.Pending(), 0U);
  }
}

TEST_F(MakeBillDialogTest, ItemLimitEndsTheBillWithStatisticsOnly) {
  std::string drawing = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  for (int i = 0; i < 31010; ++i) {
    drawing +=
        "  0\r\nTEXT\r\n  8\r\n0\r\n 10\r\n1.0\r\n 20\r\n2.0\r\n 30\r\n0.0\r\n 40\r\n2.5\r\n  1\r\nPIPE 50mm 1 m.\r\n";
  }
  drawing += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  WriteFile("big.dxf", drawing);
  UseNames("big.dxf", "big.csv");
  UserSettings.DisplayBill = 0;
  ui_.answerBox = AcceptLine("PIPE 50mm 1 m.");
  ExitAfter("Statistics");
  session_.Enter();
  RunDialog();
  ASSERT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Statistics"}));
  const std::string& stats = ui_.shown[1].text;
  EXPECT_NE(stats.find(Lines("Valid text items found in file : 31001|Items formatted to Text Length : 31001")),
            std::string::npos)
      << Box{"", stats};
  const auto lines = testing_support::TextFileLines("big.csv");
  EXPECT_EQ(lines.size(), 1U + 31001U);
}

TEST_F(MakeBillDialogTest, ViewBillAfterShowsTheBillByItsTypedNameAndCloses) {
  InstallNotingViewer();
  UserSettings.ViewBillAfter = 1;
  ui_.answerBox = AcceptLine(DemoFirstText);
  session_.Enter();  // no Exit: the dialog closes by itself after viewing
  RunDialog();
  EXPECT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Verify Text", "Statistics"}));
  EXPECT_EQ(ReadFile("viewed.txt"), "Plan.csv");
  EXPECT_EQ(session_.suspends, 1);
  EXPECT_EQ(session_.resumes, 1);
}

TEST_F(MakeBillDialogTest, WithoutViewBillAfterTheDialogStaysForAnotherRun) {
  InstallNotingViewer();
  UserSettings.ViewBillAfter = 0;
  ui_.answerBox = AcceptLine(DemoFirstText);
  int runs = 0;
  ui_.afterBox = [&](const Box& b) {
    if (b.title != "Statistics") return;
    // After the run the focus is on Exit; Make Bill is reached by its key.
    if (++runs == 1) session_.Alt('b');
    else session_.Enter();
  };
  session_.Enter();
  RunDialog();
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(fs::exists("viewed.txt"));
  EXPECT_EQ(session_.suspends, 0);
}

TEST_F(MakeBillDialogTest, DisplayShowsCountsAndRecordsOnlyWhenDisplayBillIsSet) {
  for (int display : {0, 1}) {
    SCOPED_TRACE(display);
    ui_.shown.clear();
    UserSettings.DisplayBill = static_cast<std::int16_t>(display);
    ui_.answerBox = AcceptLine(DemoFirstText);
    std::string label2, label3, box, stats;
    ui_.afterBox = [&](const Box& b) {
      if (b.title != "Statistics") return;
      label2 = Label2();
      label3 = Label3();
      box = ProgressBox();
      stats = b.text;
      session_.Alt('x');
    };
    session_.Enter();
    RunDialog();
    if (display == 0) {
      EXPECT_EQ(label2, "");
      EXPECT_EQ(label3, "");
      EXPECT_EQ(box, "Searching - Please Wait");
    } else {
      const std::string linesLine = "Total lines processed in file  :";
      const auto at = stats.find(linesLine);
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(label2, stats.substr(at + linesLine.size(), stats.find('\r', at) - at - linesLine.size()));
      EXPECT_EQ(label3, " 42");
      // 42 items do not fit: the box has been cleared, and the last record
      // printed is the drawing's last note.
      EXPECT_EQ(box.find("Searching"), std::string::npos);
      EXPECT_EQ(box.substr(box.rfind('\n') + 1), "DRAWING PH-101 REV B");
    }
  }
}

// Each item is counted before its records are printed; the box is cleared
// once its print row has reached the row below the last of its 14 rows, so
// the 13th item still fills the box and the 14th starts it afresh.
TEST_F(MakeBillDialogTest, ProgressBoxIsClearedWhenItsLastRowIsFilled) {
  struct Row {
    int items;
    std::string box;
  };
  std::string fullBox = "Searching - Please Wait";
  for (int i = 1; i <= 13; ++i) fullBox += "\nITEM " + std::to_string(i);
  for (const Row& row : {Row{13, fullBox}, Row{14, "ITEM 14"}}) {
    SCOPED_TRACE(row.items);
    std::vector<std::string> texts;
    for (int i = 1; i <= row.items; ++i) texts.push_back("ITEM " + std::to_string(i));
    WriteFile("items.dxf", testing_support::R12Drawing(texts));
    UseNames("items.dxf", "items.csv");
    ui_.answerBox = AcceptLine("ITEM 1");
    std::string box, label3;
    ui_.afterBox = [&](const Box& b) {
      if (b.title != "Statistics") return;
      box = ProgressBox();
      label3 = Label3();
      session_.Alt('x');
    };
    session_.Enter();
    RunDialog();
    EXPECT_EQ(box, row.box);
    EXPECT_EQ(label3, " " + std::to_string(row.items));
  }
}

// A text item cut at the 1 MiB line bound: a box after the statistics says
// so.
TEST_F(MakeBillDialogTest, CutTextItemsAreShownAfterTheStatistics) {
  WriteFile("long.dxf", testing_support::R12Drawing({"WALLS", std::string(std::size_t{1} << 20U, 'L') + " 5 m."}));
  UseNames("long.dxf", "long.csv");
  UserSettings.FieldActive[1] = 0;  // one record for the long item
  ui_.answerBox = AcceptLine("WALLS");
  ExitAfter("Long Text");
  session_.Enter();
  RunDialog();
  ASSERT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Statistics", "Long Text"}));
  EXPECT_EQ(ui_.shown.back().text, Lines("Warning ! some text items were too long and|"
                                         "have been cut - check their quantities and|"
                                         "units in the bill||"
                                         "Text items cut to 1 MB         : 1"));
}

// The demo with a colour group in one TEXT: after the statistics, which
// stay as they are, "Check Bill" counts the one item not at the verified
// line.
TEST_F(MakeBillDialogTest, ItemsNotAtTheVerifiedLineAreCountedAfterTheStatistics) {
  const std::string coloured = testing_support::WithColourGroup(testing_support::DemoPlan(), "PUMP ROOM");
  WriteFile("colour.dxf", coloured);
  const std::size_t marker = coloured.rfind("\r\nTEXT\r\n", coloured.find("PUMP ROOM")) + 2;
  const std::int64_t heightLine = testing_support::LineNumberAt(coloured, marker) + testing_support::R12TextOffset;
  UseNames("colour.dxf", "colour.csv");
  ui_.answerBox = AcceptLine(DemoFirstText);
  ExitAfter("Check Bill");
  session_.Enter();
  RunDialog();
  ASSERT_EQ(ui_.Titles(), (std::vector<std::string>{"Verify Text", "Verify Text", "Statistics", "Check Bill"}));
  EXPECT_EQ(ui_.shown[2].text.find("verified"), std::string::npos);
  EXPECT_EQ(ui_.shown[3].text, Lines("Warning ! the bill lines of some text items|"
                                     "may be wrong - check them in the bill||"
                                     "Items not at the verified line : 1||"
                                     "First at lines  : " +
                                     std::to_string(heightLine)));
  EXPECT_NE(ReadFile("colour.csv").find("\"200.0\""), std::string::npos);
}

// A run that ends before its end phase shows no statistics and views
// nothing, even with View Bill after set; the dialog stays for Exit.
TEST_F(MakeBillDialogTest, RunsEndingEarlyShowNoStatisticsAndViewNothing) {
  InstallNotingViewer();
  WriteFile("blocks.dxf", "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n");
  struct Row {
    const char* name;
    std::string input, output;
    std::function<int(const Box&)> answer;
    std::vector<std::string> titles;
  };
  const std::vector<Row> rows = {
      {"file error", "missing.dxf", "out.csv", nullptr, {"File Error"}},
      {"scanner box", "blocks.dxf", "out.csv", nullptr, {"Invalid File"}},
      {"cancel in Verify Text",
       "Plan.dxf",
       "out.csv",
       [](const Box& b) { return b.title == "Verify Text" ? tk::vbCancel : 0; },
       {"Verify Text"}},
      {"making error",
       "Plan.dxf",
       "no-such-dir/out.csv",
       AcceptLine(DemoFirstText),
       {"Verify Text", "Verify Text", "Error"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ui_.shown.clear();
    UserSettings.ViewBillAfter = 1;
    UseNames(row.input, row.output);
    ui_.answerBox = row.answer;
    ExitAfter(row.titles.back());
    session_.Enter();
    RunDialog();
    EXPECT_EQ(ui_.Titles(), row.titles);
    // The Exit queued after the last box has closed the dialog.
    EXPECT_EQ(session_.Pending(), 0U);
    EXPECT_FALSE(fs::exists("viewed.txt"));
    EXPECT_EQ(session_.suspends, 0);
  }
}

// The same drawing and settings give the same bill from the dialog and from
// the batch command (called in-process with the options a script would give).
TEST_F(MakeBillDialogTest, BillEqualsTheBatchCommandsByteForByte) {
  struct Row {
    int pravo, ascii, remove;
  };
  for (const Row row : {Row{0, 0, 0}, Row{0, 0, 1}, Row{0, 1, 0}, Row{0, 1, 1}, Row{1, 0, 0}, Row{1, 0, 1},
                        Row{1, 1, 0}, Row{1, 1, 1}}) {
    SCOPED_TRACE(::testing::Message() << "pravo " << row.pravo << " ascii " << row.ascii << " remove " << row.remove);
    UserSettings = UserSettingsRecord{};
    UserSettings.TextLength = 30;
    UserSettings.DisplayBill = 1;
    UserSettings.UsePravoFormat = static_cast<std::int16_t>(row.pravo);
    UserSettings.OutputFileType = static_cast<std::int16_t>(row.ascii);
    UserSettings.RemoveValuesAndUnits = static_cast<std::int16_t>(row.remove);
    ui_.answerBox = AcceptLine(DemoFirstText);
    ExitAfter("Statistics");
    session_.Enter();
    RunDialog();
    const UserSettingsRecord dialogSettings = UserSettings;

    std::vector<std::string_view> args = {row.pravo ? "--pravo" : "--no-pravo",
                                          row.ascii ? "--ascii" : "--csv",
                                          row.remove ? "--remove" : "--no-remove",
                                          "--offset",
                                          "12",
                                          "--quiet",
                                          "Plan.dxf",
                                          "batch.csv"};
    std::FILE* devnull = std::fopen("/dev/null", "w+");
    ASSERT_NE(devnull, nullptr);
    const int status = RunBatchCommand(args, BatchStreams{devnull, devnull, devnull, false, false});
    std::fclose(devnull);
    UserSettings = dialogSettings;
    ASSERT_EQ(status, BatchBillFinished);
    const std::string dialogBill = ReadFile("Plan.csv");
    EXPECT_GT(dialogBill.size(), 1000U);
    EXPECT_EQ(dialogBill, ReadFile("batch.csv"));
  }
}

// Whatever a settings file holds, the bill made through the main window and
// the dialog (start-up, Make Bill, the dialog's Make Bill) is the batch
// command's, byte for byte, with the same file in the current directory.
TEST_F(MakeBillDialogTest, EverySettingsFileGivesTheBatchCommandsBill) {
  const std::vector<std::string> texts = {"PIPE 5 m. LONG", "SLAB 2.5 m2 AREA", "PLATE 1200 x 800 x 10",
                                          "GAP   3   X",    "PUMP SET 2 No.",   "SAND 4 m3"};
  WriteFile("draw.dxf", testing_support::R12Drawing(texts));
  auto file = [](const std::function<void(UserSettingsRecord&)>& change) {
    UserSettingsRecord settings;
    change(settings);
    return SettingsFileText(settings);
  };
  auto replaced = [](std::string text, std::string_view from, std::string_view to) {
    text.replace(text.find(from), from.size(), to);
    return text;
  };
  struct Row {
    const char* name;
    std::string ini;
  };
  const std::string fresh = file([](UserSettingsRecord&) {});
  const std::vector<Row> rows = {
      {"units with blanks around them, and a slot of blanks", file([](UserSettingsRecord& s) {
         s.UnitsTable[1] = " m.";
         s.UnitsTable[2] = "m2 ";
         s.UnitsTable[3] = "  m3  ";
         s.UnitsTable[8] = "   ";
       })},
      {"file type 2", file([](UserSettingsRecord& s) { s.OutputFileType = 2; })},
      {"file type -1 in the Pravo layout", file([](UserSettingsRecord& s) {
         s.OutputFileType = -1;
         s.UsePravoFormat = 1;
       })},
      {"flags of 2", file([](UserSettingsRecord& s) {
         s.RemoveValuesAndUnits = 2;
         s.UsePravoFormat = 2;
         s.ViewBillAfter = 2;
         s.DisplayBill = 2;
       })},
      {"values taken, removal of 2", file([](UserSettingsRecord& s) {
         s.RemoveValuesAndUnits = 2;
         s.FieldBlank[4] = s.FieldBlank[5] = 0;
       })},
      {"field numbers and flags out of range", file([](UserSettingsRecord& s) {
         s.DescriptionField = 11;
         s.UnitsField = 0;
         s.FieldActive[2] = 2;
         s.FieldString[2] = -1;
       })},
      {"a text length in the file", replaced(fresh, "30,0,0", "12,1,0")},
      {"cut after the options", fresh.substr(0, fresh.find("\"\"\r\n"))},
      {"an old version", replaced(fresh, "96.8", "96.7")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    for (const char* name : {"kestrum.ini", "batch.csv", "dialog.csv"}) fs::remove(name);
    WriteFile("kestrum.ini", row.ini);

    std::vector<std::string_view> args = {"--accept", texts[0], "--quiet", "draw.dxf", "batch.csv"};
    std::FILE* devnull = std::fopen("/dev/null", "w+");
    ASSERT_NE(devnull, nullptr);
    const int status = RunBatchCommand(args, BatchStreams{devnull, devnull, devnull, false, false});
    std::fclose(devnull);
    ASSERT_EQ(status, BatchBillFinished);

    ui_.shown.clear();
    ui_.answerBox = AcceptLine(texts[0]);
    ExitAfter("Statistics");
    tk::ScopedUserInterface scoped(ui_);
    KestrumForm kestrum;
    StartKestrum(kestrum);
    kestrum.Text1->SetText("draw.dxf");
    kestrum.Text2->SetText("dialog.csv");
    session_.Enter();
    Command1_Click(kestrum, 0);
    ASSERT_NE(ui_.Find("Statistics"), nullptr);
    EXPECT_EQ(ReadFile("dialog.csv"), ReadFile("batch.csv"));
  }
}

// Drawings written by real programs: every one with TEXT in its ENTITIES
// section gives a bill; the ones that keep their texts only in block
// definitions give "Invalid File".
TEST_F(MakeBillDialogTest, RealDrawings) {
  const fs::path fixtures = KESTRUM_REAL_FIXTURES;
  if (!fs::exists(fixtures / "SOURCES.md")) GTEST_SKIP() << "no real fixtures at " << fixtures;
  struct Fixture {
    std::string name, where;
    int offset = 0;
  };
  std::vector<Fixture> drawings;
  std::istringstream sources(ReadFile(fixtures / "SOURCES.md"));
  for (std::string line; std::getline(sources, line);) {
    if (!line.starts_with("| ac")) continue;
    std::vector<std::string> cells;
    std::istringstream row(line);
    for (std::string cell; std::getline(row, cell, '|');) {
      while (!cell.empty() && cell.front() == ' ') cell.erase(0, 1);
      while (!cell.empty() && cell.back() == ' ') cell.pop_back();
      cells.push_back(cell);
    }
    // | file | version | bytes | line ends | counts | where | offset | ...
    drawings.push_back({cells[1], cells[6], std::stoi(cells[7])});
  }
  ASSERT_EQ(drawings.size(), 15U);

  int bills = 0, invalid = 0, unverifiable = 0;
  for (const Fixture& drawing : drawings) {
    SCOPED_TRACE(drawing.name);
    ui_.shown.clear();
    UseNames((fixtures / drawing.name).string(), drawing.name + ".csv");
    // The line at the offset from the first marker after ENTITIES.
    const auto lines = testing_support::TextFileLines((fixtures / drawing.name).string());
    std::size_t at = 0;
    while (at < lines.size() && lines[at].find("ENTITIES") == std::string::npos) ++at;
    auto isMarker = [](std::string line) {
      for (auto& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      return (" " + line + " ").find(" TEXT ") != std::string::npos;
    };
    while (at < lines.size() && !isMarker(lines[at])) ++at;
    const std::string text = at + static_cast<std::size_t>(drawing.offset) < lines.size()
                                 ? lines[at + static_cast<std::size_t>(drawing.offset)]
                                 : "";
    ui_.answerBox = [&, accept = AcceptLine(text)](const Box& b) -> int {
      return b.title == "Invalid Text" ? tk::vbYes : accept(b);
    };
    ui_.afterBox = [&](const Box& b) {
      if (b.title == "Statistics" || b.title == "Invalid File" || b.title == "Search Error") session_.Alt('x');
    };
    session_.Enter();
    RunDialog();
    if (drawing.where == "BLOCKS") {
      ++invalid;
      EXPECT_EQ(ui_.shown, (std::vector<Box>{{"Invalid File", Lines("Error ! unable to find the ENTITIES or TEXT|"
                                                                    "sections - file may not be a valid DXF file")}}));
      continue;
    }
    // A text that begins with a number is never offered for verification,
    // so a drawing whose texts all do (the laser meter's numbered photo
    // notes) cannot be verified at its offset: No to every candidate ends
    // in "Search Error".
    const auto first = text.find_first_not_of(' ');
    if (first != std::string::npos && std::isdigit(static_cast<unsigned char>(text[first])) != 0) {
      ++unverifiable;
      EXPECT_EQ(ui_.shown.back(), (Box{"Search Error", Lines("Error ! unable to find text string that|"
                                                             "has been verified by the user")}));
      continue;
    }
    ++bills;
    ASSERT_NE(ui_.Find("Statistics"), nullptr) << ui_.shown.back();
    EXPECT_EQ(ui_.Find("Error"), nullptr);
    const auto bill = testing_support::TextFileLines(drawing.name + ".csv");
    ASSERT_GE(bill.size(), 2U);
    EXPECT_TRUE(bill[0].starts_with("\"Kestrum\"")) << bill[0];
  }
  EXPECT_EQ(bills, 11);
  EXPECT_EQ(unverifiable, 1);
  EXPECT_EQ(invalid, 3);
}

}  // namespace
