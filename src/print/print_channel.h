// The print job's shared state and the byte stream behind PrintChannel.
//
// One print job exists at a time: the print dialog opens its destination as
// the channel, the printing command writes to it and closes it. A printer
// port (LPT1 to LPT3, mapped onto a path by the platform layer) is a byte
// stream as a printer receives it: it is opened at its end and never
// truncated, whether it is a device, a FIFO that a spooler reads or a file;
// a queue of the print spooler gets one job of raw bytes per print.
// An output file is created when missing and written at its end too. A
// terminal is never written: nothing printed may reach the screen.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the print dialog leaves for the printing command.
inline constexpr std::int16_t PrinterPortKind = 4;
inline constexpr std::int16_t PrintFileKind = 5;

// The number the channel takes when it opens: only one is ever open.
inline constexpr std::int16_t PrintChannelNumber = 1;

extern std::int16_t PrintChannel;          // the open channel's number; 0 none
extern std::string PrintDestination;       // "LPT1" to "LPT3", or the trimmed file name
extern std::string PrintJobTitle;          // the name of the print's job on a spooler queue
extern std::int16_t PrintDestinationKind;  // PrinterPortKind, PrintFileKind, or 0 not chosen
extern std::int32_t PrintLineCount;        // lines written since the last page break

// The choices of the print dialog, kept from one use to the next while the
// program runs (not in the settings file).
struct PrintToSettingsRecord {
  float LinesPerPage = 0;  // 0: continuous feed, no page breaks
  std::int16_t LetterQualityOption = 0;
  std::int16_t CondensedOption = 0;
  std::int16_t EliteOption = 0;
  std::int16_t PicaOption = 0;
  friend bool operator==(const PrintToSettingsRecord&, const PrintToSettingsRecord&) = default;
};
extern PrintToSettingsRecord PrintToSettings;

// How long a port may refuse bytes (a full spooler pipe, a busy printer)
// before the write counts as a device timeout, error 24; time in a box
// asked meanwhile does not count.
extern std::chrono::milliseconds PortWriteTimeout;

// Opens PrintDestination as the channel and sets PrintChannel: as a printer
// port when port is true (a name that is not LPT1 to LPT3 is device
// unavailable), else as an output file by the name as it stands. Returns 0,
// or the error number of the failure with CurrentError set (for a port its
// name is the device).
std::int16_t OpenPrintChannel(bool port);

// Writes bytes from written on, advancing written by what went out; a
// failed write can so be repeated with the rest. While the port takes no
// bytes the user may stop the job (PrintJobStopped), and the program's end
// stops it at once. Returns 0, StepStopped, or the error number with
// CurrentError set.
std::int16_t WriteToPrintChannel(std::string_view bytes, std::size_t& written);

// Closes the channel, if open, and sets PrintChannel to 0. A spooler
// queue's job ends with it (what was written stays a job), unless
// KeepSpoolerJob: then the next open of the same port goes on in the same
// job, which is how the printer codes and the lines make one job; any other
// open or close ends a kept job.
enum class ChannelEnd { EndOfJob, KeepSpoolerJob };
void ClosePrintChannel(ChannelEnd end = ChannelEnd::EndOfJob);
