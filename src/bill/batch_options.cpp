/*
 * Turns the command's arguments into a BatchOptions or a single error text. One table of flags,
 * each with a small function that stores its value, serves both the parser and the list of flag
 * names. ParseBatchArguments walks the words from left to right, applying flags as they come and
 * gathering file names. CheckWholeLine runs after that, so flags that depend on one another may
 * stand in any order, and it sorts the names into a single Input and Output or a list of Drawings.
 * Between these steps an empty text means success, and the first text that is not empty ends the
 * parse. No file is opened here.
 */
#include "bill/batch_options.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <ostream>
#include <system_error>

namespace {

// A whole decimal number within [low, high], nothing else around it.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail here. "12x" stops at
  // the x, leaving ptr short of end, and a number too large for 64 bits comes back as an error in
  // ec, not as a wrapped value.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

// What the flags have set so far beyond the options themselves.
struct ParseTally {
  bool CrLf = false;             // --crlf given
  // A worker count of 1 could also be the default, so the count alone would not tell that -j was
  // given where it has no use.
  bool Jobs = false;             // -j given
  // Needed beside o.SheetFile, which CheckWholeLine also fills for a single workbook or summary
  // made without -o.
  bool SheetFile = false;        // -o given
  // ApplyFlag sets this anew for each flag. It tells a bare --attribs from "--attribs=" with
  // nothing after it: both reach Apply with an empty value, but the second is an error.
  bool AttribTagsGiven = false;  // the flag being applied came with "=TAGS"
};

// One flag: its names, whether it takes a value, and what it does; Apply
// returns the reason when the value is unusable, else an empty text.
struct FlagRule {
  std::string_view Name;
  // Empty when the flag has no short form; BatchFlagNames then leaves it out.
  std::string_view ShortName;
  bool TakesValue;
  // A plain function pointer, so the lambdas in kFlags can capture nothing: all they change must
  // come in through o and tally.
  std::string (*Apply)(BatchOptions& o, std::string_view value, ParseTally& tally);
  // A value only after "=" (--attribs=TAG,TAG), else none.
  bool ValueAfterEqualsOnly = false;
};

// TAG,TAG: the names, none empty.
std::optional<std::vector<std::string>> TagList(std::string_view text) {
  std::vector<std::string> tags;
  for (;;) {
    const std::size_t comma = text.find(',');
    // Without a comma the position is npos, and substr then takes all that is left as the last
    // tag.
    const std::string_view tag = text.substr(0, comma);
    // Catches "A,,B", and also "A,": after A the text left is empty, and the loop comes round once
    // more to find it.
    if (tag.empty()) return std::nullopt;
    tags.emplace_back(tag);
    if (comma == std::string_view::npos) return tags;
    text.remove_prefix(comma + 1);
  }
}

// Used for both the range check of -j and its message, so the two cannot drift apart.
constexpr std::int64_t kMostWorkers = 256;

// Stores one side of a flag pair such as --csv and --ascii, and returns the empty text that means
// success. The second of a pair overwrites the first, so the last given counts; with neither
// given, the optional is left as it was and can still mean "not asked for".
std::string Pair(std::optional<std::int16_t>& setting, std::int16_t value) {
  setting = value;
  return {};
}

// Each entry writes straight into the options, so a flag given again overwrites its earlier value;
// --layer is the exception and adds to a list. An entry sees just the flags before it, so a rule
// between two flags belongs in CheckWholeLine. A new flag needs its entry here and its lines in
// BatchUsageText.
const FlagRule kFlags[] = {
    {"--ini", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       // Reached by "--ini=" as well as by an empty argument after --ini.
       if (v.empty()) return "--ini needs a file name";
       o.IniFile = v;
       return {};
     }},
    {"--pravo", "", false, [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.UsePravoFormat, 1); }},
    {"--no-pravo", "", false, [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.UsePravoFormat, 0); }},
    {"--csv", "", false, [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.OutputFileType, 0); }},
    {"--ascii", "", false, [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.OutputFileType, 1); }},
    {"--remove", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.RemoveValuesAndUnits, 1); }},
    {"--no-remove", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) { return Pair(o.RemoveValuesAndUnits, 0); }},
    {"--text-length", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       auto n = WholeNumber(v, 9, 80);
       if (!n) return "--text-length must be a whole number from 9 to 80: " + std::string(v);
       // The range 9 to 80 was checked above, so the narrowing to 16 bits loses nothing.
       o.TextLength = static_cast<std::int16_t>(*n);
       return {};
     }},
    {"--offset", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       // The upper bound is the largest 32-bit value, which keeps the cast below exact; 0 is
       // refused.
       auto n = WholeNumber(v, 1, std::numeric_limits<std::int32_t>::max());
       if (!n) return "--offset must be a whole number of 1 or more: " + std::string(v);
       // The flags for the text line all write Choice, and the last one wins. After "--offset 12
       // --accept-first" TextOffset still holds 12 while Choice is AcceptFirst, so Choice must be
       // read before the values that go with it.
       o.Choice = TextLineChoice::Offset;
       o.TextOffset = static_cast<std::int32_t>(*n);
       return {};
     }},
    {"--accept", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       o.Choice = TextLineChoice::AcceptText;
       o.AcceptText = v;
       return {};
     }},
    {"--accept-first", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Choice = TextLineChoice::AcceptFirst;
       return {};
     }},
    {"--by-code", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Choice = TextLineChoice::ByCode;
       return {};
     }},
    {"--blocks", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Blocks = true;
       return {};
     }},
    {"--mtext", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Coded.Mtext = true;
       return {};
     }},
    {"--attribs", "", false,
     [](BatchOptions& o, std::string_view v, ParseTally& tally) -> std::string {
       o.Coded.Attribs = true;
       // Drops the tags of an earlier --attribs, so "--attribs=A --attribs" ends with no tag list,
       // not with A.
       o.Coded.AttribTags.clear();
       if (tally.AttribTagsGiven) {
         auto tags = TagList(v);
         if (!tags) return "--attribs= needs tag names between commas: " + std::string(v);
         o.Coded.AttribTags = std::move(*tags);
       }
       return {};
     },
     true},
    {"--inserts", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Coded.Inserts = true;
       return {};
     }},
    {"--layer", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       if (v.empty()) return "--layer needs a layer name or pattern";
       // Patterns add up over repeated flags, in the order given.
       o.Coded.Layers.emplace_back(v);
       return {};
     }},
    {"--format", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       if (v != "sheet" && v != "bill" && v != "xlsx") return "--format must be sheet, xlsx or bill: " + std::string(v);
       // Both fields are set each time, so a later --format fully undoes an earlier one: sheet
       // gives Sheet without Workbook, xlsx gives both, bill gives neither.
       o.Form.Sheet = v != "bill";
       o.Workbook = v == "xlsx";
       return {};
     }},
    {"--crlf", "", false,
     [](BatchOptions& o, std::string_view, ParseTally& tally) -> std::string {
       o.Form.SheetCrLf = true;
       // Whether the format suits --crlf is judged at the end of the line, as --format may still
       // follow.
       tally.CrLf = true;
       return {};
     }},
    {"--stats", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       if (v != "json" && v != "text") return "--stats must be json or text: " + std::string(v);
       o.Stats = v == "json" ? BatchStatsForm::Json : BatchStatsForm::Text;
       return {};
     }},
    {"--output", "-o", true,
     [](BatchOptions& o, std::string_view v, ParseTally& tally) -> std::string {
       // "-" passes here as a name for standard output; CheckWholeLine refuses it for a workbook.
       if (v.empty()) return "-o needs a file name";
       o.SheetFile = v;
       tally.SheetFile = true;
       return {};
     }},
    {"--summary", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Summary = true;
       return {};
     }},
    {"--output-dir", "", true,
     [](BatchOptions& o, std::string_view v, ParseTally&) -> std::string {
       if (v.empty()) return "--output-dir needs a folder name";
       o.OutputDir = v;
       return {};
     }},
    {"--jobs", "-j", true,
     [](BatchOptions& o, std::string_view v, ParseTally& tally) -> std::string {
       auto n = WholeNumber(v, 1, kMostWorkers);
       if (!n) return "-j must be a whole number from 1 to " + std::to_string(kMostWorkers) + ": " + std::string(v);
       o.Workers = static_cast<std::int32_t>(*n);
       tally.Jobs = true;
       return {};
     }},
    {"--quiet", "-q", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Quiet = true;
       return {};
     }},
    {"--verbose", "-v", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Verbose = true;
       return {};
     }},
    {"--strict", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Strict = true;
       return {};
     }},
    {"--help", "-h", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       // Parsing goes on after --help, so an unknown flag later in the line is still reported as
       // an error.
       o.Help = true;
       return {};
     }},
    {"--version", "", false,
     [](BatchOptions& o, std::string_view, ParseTally&) -> std::string {
       o.Version = true;
       return {};
     }},
};

