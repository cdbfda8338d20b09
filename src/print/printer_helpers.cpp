/*
 * Sends print data to the channel with the printer error box and Retry behind each write, and
 * breaks pages on a printer port. When the user gives up on a line or a printer code, the channel
 * is closed, and the resulting PrintChannel of 0 tells later steps that the job is over.
 */
#include "print/printer_helpers.h"

#include <string>

#include "core/globals.h"
#include "print/file_helpers.h"
#include "print/guarded_step.h"
#include "print/print_channel.h"
#include "print/print_input.h"
#include "print/print_job_stop.h"
#include "toolkit/dialogs.h"

namespace {

constexpr std::int16_t ErrOutOfPaper = 27;

// Sends bytes to the channel until they are out or the user cancels.
bool SendGuarded(std::string_view bytes) {
  // Kept outside the guarded step so that it survives a Retry: if 4 of 10 bytes went out before a
  // failure, the next try sends the last 6.
  std::size_t written = 0;
  return RunGuarded(PrinterErrorBox, [&] { return WriteToPrintChannel(bytes, written); });
}

}  // namespace

int PrinterErrorBox() {
  std::string text = std::string("Unknown Printer Error") + LineBreak;
  if (CurrentError.number == ErrOutOfPaper) text.clear();
  text += "Please insert paper into printer and put";
  text += LineBreak;
  text += "printer on-line or press Cancel to stop";
  if (!CurrentError.reason.empty()) {
    text += LineBreak;
    text += CurrentError.reason;
  }
  return tk::MsgBox(text, tk::vbRetryCancel, "Printer Error");
}

bool PrintLine(std::string_view text) {
  std::string line(text);
  line += "\r\n";
  if (SendGuarded(line)) return true;
  ClosePrintChannel();
  return false;
}

bool PrintInputLine(PrintInput& file, std::string_view head, const PieceChange& change) {
  // A piece is only a view, so change gets a copy. It sees one piece at a time and cannot match
  // text that runs across two.
  const auto send = [&](std::string_view piece) {
    if (!change) return SendGuarded(piece);
    std::string changed(piece);
    change(changed);
    return SendGuarded(changed);
  };
  if (!file.LineCut()) {
    std::string line(head);
    if (change) change(line);
    return PrintLine(line);
  }
  // Once a send is cancelled or the job stopped, sent stays false; the line end goes out only if
  // it is still true after the last piece.
  bool sent = send(head);
  // After a Cancel or a stop the rest is still read by, but no longer sent.
  sent = RunGuarded(ErrorDetailsBox,
                    [&] {
                      return file.PassRestOfLine(
                          [&](std::string_view piece) { sent = sent && !PrintJobStopped() && send(piece); });
                    }) &&
         sent && SendGuarded("\r\n");
  if (!sent) ClosePrintChannel();
  return sent;
}

int PrinterPageCheck() {
  if (PrintDestinationKind != PrinterPortKind) return 0;
  ++PrintLineCount;
  // The break comes after the line that exceeds the limit: at 60 lines per page the 61st line is
  // printed, then the form feed goes out and the count restarts at 0.
  if (PrintToSettings.LinesPerPage > 0 && static_cast<float>(PrintLineCount) > PrintToSettings.LinesPerPage) {
    PrintLineCount = 0;
    // PrintLine adds CR LF to the form feed, and has already closed the channel when it returns
    // false.
    if (!PrintLine("\f")) return 2;
    return tk::MsgBox("Insert Paper into printer and press OK", tk::vbOKCancel, "Printer Paused") == tk::vbOK ? 1 : 2;
  }
  return 0;
}

void SendPrinterOptions(const PrinterCodeChoice& chosen) {
  // Set without an open, so that the result is nonzero even when no code is chosen. Each close
  // below resets it to 0, which is why it is set again after a code that went out.
  PrintChannel = PrintChannelNumber;
  for (std::size_t index = 0; index < PrinterCodeCount; ++index) {
    if (!chosen[index]) continue;
    const bool sent =
        RunGuarded(PrinterErrorBox, [] { return OpenPrintChannel(true); }) && SendGuarded(PrinterCodes[index].bytes);
    // A spooler queue's job goes on with the lines; a cancelled one ends.
    ClosePrintChannel(sent ? ChannelEnd::KeepSpoolerJob : ChannelEnd::EndOfJob);
    if (!sent) return;
    PrintChannel = PrintChannelNumber;
  }
}
