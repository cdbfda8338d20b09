// The command line of kestrum-bill, the batch command that makes a bill
// without the windows:
//
//   kestrum-bill [OPTION]... INPUT OUTPUT
//   kestrum-bill [OPTION]... --output-dir DIR DRAWING...
//   kestrum-bill [OPTION]... -o FILE DRAWING...
//
// "-" as INPUT is standard input, as OUTPUT standard output.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bill/bill_run.h"

// How the line that holds the text of a TEXT entity is chosen: the run's own
// rules (Ask is the Verify Text question, asked on the terminal).
using TextLineChoice = TextLineRule::Kind;

// The name of standard input or output on the command line.
inline constexpr std::string_view StandardStreamName = "-";

// How the statistics of a run are shown: as the Statistics box's text on
// standard error, or as one JSON object per drawing.
enum class BatchStatsForm : std::uint8_t { Text, Json };

struct BatchOptions {
  std::string IniFile;  // empty: the settings file of SettingsFilePath when it exists
  // Flags that override the settings file; unset leaves its value.
  std::optional<std::int16_t> UsePravoFormat;
  std::optional<std::int16_t> OutputFileType;
  std::optional<std::int16_t> RemoveValuesAndUnits;
  std::int16_t TextLength = 30;  // as the interactive program, which forces 30 at start
  TextLineChoice Choice = TextLineChoice::Ask;
  std::int32_t TextOffset = 0;  // with Choice Offset
  std::string AcceptText;       // with Choice AcceptText
  bool Blocks = false;          // with Choice ByCode: BLOCKS read too
  CodedTextKinds Coded;         // with Choice ByCode: --mtext, --attribs, --inserts, --layer
  BillForm Form;                // --format=sheet, --crlf
  BatchStatsForm Stats = BatchStatsForm::Text;
  bool Quiet = false;    // nothing on success
  bool Verbose = false;  // the run's error boxes as text too
  bool Strict = false;   // warnings make the exit status 4
  bool Help = false;
  bool Version = false;
  // The single form: one drawing, one bill.
  std::string Input;
  std::string Output;
  // The folder form: a bill in OutputDir for each of Drawings, by Workers.
  std::string OutputDir;
  std::vector<std::string> Drawings;
  std::int32_t Workers = 1;
  // One sheet (CSV or workbook) in SheetFile of the rows of every one of
  // Drawings: the -o form, with a Drawing column first; and the single form
  // of a workbook or a summary (Combined, one drawing, no Drawing column).
  std::string SheetFile;
  bool Combined = false;
  bool DrawingColumn = false;
  bool Workbook = false;  // --format=xlsx: Form.Sheet is set too
  bool Summary = false;   // --summary: the totals per material
  friend bool operator==(const BatchOptions&, const BatchOptions&) = default;
};
std::ostream& operator<<(std::ostream& out, const BatchOptions& options);

// Either options or the reason why the command line is unusable.
struct BatchParse {
  BatchOptions Options;
  std::string Error;  // empty when the line was usable
};

// Reads the arguments after the program name. Values may follow their flag
// as the next argument or after "=" (--offset=12, and -j4); short flags may
// run together (-qv); "--" ends the flags. Of a flag given twice, and of the
// pairs (--pravo, --no-pravo) and the text-line flags (--offset, --accept,
// --accept-first, --by-code), the last one given counts; --layer adds a
// pattern each time. --blocks, --mtext, --attribs, --inserts and --layer need
// --by-code, --crlf --format=sheet and -j --output-dir; the folder form and
// standard input as the drawing need a text-line flag. Without OUTPUT the
// bill goes to standard output. --help and --version need nothing else.
BatchParse ParseBatchArguments(std::span<const std::string_view> args);

// The text of --help.
std::string BatchUsageText();

// Every flag the command takes, long and short names, for the check that
// --help and the manual name them all.
std::vector<std::string_view> BatchFlagNames();