const FlagRule* FindFlag(std::string_view name) {
  for (const FlagRule& rule : kFlags) {
    // An entry without a short form holds an empty ShortName, which an empty name would match. The
    // parser passes names that begin with a dash, so this does not arise; a new caller must keep
    // to that.
    if (name == rule.Name || name == rule.ShortName) return &rule;
  }
  return nullptr;
}

// Applies rule, named flag, with its value (or the next argument, which it
// then takes).
std::string ApplyFlag(const FlagRule& rule, std::string_view flag, std::optional<std::string_view> value,
                      std::span<const std::string_view> args, std::size_t& i, BatchOptions& o, ParseTally& tally) {
  if (rule.TakesValue) {
    if (!value) {
      if (i + 1 >= args.size()) return std::string(flag) + " needs a value";
      // The next argument is taken whatever it looks like: "--accept --quiet" accepts the text
      // "--quiet". Moving i, which belongs to the caller's loop, keeps that argument from being
      // read again as a flag or a file name.
      value = args[++i];
    }
  } else if (value && !rule.ValueAfterEqualsOnly) {
    // Refuses "--quiet=1". For --attribs a value after "=" is let through, but one is not fetched
    // from the next argument, so in "--attribs plan.dxf" the name stays a drawing.
    return std::string(flag) + " takes no value";
  }
  // Must come before Apply, which for --attribs reads it.
  tally.AttribTagsGiven = value.has_value();
  return rule.Apply(o, value.value_or(""), tally);
}

