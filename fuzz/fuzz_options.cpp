// Feeds any argument list (the input split at NULs) to kestrum-bill's
// option reader. It checks that a list gives either a usage error with its
// reason or a request, and that a request written back as arguments, in a
// form of its own, reads as the same request.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bill/batch_options.h"
#include "nul_separated.h"

namespace {

void Pair(std::vector<std::string>& args, const std::optional<std::int16_t>& value, const char* on, const char* off) {
  if (value) args.emplace_back(*value != 0 ? on : off);
}

// The arguments of a request: every flag with its value after "=", the
// text-line choice last of the choices, then "--" and the file names.
std::vector<std::string> ArgumentsOf(const BatchOptions& o) {
  std::vector<std::string> args;
  if (!o.IniFile.empty()) args.push_back("--ini=" + o.IniFile);
  Pair(args, o.UsePravoFormat, "--pravo", "--no-pravo");
  Pair(args, o.OutputFileType, "--ascii", "--csv");
  Pair(args, o.RemoveValuesAndUnits, "--remove", "--no-remove");
  if (o.TextLength != BatchOptions{}.TextLength) args.push_back("--text-length=" + std::to_string(o.TextLength));
  // Values left by a choice that a later one replaced, then the choice.
  if (o.TextOffset != 0 && o.Choice != TextLineChoice::Offset) {
    args.push_back("--offset=" + std::to_string(o.TextOffset));
  }
  if (!o.AcceptText.empty() && o.Choice != TextLineChoice::AcceptText) args.push_back("--accept=" + o.AcceptText);
  switch (o.Choice) {
    case TextLineChoice::Ask: break;
    case TextLineChoice::Offset: args.push_back("--offset=" + std::to_string(o.TextOffset)); break;
    case TextLineChoice::AcceptText: args.push_back("--accept=" + o.AcceptText); break;
    case TextLineChoice::AcceptFirst: args.emplace_back("--accept-first"); break;
    case TextLineChoice::ByCode: args.emplace_back("--by-code"); break;
  }
  if (o.Blocks) args.emplace_back("--blocks");
  if (o.Coded.Mtext) args.emplace_back("--mtext");
  if (o.Coded.Attribs) {
    std::string tags;
    for (const std::string& tag : o.Coded.AttribTags) tags += (tags.empty() ? "=" : ",") + tag;
    args.push_back("--attribs" + tags);
  }
  if (o.Coded.Inserts) args.emplace_back("--inserts");
  for (const std::string& layer : o.Coded.Layers) args.push_back("--layer=" + layer);
  if (o.Form.Sheet) args.emplace_back(o.Workbook ? "--format=xlsx" : "--format=sheet");
  if (o.Summary) args.emplace_back("--summary");
  // -o: the sheet of many drawings, or the output of one bill; a workbook
  // or summary of INPUT OUTPUT has its file from OUTPUT.
  const bool sheetFileGiven = !o.SheetFile.empty() && (o.DrawingColumn || !o.Combined);
  if (sheetFileGiven) args.push_back("--output=" + o.SheetFile);
  if (o.Form.SheetCrLf) args.emplace_back("--crlf");
  if (o.Stats == BatchStatsForm::Json) args.emplace_back("--stats=json");
  if (!o.OutputDir.empty()) args.push_back("--output-dir=" + o.OutputDir);
  if (o.Workers != BatchOptions{}.Workers) args.push_back("--jobs=" + std::to_string(o.Workers));
  if (o.Quiet) args.emplace_back("--quiet");
  if (o.Verbose) args.emplace_back("--verbose");
  if (o.Strict) args.emplace_back("--strict");
  if (o.Help) args.emplace_back("--help");
  if (o.Version) args.emplace_back("--version");
  args.emplace_back("--");
  if (sheetFileGiven && !o.Combined && !o.Help && !o.Version) {
    args.push_back(o.Input);  // its OUTPUT is the -o file
  } else if (!o.Input.empty() || !o.Output.empty()) {
    args.push_back(o.Input);
    if (!o.Output.empty()) args.push_back(o.Output);
  }
  if (!o.Combined || o.DrawingColumn) {
    for (const std::string& drawing : o.Drawings) args.push_back(drawing);
  }
  return args;
}

BatchParse Parse(const std::vector<std::string>& args) {
  const std::vector<std::string_view> views(args.begin(), args.end());
  return ParseBatchArguments(views);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::vector<std::string> args = size == 0 ? std::vector<std::string>{} : NulSeparated(bytes, size);
  const BatchParse parse = Parse(args);
  if (!parse.Error.empty()) return 0;
  const BatchParse again = Parse(ArgumentsOf(parse.Options));
  if (!again.Error.empty() || !(again.Options == parse.Options)) std::abort();
  return 0;
}
