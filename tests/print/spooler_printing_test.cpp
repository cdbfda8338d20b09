// Printer ports on queues of a private print spooler: where LPT1 goes
// without a variable, one job per print, and the spooler's failures in the
// printer error box with Retry and Cancel.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/printer_helpers.h"
#include "support/print_ports.h"
#include "support/private_spooler.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"
#include "toolkit/platform/printer_ports.h"

namespace {

using testing_support::FixingUi;
using testing_support::Lines;
using testing_support::PrivateSpooler;
using testing_support::ScopedPrinterPorts;
using testing_support::ScopedTempDir;
using testing_support::ShownBox;

const std::string UnknownErrorText =
    Lines("Unknown Printer Error|Please insert paper into printer and put|printer on-line or press Cancel to stop");

// Points the printer ports at a spooler of the test's own. Members are built from top to bottom:
// dir_ comes first because ports_ and spooler_ are made from it, and ui_ comes before installed_,
// which is given it.
class SpoolerPrintingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KESTRUM_REQUIRE_SPOOLER(spooler_);
    ASSERT_TRUE(spooler_.AddQueue("q"));
    // Jobs take their name from this global, which is why the tests find PLAN.CSV in JobNames.
    // TearDown empties it because it outlives the fixture.
    PrintJobTitle = "PLAN.CSV";
  }
  void TearDown() override { PrintJobTitle.clear(); }
  // The print dialog's part of a print to LPT<number>: codes, then the port.
  bool OpenPort(int number, const PrinterCodeChoice& codes = {}) {
    PrintDestination = "LPT" + std::to_string(number);
    PrintDestinationKind = PrinterPortKind;
    SendPrinterOptions(codes);
    // With PrintChannel still 0 after the codes, the && stops here and OpenPrintChannel is not
    // called, so a print cancelled that early gives false without a second box.
    return PrintChannel != 0 && RunGuarded(PrinterErrorBox, [] { return OpenPrintChannel(true); });
  }
  ShownBox ErrorShown(const std::string& reason) const {
    return {ShownBox::Kind::Message, UnknownErrorText + "\r" + reason, "Printer Error", tk::vbRetryCancel, {}};
  }

  ScopedTempDir dir_;
  ScopedPrinterPorts ports_{dir_};
  PrivateSpooler spooler_{dir_};
  FixingUi ui_;
  tk::ScopedUserInterface installed_{ui_};
};