// The checks of the whole line, once every argument is read.
std::string CheckWholeLine(BatchOptions& o, const ParseTally& tally, std::vector<std::string>& operands) {
  // Choice is the last one given, so "--by-code --blocks --offset 3" fails here even though
  // --by-code is in the line.
  if (o.Blocks && o.Choice != TextLineChoice::ByCode) return "--blocks needs --by-code";
  if (o.Coded.Any() && o.Choice != TextLineChoice::ByCode)
    return "--mtext, --attribs, --inserts and --layer need --by-code";
  // xlsx sets Sheet too, so Workbook has to be asked about separately.
  if (tally.CrLf && (!o.Form.Sheet || o.Workbook)) return "--crlf needs --format=sheet";
  if (o.Summary && !o.Form.Sheet) return "--summary needs --format=sheet or --format=xlsx";
  if (tally.SheetFile && !o.OutputDir.empty()) return "-o and --output-dir exclude each other";
  if (tally.Jobs && o.OutputDir.empty() && !tally.SheetFile) return "-j needs --output-dir or -o";
  // No flag sets Ask, so it still stands here when none of the text-line flags was given.
  const bool chosen = o.Choice != TextLineChoice::Ask;
  for (const std::string& name : operands) {
    // An empty argument counts as a file name in the parser, for instance from a script variable
    // that was not set; it is refused here for all forms.
    if (name.empty()) return "a file name is empty";
  }
  // The folder form is settled in this block and returns from it, so the code below deals with one
  // output alone.
  if (!o.OutputDir.empty()) {
    if (operands.empty()) return "no drawing named for --output-dir";
    if (!chosen) {
      return "--output-dir needs the text line: give --offset N, --accept TEXT, --accept-first or --by-code";
    }
    for (const std::string& name : operands) {
      if (name == StandardStreamName) return "standard input has no name for its bill; bill it as INPUT OUTPUT";
    }
    // Empties operands, which is why the block returns at once.
    o.Drawings = std::move(operands);
    return {};
  }
  if (tally.SheetFile) {
    if (operands.empty()) return "no drawing named for -o";
    if (!o.Form.Sheet) {
      // One bill in the layouts: the single form; of many, they have no
      // column to tell the drawings apart.
      if (operands.size() > 1) return "-o with many drawings needs --format=sheet or --format=xlsx";
      // Turns "-o plan.csv plan.dxf" into the operands plan.dxf and plan.csv, in that order, so
      // that the single form below takes them as Input and Output.
      operands.push_back(o.SheetFile);
    } else {
      // With a single drawing the question can still be asked, so the text line is demanded from
      // two drawings on.
      if (operands.size() > 1 && !chosen) {
        return "-o with many drawings needs the text line: give --offset N, --accept TEXT, --accept-first or "
               "--by-code";
      }
      o.Combined = true;
      // Set for -o even when it has one drawing. The single form below, when it becomes a combined
      // one, does not set it.
      o.DrawingColumn = true;
    }
  }
  if (o.Combined) {
    o.Drawings = std::move(operands);
  } else {
    // Comes first so that operands[2], the first name too many, is known to exist when it is
    // shown.
    if (operands.size() > 2) return "too many file names: " + operands[2];
    if (operands.empty()) return "no input drawing named";
    o.Input = operands[0];
    // As a filter: no OUTPUT is standard output.
    o.Output = operands.size() == 2 ? operands[1] : std::string(StandardStreamName);
    // A workbook and a summary are made as the sheet of many drawings is.
    if (o.Workbook || o.Summary) {
      // For "--format=xlsx plan.dxf plan.xlsx" this gives Drawings with plan.dxf alone and
      // SheetFile plan.xlsx; Input and Output keep the same names.
      o.Combined = true;
      o.Drawings = {o.Input};
      o.SheetFile = o.Output;
    }
  }
  // Stands after both ways of naming the file, so it catches "-o -" and also "--format=xlsx
  // plan.dxf", where the missing OUTPUT became "-" above.
  if (o.Workbook && o.SheetFile == StandardStreamName) {
    return "--format=xlsx writes a file, not standard output: name one";
  }
  const bool fromStandardInput =
      o.Combined ? std::find(o.Drawings.begin(), o.Drawings.end(), StandardStreamName) != o.Drawings.end()
                 : o.Input == StandardStreamName;
  // Answers are read from standard input, which here carries the drawing itself.
  if (fromStandardInput && !chosen) {
    return "the drawing comes from standard input, so the text line cannot be asked for; "
           "give --offset N, --accept TEXT, --accept-first or --by-code";
  }
  return {};
}

}  // namespace

