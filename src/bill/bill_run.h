// The run of a bill: from the options to the statistics box. The Make Bill
// dialog and the batch command both call MakeBill, so the same drawing and
// settings give the same bill byte for byte.
//
// A run: switches and width fixed from the settings, the "Warning !"
// question about values without removal, the file-opening stage ("File
// Error"), the making stage ("Error"): header scan, marker search, the text
// line chosen, output opened and its header record written, the bill pass,
// then the end phase ("User Cancelled" after a stop, "Statistics"). All
// files are closed whenever a run ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "bill/bill_writer.h"
#include "bill/item_interpretation.h"
#include "core/user_settings.h"

// More item records than this end the bill pass (tested after each item,
// so the last item is written whole).
inline constexpr std::int32_t ItemLimit = 31000;

// How the line holding the text of a TEXT entity is chosen.
struct TextLineRule {
  enum class Kind {
    Ask,          // the "Verify Text" questions (the interactive run)
    Offset,       // Offset is the TextOffset; no questions
    AcceptText,   // the first candidate line equal to Text
    AcceptFirst,  // the first candidate line
  };
  Kind How = Kind::Ask;
  std::int32_t Offset = 0;
  std::string Text;
};
// With any rule but Ask the user has chosen beforehand: the "Warning !" and
// "Invalid Text" questions are shown as messages (OK) and the run goes on.
// AcceptText and AcceptFirst go through the same candidates as the
// questions (a line that begins with no number and holds a letter; the
// file's last line never), answering them without showing them.

// What one run is given. The names are the files as typed (the upper-cased
// InputDxfName/OutputCsvName are for comparisons only); settings are read, never
// changed, and must stay unchanged while the run goes.
struct BillRunRequest {
  std::string InputPath;
  std::string OutputPath;
  const UserSettingsRecord* Settings = &UserSettings;
  TextualFieldFlags TextualField{};  // SetTextualField(settings); the dialog computes it on Load
  TextLineRule TextLine;
};

// How far a run has got, for a progress display.
struct BillRunProgress {
  std::int64_t BytesRead = 0;  // position in the drawing
  std::int64_t DxfFileSize = 0;  // in full, also above 2 GB
  std::int32_t LinesProcessed = 0;
  std::int32_t ValidTextItems = 0;
  std::int32_t RecordsWritten = 0;
};

// What the run shows while it goes. The dialog overrides what it displays;
// the batch command and tests may leave all of it alone. Message boxes do
// not come through here: the run asks tk::MsgBox.
class BillRunDisplay {
 public:
  virtual ~BillRunDisplay() = default;

  // Making stage begins: Label2 and Label3 emptied.
  virtual void ClearCounts() {}
  // The progress box is cleared (its print row back to the top).
  virtual void ClearProgressBox() {}
  // One line printed in the progress box: "Searching - Please Wait", and
  // every record's description (only when DisplayBill is 1) just before the
  // record is written.
  virtual void PrintProgressLine(std::string_view /*text*/) {}
  // After each counted line, when DisplayBill is 1 and EveryLine is set:
  // Label2 shows linesProcessed as a count.
  virtual void ShowLinesProcessed(std::int32_t /*linesProcessed*/) {}
  // In the bill pass, after each counted line (when EveryLine is set) and
  // after each item is counted: the progress box takes the focus.
  virtual void FocusProgressBox() {}
  // After an item is counted, when DisplayBill is 1: Label3 shows
  // validTextItems, and the progress box is cleared when its print row has
  // reached its height minus 2.
  virtual void ShowValidTextItems(std::int32_t /*validTextItems*/) {}
  // About every ProgressEvery lines (when that is above 0; at the first
  // event check after that many lines), and once whenever the reading ends
  // (the bill pass, a stop, a scanner box or a failure), with the final count.
  virtual void Progress(const BillRunProgress& /*progress*/) {}
  // End phase, after the statistics box and with all files closed: the Exit
  // button takes the focus.
  virtual void RunEnded() {}
  // End phase, last step, when ViewBillAfter is 1: the bill is viewed
  // (ViewFile) and the dialog is then unloaded.
  virtual void ViewBill() {}

