/*
 * Builds one JSON object by appending fields to a string in a fixed order, with null for a figure
 * that does not exist. Text passes through JsonString, which converts it with SheetText and
 * escapes it; times pass through IsoTimeText, and file names can add a second field with their raw
 * bytes in hex.
 */
#include "bill/batch_stats_json.h"

#include <cstdio>
#include <ctime>

#include "bill/sheet_csv.h"

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : SheetText(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20U || byte == 0x7FU) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(byte));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string IsoTimeText(std::chrono::system_clock::time_point when) {
  // Half a second is added so that cutting to whole seconds rounds: 10.4 gives 10.9 and then 10,
  // 10.6 gives 11.1 and then 11.
  const std::time_t seconds = std::chrono::system_clock::to_time_t(when + std::chrono::milliseconds(500));
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) return {};
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local);
  // strftime gives 0 when the text does not fit, and the insert below needs the offset's four
  // digits at the end: +0100 becomes +01:00.
  if (length < 5) return {};
  // ISO 8601's extended form has a colon in the offset too: +01:00.
  std::string iso(text, length);
  iso.insert(iso.size() - 2, ":");
  return iso;
}

namespace {

std::string HexBytes(std::string_view bytes) {
  static constexpr char HexDigits[] = "0123456789abcdef";
  std::string hex;
  for (const char c : bytes) {
    // A plain char may be negative and would index before the digits; as unsigned, 0xE9 gives e9.
    const auto byte = static_cast<unsigned char>(c);
    hex += HexDigits[byte >> 4U];
    hex += HexDigits[byte & 0xFU];
  }
  return hex;
}

}  // namespace

std::string RunStatsJson(const BillRunState& state, const BatchStatsFacts& facts) {
  std::string out = "{";
  auto field = [&out](std::string_view key, const std::string& value) {
    // While out holds just the opening brace its size is 1, so the first field gets no comma. The
    // value goes in as it is and must already be JSON.
    if (out.size() > 1) out += ",";
    out += JsonString(key);
    out += ":";
    out += value;
  };
  const std::string null = "null";
  // A name that is not UTF-8 could not be found again from its text.
  auto name = [&](std::string_view key, std::string_view bytesKey, std::string_view value) {
    field(key, JsonString(value));
    if (SheetText(value) != value) field(bytesKey, JsonString(HexBytes(value)));
  };
  name("name", "name_bytes", facts.Drawing);
  if (facts.Bill) {
    name("bill", "bill_bytes", *facts.Bill);
  } else {
    field("bill", null);
  }
  field("status", std::to_string(facts.Status));
  field("error", facts.Error.empty() ? null : JsonString(facts.Error));
  field("version", JsonString(state.VersionLabel));
  field("size", std::to_string(state.DxfFileSize));
  field("started", state.StartTime.empty() ? null : JsonString(IsoTimeText(state.StartedAt)));
  field("ended", JsonString(IsoTimeText(facts.Ended)));
  field("lines", std::to_string(state.LinesProcessed));
  field("items", std::to_string(state.Counters.ValidTextItems));
  field("records", std::to_string(state.Counters.RecordsWritten));
  field("offset", state.TextLineFound ? std::to_string(state.TextOffset) : null);
  field("misplaced", std::to_string(state.Warnings.MisplacedTextItems));
  field("lost", std::to_string(state.Warnings.LostTextItems));
  field("damaged", std::to_string(state.Warnings.DamagedLines));
  field("split_numbers", std::to_string(state.Warnings.SplitNumberItems));
  field("cut", std::to_string(state.Warnings.CutTextItems));
  return out + "}";
}