// Reads the whole line, then checks it. The result is returned by value, and after an error its
// Options hold whatever was applied up to then, so Error has to be looked at first.
BatchParse ParseBatchArguments(std::span<const std::string_view> args) {
  BatchParse parse;
  BatchOptions& o = parse.Options;
  ParseTally tally;
  std::vector<std::string> operands;
  bool flagsEnded = false;
  auto fail = [&parse](std::string message) {
    parse.Error = std::move(message);
    return parse;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // A lone "-" is a name, the standard stream, and so is an empty argument; the size test also
    // keeps arg[0] from being read when there is none. After "--" even "-plan.dxf" is a name.
    if (flagsEnded || arg.size() < 2 || arg[0] != '-') {
      operands.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      flagsEnded = true;
      continue;
    }
    // Short flags run together as the usual tools take them (-qv, -j4,
    // -qj4): each letter a flag, and the rest of the word the value of the
    // first that takes one.
    const bool shortFlags = !arg.starts_with("--");
    // The loop has no step of its own: the body must move at, or it would not end. For "-qj4" the
    // first pass applies q and moves at from 1 to 2; the second finds that j takes a value, hands
    // it "4" and moves at to 4, the end. A long flag moves it to the end in one pass.
    for (std::size_t at = 1; at < arg.size();) {
      std::string_view flag = arg;
      std::optional<std::string_view> value;
      if (shortFlags) {
        flag = arg.substr(at, 1);
        // The table holds short names with their dash. The string is kept in a variable because
        // ApplyFlag receives a view of it.
        const std::string name = "-" + std::string(flag);
        const FlagRule* rule = FindFlag(name);
        // "-qx" gives "unknown option -x in -qx", while a lone "-x" is not repeated. The flags
        // before the bad letter have been applied by then.
        if (rule == nullptr) return fail("unknown option " + (arg.size() > 2 ? name + " in " : "") + std::string(arg));
        // "-j" at the end of its word leaves value unset, so ApplyFlag takes the next argument. No
        // "=" is skipped here: "-j=4" passes "=4", which is no number, and "-o=f" names a file
        // "=f".
        if (rule->TakesValue && at + 1 < arg.size()) value = arg.substr(at + 1);
        at = rule->TakesValue ? arg.size() : at + 1;
        if (std::string error = ApplyFlag(*rule, name, value, args, i, o, tally); !error.empty()) return fail(error);
        continue;
      }
      // Splits at the first "=", so the value may hold more of them: "--accept=A=B" accepts the
      // text "A=B".
      if (auto eq = arg.find('='); eq != std::string_view::npos) {
        flag = arg.substr(0, eq);
        value = arg.substr(eq + 1);
      }
      at = arg.size();
      // Names must match in full; a shortened "--out" is unknown.
      const FlagRule* rule = FindFlag(flag);
      if (rule == nullptr) return fail("unknown option " + std::string(arg));
      if (std::string error = ApplyFlag(*rule, flag, value, args, i, o, tally); !error.empty()) return fail(error);
    }
  }
  // Leaves before CheckWholeLine, which would refuse a plain --help for naming no drawing. Names
  // that were given are still passed on, the first two at most.
  if (o.Help || o.Version) {
    if (!operands.empty()) o.Input = operands[0];
    if (operands.size() > 1) o.Output = operands[1];
    return parse;
  }
  if (std::string error = CheckWholeLine(o, tally, operands); !error.empty()) return fail(error);
  return parse;
}

