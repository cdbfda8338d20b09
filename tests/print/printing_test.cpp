// The printing engine on real ports (files and FIFOs given by KESTRUM_LPT1 to
// KESTRUM_LPT3) and output files: line output, paging and the pause box, the
// printer codes, the error boxes and their Retry and Cancel.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "print/file_helpers.h"
#include "print/print_channel.h"
#include "print/print_input.h"
#include "print/print_text_file.h"
#include "print/printer_helpers.h"
#include "support/print_ports.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ScopedPrinterPorts;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::ShownBox;
using testing_support::WriteFileBytes;

const std::string OutOfPaperText =
    Lines("Please insert paper into printer and put|printer on-line or press Cancel to stop");
const std::string UnknownErrorText = Lines("Unknown Printer Error|") + OutOfPaperText;
const ShownBox PausedBox{
    ShownBox::Kind::Message, "Insert Paper into printer and press OK", "Printer Paused", tk::vbOKCancel, {}};

// The box of a port's failure names the port, its path and the reason.
ShownBox PrinterErrorShown(const std::string& text, const std::string& reason) {
  return {ShownBox::Kind::Message, text + "\r" + reason, "Printer Error", tk::vbRetryCancel, {}};
}

// A box answerer that can act while a box is up (as a user who fixes the
// printer before pressing Retry), and whose job events say what jobInput
// gives for the count of calls.
class ActingUi : public ScriptedUi {
 public:
  int MessageBox(std::string_view text, int buttons, std::string_view title) override {
    if (onBox) onBox();
    return ScriptedUi::MessageBox(text, buttons, title);
  }
  tk::JobInput DoJobEvents() override { return jobInput ? jobInput(++jobEventCalls) : tk::JobInput::None; }
  std::function<void()> onBox;
  std::function<tk::JobInput(int call)> jobInput;
  int jobEventCalls = 0;
};

const ShownBox StopBox{ShownBox::Kind::Message, "Stop printing?", "Printer", tk::vbYesNo, {}};

// "LINE 1" CR LF ... "LINE count" CR LF, as a bill has them.
std::string NumberedLines(int count, const std::string& end = "\r\n") {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + end;
  return text;
}

class PrintingTest : public ::testing::Test {
 protected:
  // Opens LPT<number> as the channel, as the print dialog leaves it.
  void OpenPort(int number) {
    PrintDestination = "LPT" + std::to_string(number);
    ASSERT_EQ(OpenPrintChannel(true), 0);
    PrintDestinationKind = PrinterPortKind;
  }
  void OpenFile(const std::string& name) {
    PrintDestination = name;
    ASSERT_EQ(OpenPrintChannel(false), 0);
    PrintDestinationKind = PrintFileKind;
  }
  std::string Source(const std::string& text) {
    const std::string name = dir_ / "SOURCE.TXT";
    WriteFileBytes(name, text);
    return name;
  }

  ScopedTempDir dir_;
  ScopedPrinterPorts ports_{dir_};
  ActingUi ui_;
  tk::ScopedUserInterface installed_{ui_};
};

TEST_F(PrintingTest, PortPagesAfterEveryLinesPerPagePlusOneLinesAndPausesThere) {
  PrintToSettings.LinesPerPage = 10;
  OpenPort(1);
  PrintTextFile(Source("kestrum\r\n" + NumberedLines(24)));
  // 25 lines: a form feed after lines 11 and 22, none after the last page.
  std::string expected = "kestrum\r\n";
  for (int i = 1; i <= 24; ++i) {
    expected += "LINE " + std::to_string(i) + "\r\n";
    if (i == 10 || i == 21) expected += "\f\r\n";
  }
  EXPECT_EQ(ports_.Received(1), expected);
  EXPECT_EQ(ui_.shown, (std::vector{PausedBox, PausedBox}));
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_EQ(PrintLineCount, 3);
}

TEST_F(PrintingTest, CancelInThePauseBoxStopsAfterThePageBreakAndClosesTheChannel) {
  PrintToSettings.LinesPerPage = 10;
  OpenPort(2);
  ui_.Answer(tk::vbCancel);
  PrintTextFile(Source("Kestrum bill\r\n" + NumberedLines(24)));
  EXPECT_EQ(ports_.Received(2), "Kestrum bill\r\n" + NumberedLines(10) + "\f\r\n");
  EXPECT_EQ(ui_.shown, (std::vector{PausedBox}));
  EXPECT_EQ(PrintChannel, 0);
}

