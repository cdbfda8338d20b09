#include "bill/batch_options.h"

#include <charconv>
#include <limits>
#include <ostream>
#include <system_error>

namespace {

// A whole decimal number within [low, high], nothing else around it.
std::optional<std::int64_t> WholeNumber(std::string_view text, std::int64_t low, std::int64_t high) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) return std::nullopt;
  return value;
}

bool TakesValue(std::string_view flag) {
  return flag == "--ini" || flag == "--text-length" || flag == "--offset" || flag == "--accept";
}

}  // namespace

BatchParse ParseBatchArguments(std::span<const std::string_view> args) {
  BatchParse parse;
  BatchOptions& o = parse.Options;
  int choices = 0;
  int operands = 0;
  bool flagsEnded = false;
  auto fail = [&parse](std::string message) {
    parse.Error = std::move(message);
    return parse;
  };
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    if (flagsEnded || arg.size() < 2 || arg[0] != '-') {
      if (operands == 0) o.Input = arg;
      else if (operands == 1) o.Output = arg;
      else return fail("too many file names: " + std::string(arg));
      ++operands;
      continue;
    }
    if (arg == "--") {
      flagsEnded = true;
      continue;
    }
    std::string_view flag = arg;
    std::optional<std::string_view> value;
    if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
      flag = arg.substr(0, eq);
      value = arg.substr(eq + 1);
    }
    if (TakesValue(flag)) {
      if (!value) {
        if (i + 1 >= args.size()) return fail(std::string(flag) + " needs a value");
        value = args[++i];
      }
    } else if (value) {
      return fail(std::string(flag) + " takes no value");
    }

    if (flag == "--ini") {
      if (value->empty()) return fail("--ini needs a file name");
      o.IniFile = *value;
    } else if (flag == "--pravo" || flag == "--no-pravo") {
      o.UsePravoFormat = static_cast<std::int16_t>(flag == "--pravo" ? 1 : 0);
    } else if (flag == "--csv" || flag == "--ascii") {
      o.OutputFileType = static_cast<std::int16_t>(flag == "--ascii" ? 1 : 0);
    } else if (flag == "--remove" || flag == "--no-remove") {
      o.RemoveValuesAndUnits = static_cast<std::int16_t>(flag == "--remove" ? 1 : 0);
    } else if (flag == "--text-length") {
      auto n = WholeNumber(*value, 9, 80);
      if (!n) return fail("--text-length must be a whole number from 9 to 80: " + std::string(*value));
      o.TextLength = static_cast<std::int16_t>(*n);
    } else if (flag == "--offset") {
      auto n = WholeNumber(*value, 1, std::numeric_limits<std::int32_t>::max());
      if (!n) return fail("--offset must be a whole number of 1 or more: " + std::string(*value));
      o.Choice = TextLineChoice::Offset;
      o.TextOffset = static_cast<std::int32_t>(*n);
      ++choices;
    } else if (flag == "--accept") {
      o.Choice = TextLineChoice::AcceptText;
      o.AcceptText = *value;
      ++choices;
    } else if (flag == "--accept-first") {
      o.Choice = TextLineChoice::AcceptFirst;
      ++choices;
    } else if (flag == "--by-code") {
      o.Choice = TextLineChoice::ByCode;
      ++choices;
    } else if (flag == "--blocks") {
      o.Blocks = true;
    } else if (flag == "--quiet" || flag == "-q") {
      o.Quiet = true;
    } else if (flag == "--help" || flag == "-h") {
      o.Help = true;
    } else if (flag == "--version") {
      o.Version = true;
    } else {
      return fail("unknown option " + std::string(arg));
    }
  }
  if (o.Help || o.Version) return parse;
  if (choices > 1) return fail("--offset, --accept, --accept-first and --by-code exclude each other");
  if (o.Blocks && o.Choice != TextLineChoice::ByCode) return fail("--blocks needs --by-code");
  if (operands < 2) return fail(operands == 0 ? "no input drawing and output bill named" : "no output bill named");
  if (o.Input.empty() || o.Output.empty()) return fail("a file name is empty");
  return parse;
}

std::string BatchUsageText() {
  return "Usage: kestrum-bill [OPTION]... INPUT OUTPUT\n"
         "Make the bill of materials OUTPUT from the TEXT entities of the drawing INPUT.\n"
         "\n"
         "Settings:\n"
         "  --ini FILE          read the settings from FILE (default: kestrum.ini of the\n"
         "                      current directory when it exists, else that of the\n"
         "                      config folder, $XDG_CONFIG_HOME/kestrum or\n"
         "                      ~/.config/kestrum, else the defaults); no settings\n"
         "                      file is ever written\n"
         "  --pravo, --no-pravo use the Pravo layout, or the configured ten-field layout\n"
         "  --csv, --ascii      comma-separated or fixed-column bill\n"
         "  --remove, --no-remove\n"
         "                      remove values and units from the text after use\n"
         "  --text-length N     width of a description, 9 to 80 (default 30)\n"
         "\n"
         "The text line (without one of these, the question is asked on the terminal):\n"
         "  --offset N          the text is N lines after each TEXT marker line\n"
         "  --accept TEXT       accept the first candidate line that equals TEXT\n"
         "  --accept-first      accept the first candidate line that follows a group\n"
         "                      code 1 line (a TEXT string), not the first of any kind\n"
         "                      (mostly a handle or a layer name)\n"
         "  --by-code           no text line: read each TEXT entity of the ENTITIES\n"
         "                      section as group-code/value pairs and take its group\n"
         "                      code 1 value, wherever the writer put it (MTEXT and\n"
         "                      ATTRIB are not read); the bill is made the same way\n"
         "  --blocks            with --by-code: the TEXT of the BLOCKS section too\n"
         "\n"
         "After a bill made with the question or --accept, the offset used is shown\n"
         "for --offset next time. Text items whose bill lines may be wrong (not at the\n"
         "verified line, a comma between digits) get a warning line each.\n"
         "\n"
         "  --quiet             no progress bar\n"
         "  --help              show this text and exit\n"
         "  --version           show the version and exit\n"
         "\n"
         "Ctrl-C, SIGTERM and SIGHUP stop the run; a bill begun is left incomplete.\n"
         "\n"
         "Exit status: 0 when the bill was finished (also when the item limit ended it),\n"
         "1 when the run ended in an error, was stopped or was refused, 2 for bad usage.\n";
}

std::ostream& operator<<(std::ostream& out, const BatchOptions& options) {
  auto flag = [&out](const char* name, const std::optional<std::int16_t>& value) {
    if (value) out << " " << name << "=" << *value;
  };
  out << "{ini=\"" << options.IniFile << "\"";
  flag("pravo", options.UsePravoFormat);
  flag("type", options.OutputFileType);
  flag("remove", options.RemoveValuesAndUnits);
  return out << " length=" << options.TextLength << " choice=" << options.Choice << " offset=" << options.TextOffset
             << " accept=\"" << options.AcceptText << "\" blocks=" << options.Blocks << " quiet=" << options.Quiet
             << " help=" << options.Help << " version=" << options.Version << " in=\"" << options.Input << "\" out=\""
             << options.Output << "\"}";
}