// The defaults, ranges and exit statuses in this text are typed by hand. A change to a range in
// kFlags, such as 9 to 80, or to the statuses in batch_job.h must be made here too.
std::string BatchUsageText() {
  // The text holds doubled percent signs that are meant to be seen, as in %%c, so it must be
  // written out as data: used as a printf format, it would lose one of each pair.
  return "Usage: kestrum-bill [OPTION]... INPUT [OUTPUT]\n"
         "  or:  kestrum-bill [OPTION]... --output-dir DIR DRAWING...\n"
         "  or:  kestrum-bill [OPTION]... --format=sheet|xlsx -o FILE DRAWING...\n"
         "Make the bill of materials OUTPUT from the TEXT entities of the drawing INPUT,\n"
         "or a bill in DIR for each DRAWING, named as the main window names it (the\n"
         "drawing's name with its extension replaced by .csv), or one sheet FILE of\n"
         "the rows of every DRAWING.\n"
         "\n"
         "INPUT - reads the drawing from standard input; it is copied to a temporary\n"
         "file in $TMPDIR (or /tmp) first, as is a drawing on a pipe, and that file is\n"
         "gone when the command ends, also on Ctrl-C. OUTPUT - (or no OUTPUT) writes\n"
         "the bill to standard output, and nothing else goes there. Short flags may\n"
         "run together (-qv); of a flag given twice the last counts.\n"
         "\n"
         "Settings:\n"
         "  --ini FILE          read the settings from FILE (default: kestrum.ini of the\n"
         "                      current directory when it exists, else that of the\n"
         "                      config folder, $XDG_CONFIG_HOME/kestrum or\n"
         "                      ~/.config/kestrum, else the defaults); no settings\n"
         "                      file is ever written; a FILE that is old, damaged or\n"
         "                      unreadable ends the command (status 2)\n"
         "  --pravo, --no-pravo use the Pravo layout, or the configured ten-field layout\n"
         "  --csv, --ascii      comma-separated or fixed-column bill\n"
         "  --remove, --no-remove\n"
         "                      remove values and units from the text after use\n"
         "  --text-length N     width of a description, 9 to 80 (default 30)\n"
         "  --format=sheet      a CSV for spreadsheets and databases: UTF-8, a header\n"
         "                      row of the layout's fields, no \"Kestrum\" record,\n"
         "                      numbers without blanks, quotes only where needed\n"
         "  --format=xlsx       the same rows as an .xlsx workbook: a worksheet \"Bill\",\n"
         "                      numbers as numbers, texts as strings, the header row\n"
         "                      bold and frozen\n"
         "  --format=bill       the bill as the Make Bill dialog makes it (default)\n"
         "  --crlf              with --format=sheet: end its lines with CR LF\n"
         "                      (default LF)\n"
         "\n"
         "The text line (without one of these, the question is asked on the terminal;\n"
         "--output-dir and INPUT - need one; of several, the last counts):\n"
         "  --offset N          the text is N lines after each TEXT marker line\n"
         "  --accept TEXT       accept the first candidate line that equals TEXT\n"
         "  --accept-first      take the first line after a TEXT marker that follows a\n"
         "                      group code 1 line (a TEXT string), whatever it begins\n"
         "                      with, not the first candidate of any kind (mostly a\n"
         "                      handle or a layer name)\n"
         "  --by-code           no text line: read each TEXT entity of the ENTITIES\n"
         "                      section as group-code/value pairs and take its group\n"
         "                      code 1 value, wherever the writer put it; the bill is\n"
         "                      made the same way; after a line that is no group\n"
         "                      code, reading goes on at the next entity. Strings are\n"
         "                      decoded to UTF-8: the code page of $DWGCODEPAGE before\n"
         "                      AC1021 (ANSI_1252 when missing or unknown); %%c %%d\n"
         "                      %%p (diameter, degree, plus-minus), %%nnn, \\U+XXXX and\n"
         "                      \\M+nXXXX as their characters; %%o %%u %%k removed\n"
         "  --blocks            with --by-code: the TEXT of the BLOCKS section too\n"
         "  --mtext             with --by-code: each MTEXT too, its formatting removed\n"
         "                      and its paragraphs joined by a blank\n"
         "  --attribs[=TAG,...] with --by-code: the attribute values of each INSERT,\n"
         "                      joined by blanks into one text; with tags, only those,\n"
         "                      in that order\n"
         "  --inserts           with --by-code: the TEXT (and MTEXT) of a block once\n"
         "                      for every INSERT of it, through nested blocks, rows x\n"
         "                      columns times for an INSERT with rows and columns;\n"
         "                      --blocks then adds nothing\n"
         "  --layer GLOB        with --by-code: only entities on a matching layer\n"
         "                      (case-blind; * ? [..]; repeatable); a block's entity\n"
         "                      on layer 0 takes the layer of its INSERT\n"
         "\n"
         "After a bill made with the question, --accept or --accept-first, the offset\n"
         "used is shown for --offset next time. Warnings: each text item whose line\n"
         "before is not group code 1 (not a TEXT's string) or that holds a comma\n"
         "between digits, a TEXT lost so (its line \"0.0\"), a damaged line, an\n"
         "unknown code page, a bad character code, an unclosed MTEXT brace and a\n"
         "missing, self-inserting or too large block with --by-code, a file that\n"
         "does not begin as a DXF drawing (0, SECTION), a release other than AC1006\n"
         "and AC1009 without --by-code, an offset past 22, texts cut at 1 MiB,\n"
         "values without removal, a settings file that fell back to the defaults.\n"
         "\n"
         "Many drawings:\n"
         "  --output-dir DIR    a bill in DIR for each DRAWING, below the folders of a\n"
         "                      relative path (a/b.dxf gives DIR/a/b.csv); a drawing\n"
         "                      that fails is reported and the others go on\n"
         "  -o FILE, --output=FILE\n"
         "                      with --format=sheet or xlsx: one sheet of the rows of\n"
         "                      every DRAWING, a first column \"Drawing\" naming it as\n"
         "                      given, in the order given; a drawing that fails is\n"
         "                      reported and left out (exit status 1)\n"
         "  --summary           with --format=sheet or xlsx: one row per material\n"
         "                      (the description without its quantity and unit, and\n"
         "                      the unit): Description, Unit, Quantity (the sum),\n"
         "                      Items, Drawings; in a workbook the worksheet\n"
         "                      \"Summary\" beside \"Bill\"\n"
         "  -j N, --jobs=N      make N bills at a time (default 1); each bill is\n"
         "                      complete or absent, the messages in drawing order\n"
         "\n"
         "Messages:\n"
         "  --quiet, -q         nothing on success (no statistics, no progress bar);\n"
         "                      errors and warnings still go to standard error\n"
         "  --stats=json        the statistics as one JSON object per drawing, on\n"
         "                      standard output (standard error when the bill goes to\n"
         "                      standard output), instead of the Statistics text;\n"
         "                      one that cannot be written is an error\n"
         "  --stats=text        the Statistics text on standard error (default)\n"
         "  --verbose, -v       the texts of the run's error boxes too\n"
         "  --strict            warnings make the exit status 4\n"
         "  --help, -h          show this text and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Ctrl-C, SIGTERM and SIGHUP stop the run (a second one ends the command at\n"
         "once): a bill begun is left incomplete, in DIR it is removed.\n"
         "\n"
         "Exit status: 0 a complete bill (of every drawing); 1 an error or refusal,\n"
         "nothing or part of a bill written; 2 bad usage, also a settings file of --ini\n"
         "that cannot be used; 3 a bill cut short by the limit of 31000 item records\n"
         "(kept up to it) or stopped; 4 warnings with --strict. Of many\n"
         "drawings the worst status counts.\n"
         "\n"
         "Examples:\n"
         "  kestrum-bill --offset 12 plan.dxf plan.csv\n"
         "  gzip -dc plan.dxf.gz | kestrum-bill --accept-first - - > plan.csv\n"
         "  kestrum-bill --offset 12 -j 4 --output-dir bills drawings/*.dxf\n"
         "  kestrum-bill -q --stats=json --offset 12 --output-dir bills *.dxf | jq .items\n"
         "  kestrum-bill --format=sheet --offset 12 plan.dxf plan-sheet.csv\n"
         "  kestrum-bill --format=xlsx --summary --offset 12 -j 8 -o job.xlsx */*.dxf\n";
}

