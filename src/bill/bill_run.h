// The run of a bill: from the options to the statistics box. The Make Bill
// dialog and the batch command both call MakeBill, so the same drawing and
// settings give the same bill byte for byte.
//
// A run: switches and width fixed from the settings, the "Warning !"
// question about values without removal, the file-opening stage ("File
// Error"), the making stage ("Error"): header scan, marker search, the text
// line chosen, output opened and its header record written, the bill pass,
// then the end phase ("User Cancelled" after a stop, "Statistics", then the
// run's warnings if it has any: "Long Text", "Check Bill"). All files are
// closed whenever a run ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "bill/bill_writer.h"
#include "bill/dxf_entity_texts.h"
#include "bill/item_interpretation.h"
#include "bill/run_reporter.h"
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
    AcceptFirst,  // the first candidate line after group code 1 (a TEXT string's)
    ByCode,       // no line: each TEXT entity read as group-code/value pairs
  };
  Kind How = Kind::Ask;
  std::int32_t Offset = 0;
  std::string Text;
  bool WithBlocks = false;  // with ByCode: the TEXT of BLOCKS too, not only of ENTITIES
  CodedTextKinds Kinds{};   // with ByCode: MTEXT, attributes, insertions, layers
  friend bool operator==(const TextLineRule&, const TextLineRule&) = default;
};
std::ostream& operator<<(std::ostream& out, TextLineRule::Kind kind);
std::ostream& operator<<(std::ostream& out, const TextLineRule& rule);
// ByCode is the reading by group code (DxfScanner::FindFirstCodedText):
// neither the header scan nor the marker search nor a text line; the rest
// of the run, and its bill for the same texts, are the same.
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
  BillForm Form;  // the settings' form unless a sheet is asked for
  // 0 or more: the bill goes to this open descriptor (standard output),
  // which is not truncated; OutputPath then names that file for the
  // same-file test and the messages (/proc/self/fd/1).
  int OutputDescriptor = -1;
  // With the sheet form: the rows (and materials) go here instead of to a
  // file, for a sheet of many drawings; OutputPath is then only a name.
  SheetTable* Collect = nullptr;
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
std::ostream& operator<<(std::ostream& out, BillRunEnd end);

struct BillRunResult {
  BillRunEnd End = BillRunEnd::Finished;
  // The output was opened (created or emptied): after MakingError or a stop
  // the bill left behind is incomplete.
  bool BillOpened = false;
  // Of a FileError or MakingError (and the other early ends): a short
  // reason in words, with the system's text of the errno when there was
  // one ("not a regular file" and "the drawing changed while it was read"
  // for the reader's own refusals), for the batch command.
  std::string Reason;
  friend bool operator==(const BillRunResult&, const BillRunResult&) = default;
};
std::ostream& operator<<(std::ostream& out, const BillRunResult& result);

// State of the runs of one dialog (or of one batch command). Counters are
// set to 0 at the start of each run and keep their values after it, for the
// statistics and for tests.
struct BillRunState {
  // Set to 1 when the reporter answers StopRequested with true (the dialog
  // also sets it from a click or key in the progress box while the events
  // are processed); cleared at the start of each run.
  std::int16_t StopRequested = 0;
  // True while MakeBill runs: a run must not start inside a running one,
  // and the dialog must not unload under it.
  bool Running = false;
  ItemSwitches Switches;
  std::int16_t ItemWidth = 30;
  TextMeasure ItemMeasure = TextMeasure::Characters;
  std::string VersionLabel = "Unknown";
  std::int64_t DxfFileSize = 0;  // in full, also above 2 GB
  std::int32_t LinesProcessed = 0;
  std::int32_t TextOffset = 0;
  ItemCounters Counters;  // ValidTextItems, RecordsWritten
  RunWarnings Warnings;
  std::string StartTime;                              // hh:mm:ss of the start of the bill pass; empty before it
  std::chrono::system_clock::time_point StartedAt{};  // the same moment, with its date
  // A text line was chosen (not read by code): TextOffset holds its offset.
  bool TextLineFound = false;
  // Of a run that ended in a failure of the system on one file: that file
  // (InputPath or OutputPath) and the system's text alone, for a line
  // "FILE: text"; empty otherwise.
  std::string FailedFile;
  std::string FailedBecause;
};

// The run. The dialog stores its options into UserSettings first. Returns
// at once, doing nothing, when state.Running is already set. Everything
// the user sees of the run, and every answer and stop request, goes
// through reporter.
BillRunResult MakeBill(BillRunState& state, const BillRunRequest& request, BillRunReporter& reporter);

// The texts of the run's boxes, CR between lines. The run adds a line to
// "File Error" and "Error" when the system gave a reason: "reason: file".
std::string RemoveWarningText();  // "Warning !"
std::string FileErrorText();      // "File Error"
std::string MakingErrorText();    // "Error"
std::string UserCancelledText();  // "User Cancelled"
// The box of the run's warnings, shown after the statistics.
// The boxes of the run's warnings, shown after the statistics: text items
// cut at the line bound, and items whose bill lines may be wrong.
inline constexpr const char* RunWarningsTitle = "Long Text";
std::string RunWarningsText(const RunWarnings& warnings);
inline constexpr const char* CheckBillTitle = "Check Bill";
std::string CheckBillText(const RunWarnings& warnings);
// The nine lines of the "Statistics" box; endTime is the time of day now.
std::string RunStatisticsText(const BillRunState& state, std::string_view endTime);
