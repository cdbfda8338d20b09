// Printing help to a port (a file given by KESTRUM_LPT1): the topic on show
// as held, and the whole help file as it stands, headers left out.
#include "help/help_printing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text_line_reader.h"
#include "help/help_file.h"
#include "print/print_channel.h"
#include "support/print_ports.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::ScopedPrinterPorts;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::WriteFileBytes;

std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

// A line of the topic on show, as help holds it.
std::string Held(std::string_view line) { return HeldTopicLine(line); }

const std::vector<std::string> HelpLines{
    "before the first topic",
    ".TOPIC:",
    "Contents",
    "See \x11Printing\x10 and \x11Search\x10.",
    "\ta tab\tand more",
    ".TOPIC:",
    "Printing",
    "A header is a line \".TOPIC:\" and the name after it.",
    "this line follows the explaining line and is left out too",
    "long " + std::string(90, 'x'),
};

class HelpPrintingTest : public ::testing::Test {
 protected:
  HelpPrintingTest() {
    WriteFileBytes(dir_ / "kestrum.hlp", CrLf(HelpLines));
    IndexHelpFile(help_, dir_ / "kestrum.hlp");
    PrintDestination = "LPT1";
  }
  void Print(std::int16_t what) {
    ASSERT_EQ(OpenPrintChannel(true), 0);
    PrintDestinationKind = PrinterPortKind;
    PrintHelpText(help_, what);
    EXPECT_EQ(PrintChannel, 0);
  }

  ScopedTempDir dir_;
  ScopedPrinterPorts ports_{dir_};
  ScriptedUi ui_;
  tk::ScopedUserInterface installed_{ui_};
  HelpData help_;
};

TEST_F(HelpPrintingTest, CurrentTopicPrintsItsHeldLinesOfEightyCharacters) {
  ASSERT_TRUE(help_.IsOpen());
  ASSERT_TRUE(LoadTopic(help_, FindTopic(help_, "Contents")));
  Print(0);
  EXPECT_EQ(ports_.Received(1), CrLf({Held("See  Printing  and \x11Search\x10."), Held("\ta tab\tand more")}));
  EXPECT_EQ(ports_.Received(1).size(), 2u * (80 + 2));
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(HelpPrintingTest, AllOfTheManualPrintsTheFileAsItStandsWithoutHeaders) {
  // Even with lines per page set, help makes no pages.
  PrintToSettings.LinesPerPage = 10;
  Print(1);
  EXPECT_EQ(ports_.Received(1), CrLf({"before the first topic", "See  Printing  and \x11Search\x10.",
                                      "\ta tab\tand more", "long " + std::string(90, 'x')}));
  // The help window still finds and shows its topics afterwards.
  ASSERT_TRUE(LoadTopic(help_, FindTopic(help_, "Printing")));
  EXPECT_EQ(help_.TopicText.front(), Held("A header is a line \".TOPIC:\" and the name after it."));
  EXPECT_TRUE(ui_.shown.empty());
}

// Lines longer than the reader keeps are printed whole: the markers are
// blanked where they lie, and a header word in a line's rest still leaves
// out that line and the next.
TEST_F(HelpPrintingTest, AllOfTheManualPrintsLinesOverAMebibyteWhole) {
  const std::size_t kept = TextLineReader::MaxKeptLineBytes;
  const std::string longLink = std::string(kept + 10, 'a') + "\x11Printing\x10 and \x11Search\x10";
  const std::string longHeader = std::string(kept - 3, 'h') + ".TOPIC:";  // the word across the edge
  WriteFileBytes(dir_ / "kestrum.hlp",
                 CrLf({"first", ".TOPIC:", "Contents", longLink, longHeader, "left out", "last"}));
  CloseHelpFile(help_);
  IndexHelpFile(help_, dir_ / "kestrum.hlp");
  Print(1);
  EXPECT_TRUE(ports_.Received(1) ==
              CrLf({"first", std::string(kept + 10, 'a') + " Printing  and \x11Search\x10", "last"}));
  EXPECT_EQ(ui_.shown, std::vector<testing_support::ShownBox>{});
}

TEST_F(HelpPrintingTest, OtherChoicesOnlyCloseTheChannel) {
  Print(2);
  EXPECT_EQ(ports_.Received(1), "");
}

TEST(HelpPrintLineTest, OnlyTheFirstMarkerOfEachKindBecomesABlank) {
  EXPECT_EQ(HelpPrintLine("\x11one\x10 \x11two\x10"), " one  \x11two\x10");
  EXPECT_EQ(HelpPrintLine("\x10 before \x11"), "  before  ");
  EXPECT_EQ(HelpPrintLine("plain"), "plain");
}

}  // namespace
