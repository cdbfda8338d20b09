// The command line of kestrum-bill, the batch command that makes a bill
// without the windows:
//
//   kestrum-bill [--ini FILE] [--pravo | --no-pravo] [--csv | --ascii]
//                [--remove | --no-remove] [--text-length N]
//                [--offset N | --accept TEXT | --accept-first |
//                 --by-code [--blocks]] [--quiet] INPUT OUTPUT
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bill/bill_run.h"

// How the line that holds the text of a TEXT entity is chosen: the run's own
// rules (Ask is the Verify Text question, asked on the terminal).
using TextLineChoice = TextLineRule::Kind;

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
  bool Quiet = false;
  bool Help = false;
  bool Version = false;
  std::string Input;
  std::string Output;
  friend bool operator==(const BatchOptions&, const BatchOptions&) = default;
};
std::ostream& operator<<(std::ostream& out, const BatchOptions& options);

// Either options or the reason why the command line is unusable.
struct BatchParse {
  BatchOptions Options;
  std::string Error;  // empty when the line was usable
};

// Reads the arguments after the program name. Values may follow their flag
// as the next argument or after "=" (--offset=12); "--" ends the flags. Of
// the pairs (--pravo, --no-pravo) and the like the last one given counts;
// --offset, --accept, --accept-first and --by-code exclude each other, and
// --blocks needs --by-code. --help and --version need nothing else.
BatchParse ParseBatchArguments(std::span<const std::string_view> args);

// The text of --help.
std::string BatchUsageText();
