// File > Print in the main window: the checks before the print dialog, and
// the file printed to the destination chosen in it.
#include "print/print_selected_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_window.h"
#include "core/main_window_fixture.h"
#include "print/print_channel.h"
#include "support/box_lines.h"
#include "support/print_ports.h"
#include "support/private_spooler.h"

namespace {

using testing_support::Asked;
using testing_support::Lines;
using testing_support::MainWindowTest;
using testing_support::Message;
using testing_support::PrivateSpooler;
using testing_support::ReadFileBytes;
using testing_support::ScopedPrinterPorts;
using testing_support::WriteFileBytes;

constexpr std::int16_t PrintEntry = 1;

class PrintSelectedFileTest : public MainWindowTest {
 protected:
  // dir_ belongs to the base fixture, so it exists before the ports are built in it and outlives
  // them.
  ScopedPrinterPorts ports_{dir_};
};

TEST_F(PrintSelectedFileTest, NoNameOrAMissingOrEmptyFileEndsBeforeTheDialog) {
  KestrumForm& k = Start();
  WriteFileBytes(dir_ / "EMPTY.CSV", "");
  // The name is trimmed before it is used: three blanks count as no name, and " gone.csv " is
  // reported as gone.csv, the blank before it in the box being part of the message, as the
  // EMPTY.CSV row shows.
  const struct {
    const char* typed;
    tk::BoxRecord box;
  } cases[] = {
      {"", Message("No file selected !", "No File")},
      {"   ", Message("No file selected !", "No File")},
      {" gone.csv ", Message("Error ! unable to access selected file :\r\r gone.csv", "File Error")},
      {"EMPTY.CSV", Message("Error ! unable to access selected file :\r\r EMPTY.CSV", "File Error")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    screen_.boxes.clear();
    k.Text4->SetText(c.typed);
    screen_.AnswerMsgBox(tk::vbOK);
    // No click is scripted for the dialog, as each of these calls ends at its message box.
    mnuFile_Click(k, PrintEntry);
    EXPECT_EQ(Asked(screen_.boxes), (std::vector{c.box}));
  }
  EXPECT_EQ(ports_.Received(1), "");
}

TEST_F(PrintSelectedFileTest, TheNamedBillGoesToTheChosenFileOrPort) {
  KestrumForm& k = Start();
  // The last line has no CR LF; printing adds one, hence bill + CR LF below.
  const std::string bill = "\"Kestrum\", 0        ,\"\",,,,,\r\n\"PUMP\", 2        ,\"No.\",,,,,";
  WriteFileBytes(dir_ / "PLAN.CSV", bill);
  k.Text4->SetText(" PLAN.CSV ");

  // Cancel in the dialog prints nothing and shows nothing more.
  screen_.ClickText("Cancel");
  mnuFile_Click(k, PrintEntry);
  EXPECT_EQ(ports_.Received(1), "");

  // OUT.DOC does not exist yet, so no overwrite question comes up and no answer is queued.
  screen_.ClickText("File OUT.DOC").ClickText("OK");
  mnuFile_Click(k, PrintEntry);
  EXPECT_EQ(ReadFileBytes(dir_ / "OUT.DOC"), bill + "\r\n");

  screen_.ClickText("LPT1").ClickText("OK");
  mnuFile_Click(k, PrintEntry);
  // The port holds the bill once, so neither the cancelled run nor the one to OUT.DOC sent it
  // anything.
  EXPECT_EQ(ports_.Received(1), bill + "\r\n");
  EXPECT_TRUE(screen_.boxes.empty());
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_TRUE(k.Form.IsVisible());
  // Trimming applies to the name that is opened, not to the text box, which keeps its blanks as
  // typed.
  EXPECT_EQ(k.Text4->Text(), " PLAN.CSV ");
}

// Printing has no window of its own: Esc (Ctrl+C is Esc) while it runs
// asks "Stop printing?".
TEST_F(PrintSelectedFileTest, EscWhilePrintingAsksToStop) {
  KestrumForm& k = Start();
  WriteFileBytes(dir_ / "PLAN.CSV", "\"Kestrum\", 0        ,\"\",,,,,\r\n");
  k.Text4->SetText("PLAN.CSV");
  screen_.ClickText("LPT1").ClickText("OK").Escape().AnswerMsgBox(tk::vbYes);
  mnuFile_Click(k, PrintEntry);
  EXPECT_EQ(Asked(screen_.boxes), (std::vector{Message("Stop printing?", "Printer", tk::vbYesNo)}));
  // A stop is looked for once before the first line goes out, so Yes to this Esc leaves the port
  // empty.
  EXPECT_EQ(ports_.Received(1), "");
  EXPECT_EQ(PrintChannel, 0);
}

TEST_F(PrintSelectedFileTest, TheFileBeingPrintedIsRefusedAsItsOwnOutputFile) {
  KestrumForm& k = Start();
  const std::string bill = "\"Kestrum\", 0        ,\"\",,,,,\r\n";
  WriteFileBytes(dir_ / "PLAN.CSV", bill);
  k.Text4->SetText("PLAN.CSV");
  // By its name and by another path to it; Yes to overwriting would empty
  // it before a line of it had been read.
  for (const char* output : {"PLAN.CSV", "./PLAN.CSV"}) {
    SCOPED_TRACE(output);
    screen_.boxes.clear();
    screen_.ClickText("File OUT.DOC").ClickText("OUT.DOC").End();
    // OUT.DOC has 7 characters; the surplus backspaces reach an empty box and do nothing.
    for (int i = 0; i < 16; ++i) screen_.Backspace();
    screen_.Type(output).ClickText("OK").AnswerMsgBox(tk::vbYes);
    // The refusal leaves the dialog open, so the script checks that it is still there and then
    // closes it.
    screen_.Then([&] { EXPECT_TRUE(screen_.Find("Epson Printer Options").has_value()); }).ClickText("Cancel");
    mnuFile_Click(k, PrintEntry);
    EXPECT_EQ(Asked(screen_.boxes),
              (std::vector{Message("The file being printed cannot be\rits own output file", "Bad File Name")}));
    EXPECT_EQ(ReadFileBytes(dir_ / "PLAN.CSV"), bill);
    EXPECT_EQ(PrintChannel, 0);
  }
}

// LPT1 on a queue of a private spooler.
class SpoolerPrintSelectedFileTest : public PrintSelectedFileTest {
 protected:
  void SetUp() override {
    KESTRUM_REQUIRE_SPOOLER(spooler_);
    ASSERT_TRUE(spooler_.AddQueue("q"));
    // Port 1 now means queue q instead of the file that ScopedPrinterPorts set up; the queue is
    // added first so that the port has something to reach.
    ports_.PointAt(1, "cups:q");
  }
  PrivateSpooler spooler_{dir_};
};

TEST_F(SpoolerPrintSelectedFileTest, ABillReachesTheQueueByteForByteAsOneJobNamedAfterTheFile) {
  KestrumForm& k = Start();
  std::vector<std::string> lines{"\"Kestrum\", 0        ,\"\",,,,,\r\n"};
  // With the heading above this makes 25 lines, enough for two page breaks and a short last page.
  for (int i = 2; i <= 25; ++i) lines.push_back("\"ITEM " + std::to_string(i) + "\", 1        ,\"No.\",,,,,\r\n");
  std::string bill;
  std::string expected = "\x0f\x1bM";  // Condensed On, Elite 12 cpi
  for (std::size_t i = 0; i < lines.size(); ++i) {
    bill += lines[i];
    expected += lines[i];
    if (i == 10 || i == 21) expected += "\f\r\n";
  }
  WriteFileBytes(dir_ / "PLAN.CSV", bill);
  k.Text4->SetText("PLAN.CSV");
  // The dialog opens showing these kept settings, so a plain OK prints with them.
  PrintToSettings.LinesPerPage = 10;
  PrintToSettings.CondensedOption = 1;
  PrintToSettings.EliteOption = 1;
  // The click presses the dialog's OK; the two answers are for the pause boxes at the two page
  // breaks.
  screen_.ClickText("OK").AnswerMsgBox(tk::vbOK).AnswerMsgBox(tk::vbOK);
  mnuFile_Click(k, PrintEntry);
  const tk::BoxRecord paused = Message("Insert Paper into printer and press OK", "Printer Paused", tk::vbOKCancel);
  EXPECT_EQ(Asked(screen_.boxes), (std::vector{paused, paused}));
  // Codes, pages and pauses all end up in a single job.
  EXPECT_EQ(spooler_.JobNames("q", 1), (std::vector<std::string>{"PLAN.CSV"}));
  EXPECT_EQ(spooler_.Captured("q"), expected);
}

TEST_F(SpoolerPrintSelectedFileTest, ARefusingQueueGetsThePrinterErrorBoxAndTheWindowGoesOn) {
  KestrumForm& k = Start();
  const std::string bill = "\"Kestrum\", 0        ,\"\",,,,,\r\n";
  WriteFileBytes(dir_ / "PLAN.CSV", bill);
  k.Text4->SetText("PLAN.CSV");
  ASSERT_EQ(spooler_.Run({"cupsreject", "q"}), 0);
  // Cancel in the error box keeps the dialog open; its Cancel closes it.
  screen_.ClickText("OK").AnswerMsgBox(tk::vbCancel).ClickText("Cancel");
  mnuFile_Click(k, PrintEntry);
  EXPECT_EQ(Asked(screen_.boxes),
            (std::vector{Message(Lines("Unknown Printer Error|Please insert paper into printer and put|"
                                       "printer on-line or press Cancel to stop|"
                                       "LPT1 = cups:q: Destination \"q\" is not accepting jobs."),
                                 "Printer Error", tk::vbRetryCancel)}));
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_TRUE(k.Form.IsVisible());

  ASSERT_EQ(spooler_.Run({"cupsaccept", "q"}), 0);
  screen_.boxes.clear();
  screen_.ClickText("OK");
  mnuFile_Click(k, PrintEntry);
  EXPECT_TRUE(screen_.boxes.empty());
  // One job in the queue: the refused attempt left none behind.
  EXPECT_EQ(spooler_.JobNames("q", 1), (std::vector<std::string>{"PLAN.CSV"}));
  // This bill ends in CR LF already, so nothing is added to it.
  EXPECT_EQ(spooler_.Captured("q"), bill);
}

}  // namespace