// Gives the names in table order, each long name followed by its short one if it has one. The
// views point at string literals in kFlags, so they stay valid as long as the program runs.
std::vector<std::string_view> BatchFlagNames() {
  std::vector<std::string_view> names;
  for (const FlagRule& rule : kFlags) {
    names.push_back(rule.Name);
    if (!rule.ShortName.empty()) names.push_back(rule.ShortName);
  }
  return names;
}

// One line of name=value pairs in braces, for reading by people: quotes inside a name are not
// escaped, so it cannot be parsed back reliably.
std::ostream& operator<<(std::ostream& out, const BatchOptions& options) {
  auto flag = [&out](const char* name, const std::optional<std::int16_t>& value) {
    // A setting that no flag chose is left out, which keeps it apart from one set to 0: --no-pravo
    // prints " pravo=0", and no flag prints nothing.
    if (value) out << " " << name << "=" << *value;
  };
  out << "{ini=\"" << options.IniFile << "\"";
  flag("pravo", options.UsePravoFormat);
  flag("type", options.OutputFileType);
  flag("remove", options.RemoveValuesAndUnits);
  // Tags and layers are shown as counts, so two option sets that differ in a tag's name print
  // alike.
  out << " length=" << options.TextLength << " choice=" << options.Choice << " offset=" << options.TextOffset
      << " accept=\"" << options.AcceptText << "\" blocks=" << options.Blocks << " mtext=" << options.Coded.Mtext
      << " attribs=" << options.Coded.Attribs << " tags=" << options.Coded.AttribTags.size()
      << " inserts=" << options.Coded.Inserts << " layers=" << options.Coded.Layers.size()
      << " sheet=" << options.Form.Sheet << " crlf=" << options.Form.SheetCrLf
      << " json=" << (options.Stats == BatchStatsForm::Json) << " quiet=" << options.Quiet
      << " verbose=" << options.Verbose << " strict=" << options.Strict << " help=" << options.Help
      << " version=" << options.Version << " in=\"" << options.Input << "\" out=\"" << options.Output
      << "\" sheet_file=\"" << options.SheetFile << "\" combined=" << options.Combined
      << " drawing_column=" << options.DrawingColumn << " xlsx=" << options.Workbook << " summary=" << options.Summary;
  // The folder, worker count and drawings are shown for the forms that fill Drawings; a plain
  // INPUT OUTPUT line ends without them.
  if (!options.OutputDir.empty() || options.Combined) {
    out << " dir=\"" << options.OutputDir << "\" j=" << options.Workers << " drawings=";
    for (const std::string& name : options.Drawings) out << " \"" << name << "\"";
  }
  return out << "}";
}