  // The per-line calls (ShowLinesProcessed, FocusProgressBox) are made only
  // when this is set; a display that has nothing to do per line clears it,
  // and a line then costs the run a counter and a comparison.
  bool EveryLine = true;
  std::int32_t ProgressEvery = 0;
  // Pending events are processed (tk::DoEvents) before every EventsEvery-th
  // line, and the stop request is tested right after (it can change only
  // there). 1 for a window that must answer within one line; the batch
  // command, whose only event is an interrupt, checks far less often.
  std::int32_t EventsEvery = 1;
};

// How a run ended.
enum class BillRunEnd {
  AlreadyRunning,   // MakeBill was called inside a running run; nothing done
  Finished,         // the end of the drawing was reached; statistics shown
  LimitReached,     // more than ItemLimit item records; statistics shown
  Stopped,          // a stop request; "User Cancelled" and statistics shown
  WarningDeclined,  // No to "Warning !"; nothing was opened
  ScannerEnded,     // no marker, no text line accepted, Cancel or a declined offset; the scanner showed its box
  FileError,        // the drawing could not be opened or measured; "File Error" shown
  MakingError,      // any later failure; "Error" shown
};

struct BillRunResult {
  BillRunEnd End = BillRunEnd::Finished;
  // The output was opened (created or emptied): after MakingError or a stop
  // the bill left behind is incomplete.
  bool BillOpened = false;
  // Of a FileError or MakingError: the errno when there was one (0 for a
  // description too long for the fixed columns, or an output that is the
  // input), and a short reason in words for logs and the batch command.
  int ErrorNumber = 0;
  std::string Reason;
  friend bool operator==(const BillRunResult&, const BillRunResult&) = default;
};

// State of the runs of one dialog (or of one batch command). Counters are
// set to 0 at the start of each run and keep their values after it, for the
// statistics and for tests.
struct BillRunState {
  // Set to 1 by a click or key in the progress box (or an interrupt in the
  // batch command), that is while tk::DoEvents runs; cleared at the start of
  // each run and seen at once.
  std::int16_t StopRequested = 0;
  // True while MakeBill runs: a run must not start inside a running one,
  // and the dialog must not unload under it.
  bool Running = false;
  ItemSwitches Switches;
  std::int16_t ItemWidth = 30;
  std::string VersionLabel = "Unknown";
  std::int64_t DxfFileSize = 0;  // in full, also above 2 GB
  std::int32_t LinesProcessed = 0;
  std::int32_t TextOffset = 0;
  ItemCounters Counters;   // ValidTextItems, RecordsWritten
  std::string StartTime;   // hh:mm:ss of the start of the bill pass; empty before it
};

// The run. The dialog stores its options into UserSettings first. Returns
// at once, doing nothing, when state.Running is already set.
// Talks to the user through tk::MsgBox and processes events through
// tk::DoEvents (see EventsEvery); display is called as described above.
BillRunResult MakeBill(BillRunState& state, const BillRunRequest& request, BillRunDisplay& display);

// The texts of the run's boxes, CR between lines.
std::string RemoveWarningText();      // "Warning !"
std::string FileErrorText();          // "File Error"
std::string MakingErrorText();        // "Error"
std::string UserCancelledText();      // "User Cancelled"
// The nine lines of the "Statistics" box; endTime is the time of day now.
std::string RunStatisticsText(const BillRunState& state, std::string_view endTime);

// True when the two names denote one file: the same name, or the same file
// by device and inode (a link, or another path to it). A bill must never be
// written over its own drawing.
bool NamesSameFile(const std::string& first, const std::string& second);

// A count as shown to the user: a sign place (blank, or "-"), then the whole
// number in full.
std::string CountText(std::int64_t count);

// A time of day on the local clock as hh:mm:ss, 24-hour, rounded to the
// nearest second.
std::string TimeOfDayText();
std::string TimeOfDayText(std::chrono::system_clock::time_point when);
