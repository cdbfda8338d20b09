// What every printing command shares: the printer error box, writing a line
// to the print channel, the page check, and the printer codes of the print
// dialog's options.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "print/print_channel.h"

class PrintInput;

// The "Printer Error" box for CurrentError, Retry and Cancel: error 27 (out
// of paper) asks for paper and the printer on-line; any other number says
// "Unknown Printer Error" first. A port's failure adds a line naming the
// port, its path and the system's reason. Returns tk::vbRetry or
// tk::vbCancel.
int PrinterErrorBox();

// Writes text and CR LF to the print channel. A failed write shows
// PrinterErrorBox: Retry goes on with the bytes that did not go out, Cancel
// closes the channel (PrintChannel 0) and returns false.
bool PrintLine(std::string_view text);

// Writes the line that file has just read, whole, and CR LF: head (what
// ReadLine gave), then the rest of a line longer than the reader keeps, as
// the file is read again, a piece at a time; change, when given, alters
// each piece before it goes out. A failed write shows PrinterErrorBox, a
// failed read ErrorDetailsBox: Retry goes on with what had not gone out,
// Cancel closes the channel (PrintChannel 0) and returns false.
using PieceChange = std::function<void(std::string& piece)>;
bool PrintInputLine(PrintInput& file, std::string_view head, const PieceChange& change = {});

// After each line of a file printed to a printer port: counts the line, and
// after more than LinesPerPage lines (when it is above 0) writes a form feed
// and asks for paper in the "Printer Paused" box. Returns 0 when no page
// ended, 1 after OK, 2 after Cancel (the caller stops; also when writing the
// page break was cancelled). Printing to a file never counts or pauses.
int PrinterPageCheck();

// A printer code of the print dialog: its check box's caption, the bytes
// sent for it, and where the dialog keeps the choice from one use to the
// next (nullptr: it always starts unchecked).
struct PrinterCode {
  const char* caption;
  std::string_view bytes;
  std::int16_t PrintToSettingsRecord::*saved;
};
// In the order they are sent. Letter quality is ESC "x" with its argument
// 1: the command without it would take the next byte sent as its argument.
inline constexpr std::array<PrinterCode, 5> PrinterCodes{{
    {"Letter Quality", std::string_view("\x1bx\x01", 3), &PrintToSettingsRecord::LetterQualityOption},
    {"Condensed On", "\x0f", &PrintToSettingsRecord::CondensedOption},
    {"Condensed Off", "\x12", nullptr},
    {"Elite 12 cpi", "\x1bM", &PrintToSettingsRecord::EliteOption},
    {"Pica 10 cpi", "\x1bP", &PrintToSettingsRecord::PicaOption},
}};
inline constexpr std::size_t PrinterCodeCount = PrinterCodes.size();
using PrinterCodeChoice = std::array<bool, PrinterCodeCount>;

// Sends the bytes of each chosen code to the port PrintDestination, each by
// an open, a write and a close of its own. A failure shows PrinterErrorBox:
// Retry repeats the step that failed, Cancel stops sending. On return
// PrintChannel is PrintChannelNumber (closed) when all went out, 0 after a
// Cancel.
void SendPrinterOptions(const PrinterCodeChoice& chosen);