TEST_F(PrintingTest, NoPageBreaksOnAFileOrOnContinuousFeed) {
  const std::string text = "kestrum\r\n" + NumberedLines(30);
  const struct {
    bool port;
    float linesPerPage;
  } cases[] = {{false, 10}, {false, 0}, {true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "port " << c.port << ", lines per page " << c.linesPerPage);
    PrintToSettings.LinesPerPage = c.linesPerPage;
    const std::string output = dir_ / "OUT.DOC";
    WriteFileBytes(output, "");
    WriteFileBytes(ports_.Path(1), "");
    if (c.port) OpenPort(1);
    else OpenFile(output);
    PrintTextFile(Source(text));
    EXPECT_EQ(ReadFileBytes(c.port ? ports_.Path(1) : output), text);
    EXPECT_TRUE(ui_.shown.empty());
    ui_.shown.clear();
  }
  EXPECT_EQ(PrintLineCount, 31);  // the port counted its lines; the file did not
}

TEST_F(PrintingTest, LinesAreWrittenAsReadWithCrLfAlsoTheLastOneWithoutALineEnd) {
  // LF-only files are read by their line ends; blanks, commas and empty lines stay.
  const struct {
    const char* text;
    const char* printed;
  } cases[] = {
      {"\"Kestrum\", 0 ,\"\"\r\n\r\n  a, b  \r\nlast", "\"Kestrum\", 0 ,\"\"\r\n\r\n  a, b  \r\nlast\r\n"},
      {"kestrum\nsecond\n", "kestrum\r\nsecond\r\n"},
      {"kestrum\r\nsecond\x1a"
       "after the end",
       "kestrum\r\nsecond\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    WriteFileBytes(ports_.Path(1), "");
    OpenPort(1);
    PrintTextFile(Source(c.text));
    EXPECT_EQ(ports_.Received(1), c.printed);
  }
  EXPECT_TRUE(ui_.shown.empty());
}

TEST_F(PrintingTest, WarningsForAForeignFileAndALongFirstLineAreShownAndPrintingGoesOn) {
  const ShownBox foreign{ShownBox::Kind::Message,
                         Lines("Warning ! file was not created by Kestrum.|If it is a plain ASCii file then it "
                               "may|still print out correctly"),
                         "Invalid File",
                         tk::vbOKOnly,
                         {}};
  const ShownBox longLines{ShownBox::Kind::Message,
                           Lines("Warning ! file may not be a plain ASCii file|and it may not print out correctly"),
                           "Invalid File",
                           tk::vbOKOnly,
                           {}};
  const std::string kestrum80 = "KESTRUM" + std::string(73, '-');
  const struct {
    std::string firstLine;
    std::vector<ShownBox> boxes;
  } cases[] = {
      {kestrum80, {}},
      {kestrum80 + "-", {longLines}},
      {"a plain note", {foreign}},
      {std::string(81, 'x'), {foreign, longLines}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLine);
    WriteFileBytes(ports_.Path(1), "");
    ui_.shown.clear();
    OpenPort(1);
    PrintTextFile(Source(c.firstLine + "\r\nsecond\r\n"));
    EXPECT_EQ(ui_.shown, c.boxes);
    EXPECT_EQ(ports_.Received(1), c.firstLine + "\r\nsecond\r\n");
  }
}

TEST_F(PrintingTest, OutOfPaperAndOtherFailuresShowTheirTextsAndCancelClosesTheChannel) {
  // /dev/full refuses every write with ENOSPC: out of paper, error 27.
  ports_.PointAt(1, "/dev/full");
  OpenPort(1);
  ui_.Answer(tk::vbRetry).Answer(tk::vbCancel);
  PrintTextFile(Source("kestrum\r\nsecond\r\n"));
  const std::string full = "LPT1 = /dev/full: No space left on device";
  EXPECT_EQ(ui_.shown, (std::vector{PrinterErrorShown(OutOfPaperText, full), PrinterErrorShown(OutOfPaperText, full)}));
  EXPECT_EQ(PrintChannel, 0);

  // A port that cannot be opened: a path through a folder that is not
  // there, error 68.
  const std::string gone = dir_ / "gone/lpt2.txt";
  ports_.PointAt(2, gone);
  ui_.shown.clear();
  ui_.Answer(tk::vbCancel);
  PrintDestination = "LPT2";
  EXPECT_EQ(OpenPrintChannel(true), 68);
  EXPECT_EQ(CurrentError.device, "LPT2");
  EXPECT_EQ(PrinterErrorBox(), tk::vbCancel);
  EXPECT_EQ(ui_.shown,
            (std::vector{PrinterErrorShown(UnknownErrorText, "LPT2 = " + gone + ": No such file or directory")}));
}

TEST_F(PrintingTest, APortPathOfTheUsersIsMadeWhenMissing) {
  // As ">>" would: a regular file, and what is printed lands in it.
  const std::string made = dir_ / "lpt1.txt";
  ports_.PointAt(1, made);
  OpenPort(1);
  PrintTextFile(Source("kestrum\r\nsecond\r\n"));
  EXPECT_EQ(ReadFileBytes(made), "kestrum\r\nsecond\r\n");
  EXPECT_TRUE(ui_.shown.empty());
}

// A file cut short while it prints is a read error of the file, not a
// printer that wants paper; Cancel ends the job with what was printed.
TEST_F(PrintingTest, AFileTruncatedWhileItPrintsGetsAPlainReadError) {
  std::string text = "a foreign first line\r\n";
  while (text.size() < 3 * TextLineReader::BlockBytes) text += NumberedLines(1000);
  const std::string name = Source(text);
  ui_.onBox = [&] {
    if (ui_.shown.empty()) truncate(name.c_str(), 1000);  // under the foreign-file warning
  };
  ui_.Answer(tk::vbOK).Answer(tk::vbCancel);
  OpenPort(1);
  PrintTextFile(name);
  ASSERT_EQ(ui_.shown.size(), 2u);
  EXPECT_EQ(ui_.shown[1], (ShownBox{ShownBox::Kind::Message,
                                    Lines("Description : Input past end of file|Error Type  : 62|Device      : "),
                                    "Error Occurred",
                                    tk::vbRetryCancel,
                                    {}}));
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_EQ(ports_.Received(1), text.substr(0, ports_.Received(1).size()));
}

// A FIFO whose reader stops reading: the port times out (error 24, the
// three-line text); Retry once the reader takes the bytes again goes on
// with the line whose writing failed, and nothing is lost or sent twice.
TEST(PrintingFifoTest, TimeoutThenRetryContinuesWithTheLineThatFailed) {
  ScopedTempDir dir;
  ScopedPrinterPorts ports(dir, true);
  ActingUi ui;
  const tk::ScopedUserInterface installed(ui);
  const int reader = open(ports.Path(3).c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  fcntl(reader, F_SETPIPE_SZ, 4096);
  const auto timeout = PortWriteTimeout;
  PortWriteTimeout = std::chrono::milliseconds(50);
  std::string received;
  auto drain = [&] {
    char buffer[8192];
    for (ssize_t n; (n = read(reader, buffer, sizeof buffer)) > 0;)
      received.append(buffer, static_cast<std::size_t>(n));
  };
  ui.onBox = drain;
  std::string text = "kestrum\r\n";
  for (int i = 0; i < 200; ++i) text += std::string(70, static_cast<char>('a' + i % 26)) + "\r\n";
  const std::string source = dir / "BIG.TXT";
  WriteFileBytes(source, text);

  PrintDestination = "LPT3";
  ASSERT_EQ(OpenPrintChannel(true), 0);
  PrintDestinationKind = PrinterPortKind;
  PrintTextFile(source);
  drain();
  PortWriteTimeout = timeout;
  close(reader);

  ASSERT_FALSE(ui.shown.empty());
  EXPECT_EQ(ui.shown.front(),
            PrinterErrorShown(UnknownErrorText, "LPT3 = " + ports.Path(3) + ": no byte taken for 50 ms"));
  EXPECT_EQ(received, text);
  EXPECT_EQ(PrintChannel, 0);
}

// Reads like pread, but the first read from byte 20 on fails with EIO.
ssize_t FailOnceAtTwenty(int fd, void* buffer, std::size_t count, off_t offset) {
  static bool failed = false;
  if (offset >= 20 && !failed) {
    failed = true;
    errno = EIO;
    return -1;
  }
  return pread(fd, buffer, count, offset);
}

TEST_F(PrintingTest, InputReadAgainAfterAFailureAndOnlyAsLongAsItWasAtTheStart) {
  const std::string name = Source(NumberedLines(9));
  TextLineReader reader(TextLineReader::Limits{.lineBound = 1024, .blockBytes = 16}, FailOnceAtTwenty);
  PrintInput input(reader, name);
  ASSERT_EQ(input.Open(), 0);
  // The file grows while it is printed, as when it is its own destination.
  WriteFileBytes(name, NumberedLines(12));
  std::vector<std::string> lines;
  std::vector<int> failures;
  for (;;) {
    std::string line;
    bool atEnd = false;
    const int failure = input.ReadLine(line, atEnd);
    if (failure != 0) {
      failures.push_back(failure);
      continue;
    }
    if (atEnd) break;
    lines.push_back(line);
  }
  EXPECT_EQ(failures, std::vector{57});
  EXPECT_EQ(lines, (std::vector<std::string>{"LINE 1", "LINE 2", "LINE 3", "LINE 4", "LINE 5", "LINE 6", "LINE 7",
                                             "LINE 8", "LINE 9"}));
}

// No line needs to be held whole to be printed: lines longer than the
// reader keeps go out whole, in either line end mode.
TEST_F(PrintingTest, LinesOverAMebibyteArePrintedWhole) {
  const std::size_t kept = TextLineReader::MaxKeptLineBytes;
  const std::string oneMore(kept + 1, 'm');
  std::string threeBlocks;
  for (std::size_t i = 0; threeBlocks.size() < 3 * kept; ++i) threeBlocks += "part " + std::to_string(i) + ",";
  const struct {
    const char* name;
    std::string text;
    std::string printed;
  } cases[] = {
      {"CR LF", "kestrum\r\n" + oneMore + "\r\nafter\r\n", "kestrum\r\n" + oneMore + "\r\nafter\r\n"},
      {"LF only, last line without an end", "kestrum\n" + threeBlocks, "kestrum\r\n" + threeBlocks + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(ports_.Path(1), "");
    OpenPort(1);
    PrintTextFile(Source(c.text));
    EXPECT_TRUE(ports_.Received(1) == c.printed) << ports_.Received(1).size() << " bytes, not " << c.printed.size();
  }
  EXPECT_TRUE(ui_.shown.empty());
}

// Reads like pread, but once armed the first read from byte 32 on fails.
bool FailAtThirtyTwo = false;
ssize_t FailOnceArmedAtThirtyTwo(int fd, void* buffer, std::size_t count, off_t offset) {
  if (offset >= 32 && FailAtThirtyTwo) {
    FailAtThirtyTwo = false;
    errno = EIO;
    return -1;
  }
  return pread(fd, buffer, count, offset);
}

TEST_F(PrintingTest, TheRestOfALongLineGoesOnAfterAFailedReadWithNothingTwice) {
  const std::string line = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  const std::string name = Source(line + "\r\nnext\r\n");
  TextLineReader reader(TextLineReader::Limits{.lineBound = 8, .blockBytes = 16}, FailOnceArmedAtThirtyTwo);
  PrintInput input(reader, name);
  ASSERT_EQ(input.Open(), 0);
  std::string head;
  bool atEnd = false;
  ASSERT_EQ(input.ReadLine(head, atEnd), 0);
  ASSERT_TRUE(input.LineCut());
  std::string rest;
  const auto take = [&](std::string_view piece) { rest += piece; };
  FailAtThirtyTwo = true;
  EXPECT_EQ(input.PassRestOfLine(take), 57);
  EXPECT_EQ(input.PassRestOfLine(take), 0);
  EXPECT_EQ(head + rest, line);
  ASSERT_EQ(input.ReadLine(head, atEnd), 0);
  EXPECT_EQ(head, "next");
}

// Esc while printing asks "Stop printing?": Yes ends the job as Cancel does,
// with what was printed staying printed; No goes on. The program's end
// stops it without a box.
TEST_F(PrintingTest, AStopWhilePrintingAsksAndYesEndsTheJob) {
  const std::string text = "kestrum\r\n" + NumberedLines(20);
  const struct {
    const char* name;
    tk::JobInput input;
    int answer;
    std::string printed;
    std::vector<ShownBox> boxes;
  } cases[] = {
      {"Yes", tk::JobInput::StopAsked, tk::vbYes, "kestrum\r\n" + NumberedLines(3), {StopBox}},
      {"No", tk::JobInput::StopAsked, tk::vbNo, text, {StopBox}},
      {"the program ends", tk::JobInput::Ending, 0, "kestrum\r\n" + NumberedLines(3), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(ports_.Path(1), "");
    ui_.shown.clear();
    ui_.jobEventCalls = 0;
    // The call at the start, then one after each line: after the fourth.
    ui_.jobInput = [&](int call) { return call == 5 ? c.input : tk::JobInput::None; };
    if (c.answer != 0) ui_.Answer(c.answer);
    OpenPort(1);
    PrintTextFile(Source(text));
    EXPECT_EQ(ports_.Received(1), c.printed);
    EXPECT_EQ(ui_.shown, c.boxes);
    EXPECT_EQ(PrintChannel, 0);
  }
}

// A port that takes no bytes (a spooler that does not read) keeps the job
// waiting; a stop, or the program's end (a SIGTERM interrupts the wait),
// ends it at once, without the printer error box.
TEST(PrintingFifoTest, AStopOrTheProgramsEndWhileThePortWaitsEndsTheJobAtOnce) {
  ScopedTempDir dir;
  ScopedPrinterPorts ports(dir, true);
  ActingUi ui;
  const tk::ScopedUserInterface installed(ui);
  const auto timeout = PortWriteTimeout;
  PortWriteTimeout = std::chrono::milliseconds(20000);
  std::string text = "kestrum\r\n";
  for (int i = 0; i < 200; ++i) text += std::string(70, 'w') + "\r\n";
  const std::string source = dir / "BIG.TXT";
  WriteFileBytes(source, text);
  for (const tk::JobInput input : {tk::JobInput::StopAsked, tk::JobInput::Ending}) {
    SCOPED_TRACE(input == tk::JobInput::Ending ? "ending" : "stop");
    const int reader = open(ports.Path(1).c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fcntl(reader, F_SETPIPE_SZ, 4096);
    ui.shown.clear();
    ui.jobEventCalls = 0;
    int waits = 0;
    // The third call that finds no room for a line: the job is waiting.
    ui.jobInput = [&](int) {
      int held = 0;
      ioctl(reader, FIONREAD, &held);
      return held + 72 > 4096 && ++waits == 3 ? input : tk::JobInput::None;
    };
    if (input == tk::JobInput::StopAsked) ui.Answer(tk::vbYes);
    PrintDestination = "LPT1";
    ASSERT_EQ(OpenPrintChannel(true), 0);
    PrintDestinationKind = PrinterPortKind;
    const auto started = std::chrono::steady_clock::now();
    PrintTextFile(source);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(ui.shown, input == tk::JobInput::StopAsked ? std::vector{StopBox} : std::vector<ShownBox>{});
    EXPECT_EQ(PrintChannel, 0);
    close(reader);
  }
  PortWriteTimeout = timeout;
}

// A spooler that goes away must not end the program (SIGPIPE): the write
// fails and the error box offers Retry and Cancel.
TEST(PrintingFifoTest, AReaderThatHasGoneIsAPrinterError) {
  ScopedTempDir dir;
  ScopedPrinterPorts ports(dir, true);
  ScriptedUi ui;
  const tk::ScopedUserInterface installed(ui);
  const int reader = open(ports.Path(1).c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  PrintDestination = "LPT1";
  ASSERT_EQ(OpenPrintChannel(true), 0);
  close(reader);
  ui.Answer(tk::vbCancel);
  EXPECT_FALSE(PrintLine("lost"));
  EXPECT_EQ(ui.shown, (std::vector{PrinterErrorShown(UnknownErrorText, "LPT1 = " + ports.Path(1) + ": Broken pipe")}));
  EXPECT_EQ(PrintChannel, 0);

  // Without a reader the port cannot be opened at all.
  EXPECT_EQ(OpenPrintChannel(true), 68);
}

TEST_F(PrintingTest, ATerminalIsNeverOpenedAsAPortOrAnOutputFile) {
  int master = -1;
  int slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  ports_.PointAt(1, name);
  PrintDestination = "LPT1";
  EXPECT_EQ(OpenPrintChannel(true), 68);
  PrintDestination = name;
  EXPECT_EQ(OpenPrintChannel(false), 68);
  EXPECT_EQ(PrintChannel, 0);
  close(slave);
  close(master);
}

TEST_F(PrintingTest, PrinterCodesGoOutInTheirOrderEachByItsOwnOpening) {
  PrintDestination = "LPT2";
  WriteFileBytes(ports_.Path(2), "before ");
  SendPrinterOptions({true, true, true, true, true});
  EXPECT_EQ(PrintChannel, PrintChannelNumber);
  // Letter quality takes its argument: 1, letter quality.
  EXPECT_EQ(ports_.Received(2), std::string("before \x1bx\x01\x0f\x12\x1bM\x1bP", 16));

  // Cancel in the error box stops the codes and leaves nothing open.
  ports_.PointAt(2, "/dev/full");
  ui_.Answer(tk::vbCancel);
  SendPrinterOptions({false, true, false, true, false});
  EXPECT_EQ(PrintChannel, 0);
  EXPECT_EQ(ui_.shown, (std::vector{PrinterErrorShown(OutOfPaperText, "LPT2 = /dev/full: No space left on device")}));
}

}  // namespace