TEST_F(SpoolerPrintingTest, OnePrintIsOneJobOfTheBytesAsWritten) {
  ports_.PointAt(2, "cups:q");
  ASSERT_TRUE(OpenPort(2, {false, true, false, true, false}));
  ASSERT_TRUE(PrintLine("\"Kestrum\", 0 ,\"\""));
  ASSERT_TRUE(PrintLine("\f"));
  // The length is given because the text holds a NUL, at which a plain literal would end: 6
  // characters of "bytes " and 3 bytes make 9.
  ASSERT_TRUE(PrintLine(std::string("bytes \x00\x1b\xff", 9)));
  ClosePrintChannel();
  EXPECT_EQ(spooler_.JobNames("q", 1), (std::vector<std::string>{"PLAN.CSV"}));
  // 35 bytes: 3 of codes, 16 of the first line, 1 form feed, 9 of the last line, and a CR LF after
  // each of the three PrintLine calls. The codes come from the second and fourth flags and share
  // the job with the text.
  EXPECT_EQ(spooler_.Captured("q"), std::string("\x0f\x1bM\"Kestrum\", 0 ,\"\"\r\n\f\r\nbytes \x00\x1b\xff\r\n", 35));
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(SpoolerPrintingTest, Lpt1IsTheDefaultDestinationWhenThereIsNoParallelPort) {
  struct stat st {};
  if (stat("/dev/lp0", &st) == 0 && S_ISCHR(st.st_mode)) GTEST_SKIP() << "this machine has /dev/lp0";
  unsetenv("KESTRUM_LPT1");
  // No default yet: LPT1 stays the device, as without a spooler.
  EXPECT_EQ(PrinterPortPath("LPT1"), PrinterPort::AtPath("/dev/lp0", false));
  ASSERT_EQ(spooler_.Run({"lpadmin", "-d", "q"}), 0);
  EXPECT_EQ(PrinterPortPath("LPT1"), PrinterPort::OnQueue("q"));
  // With nothing after the colon the port means the default destination, so LPT3 reaches q just as
  // LPT1 does without a variable.
  ports_.PointAt(3, "cups:");
  EXPECT_EQ(PrinterPortsText(),
            "LPT1 = cups:q (the print spooler's default destination)\n"
            "LPT2 = " +
                ports_.Path(2) +
                " (a file, appended to, by KESTRUM_LPT2)\n"
                "LPT3 = cups: (the print spooler's default destination, now q, by KESTRUM_LPT3)\n");
  for (const int port : {1, 3}) {
    SCOPED_TRACE(port);
    ASSERT_TRUE(OpenPort(port));
    ASSERT_TRUE(PrintLine("LPT" + std::to_string(port)));
    ClosePrintChannel();
  }
  EXPECT_EQ(spooler_.JobNames("q", 2).size(), 2u);
  EXPECT_EQ(spooler_.Captured("q"), "LPT1\r\nLPT3\r\n");
}

TEST_F(SpoolerPrintingTest, TheSpoolersRefusalsAreNamedAndRetryPrintsOnceTheyAreMended) {
  struct Case {
    const char* port;
    // breakIt runs before the first attempt and mendIt only from the box of the second, so both
    // attempts meet the same failure.
    std::function<void()> breakIt, mendIt;
    std::string reason;
  };
  // The stopped spooler first: one started again runs its unfinished jobs
  // once more.
  const std::vector<Case> cases = {
      {"cups:q", [&] { spooler_.Stop(); }, [&] { spooler_.Start(); },
       "LPT1 = cups:q: no print spooler answers at " + spooler_.Socket() + " (Host is down)"},
      {"cups:q",
       [&] {
         spooler_.Run({"cupsreject", "q"});
       },
       [&] {
         spooler_.Run({"cupsaccept", "q"});
       },
       "LPT1 = cups:q: Destination \"q\" is not accepting jobs."},
      {"cups:nowhere", [] {}, [&] { spooler_.AddQueue("nowhere"); }, "LPT1 = cups:nowhere: no such queue"},
      {"cups:", [] {},
       [&] {
         spooler_.Run({"lpadmin", "-d", "q"});
       },
       "LPT1 = cups: the print spooler has no default destination"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ports_.PointAt(1, c.port);
    c.breakIt();
    // Cancel: nothing open, nothing sent.
    ui_.shown.clear();
    ui_.Answer(tk::vbCancel);
    EXPECT_FALSE(OpenPort(1));
    EXPECT_EQ(PrintChannel, 0);
    EXPECT_EQ(ui_.shown, (std::vector{ErrorShown(c.reason)}));
    // Retry after the spooler was mended goes on: the code and the line in
    // one job.
    ui_.shown.clear();
    // The spooler is mended while the box is up, so the retry finds it working. A single box in
    // shown means one retry was enough.
    ui_.onBox = c.mendIt;
    ASSERT_TRUE(OpenPort(1, {false, false, true, false, false}));
    ui_.onBox = nullptr;
    ASSERT_TRUE(PrintLine(c.port));
    ClosePrintChannel();
    EXPECT_EQ(ui_.shown, (std::vector{ErrorShown(c.reason)}));
  }
  // The first, second and fourth cases print to q, the third to nowhere. A cancelled attempt that
  // left a job behind would make this list longer.
  EXPECT_EQ(spooler_.JobNames("q", 3), (std::vector<std::string>{"PLAN.CSV", "PLAN.CSV", "PLAN.CSV"}));
  // The third code flag gives the byte 12 before each line. It stands in a literal of its own
  // because c is a hex digit: in "\x12cups" the escape would take in the c as well.
  EXPECT_EQ(spooler_.Captured("q"), std::string("\x12") + "cups:q\r\n" + "\x12" + "cups:q\r\n" + "\x12" + "cups:\r\n");
  spooler_.JobNames("nowhere", 1);
  EXPECT_EQ(spooler_.Captured("nowhere"),
            "\x12"
            "cups:nowhere\r\n");
}

TEST_F(SpoolerPrintingTest, AJobLostOrCancelledWhileOpenIsAnErrorAndRetryGoesOnInANewJob) {
  ports_.PointAt(1, "cups:q");
  struct Case {
    std::function<void()> breakIt, mendIt;
    std::string reason;
  };
  // The reasons are searched for within the box text, so the first can stop at its opening bracket
  // and leave the detail after it open.
  const std::vector<Case> cases = {
      {[&] { spooler_.Stop(); }, [&] { spooler_.Start(); }, "the print spooler broke off the job ("},
      // The job's state is asked at most once a second.
      {[&] {
         spooler_.Run({"cancel", "-a", "q"});
         std::this_thread::sleep_for(std::chrono::milliseconds(1100));
       },
       [] {}, "the job was cancelled at the print spooler"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    ui_.shown.clear();
    ASSERT_TRUE(OpenPort(1));
    ASSERT_TRUE(PrintLine("LOST"));
    c.breakIt();
    // For the cancelled job this does nothing: the retry alone is enough to get a new job.
    ui_.onBox = c.mendIt;
    ASSERT_TRUE(PrintLine("LINE 2"));
    ASSERT_TRUE(PrintLine("LINE 3"));
    ClosePrintChannel();
    ui_.onBox = nullptr;
    ASSERT_EQ(ui_.shown.size(), 1u) << ui_.shown.back();
    EXPECT_EQ(ui_.shown[0].title, "Printer Error");
    EXPECT_NE(ui_.shown[0].text.find("\rLPT1 = cups:q: " + c.reason), std::string::npos) << ui_.shown[0];
  }
  EXPECT_EQ(spooler_.JobNames("q", 2), (std::vector<std::string>{"PLAN.CSV", "PLAN.CSV"}));
  EXPECT_EQ(spooler_.Captured("q"), "LINE 2\r\nLINE 3\r\nLINE 2\r\nLINE 3\r\n");
}

}  // namespace
