#include "bill/batch_stats_json.h"

#include <cstdio>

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

std::string RunStatsJson(const BillRunState& state, const BatchStatsFacts& facts) {
  std::string out = "{";
  auto field = [&out](std::string_view key, const std::string& value) {
    if (out.size() > 1) out += ",";
    out += JsonString(key);
    out += ":";
    out += value;
  };
  field("name", JsonString(facts.Drawing));
  field("bill", JsonString(facts.Bill));
  field("status", std::to_string(facts.Status));
  field("version", JsonString(state.VersionLabel));
  field("size", std::to_string(state.DxfFileSize));
  field("started", JsonString(state.StartTime));
  field("ended", JsonString(facts.EndTime));
  field("lines", std::to_string(state.LinesProcessed));
  field("items", std::to_string(state.Counters.ValidTextItems));
  field("records", std::to_string(state.Counters.RecordsWritten));
  field("offset", std::to_string(state.TextOffset));
  field("misplaced", std::to_string(state.Warnings.MisplacedTextItems));
  field("split_numbers", std::to_string(state.Warnings.SplitNumberItems));
  field("cut", std::to_string(state.Warnings.CutTextItems));
  return out + "}";
}
