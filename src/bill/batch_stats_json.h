// The statistics of one bill as a JSON object on one line, for pipelines:
// the figures of the Statistics box, and the drawing, the bill, the text
// line's offset, the warning counts (misplaced texts, lost texts, damaged
// lines, split numbers, texts cut at the line bound), the exit status of
// that bill and, when it failed, why.
//
// Names are the user's bytes: one that is not UTF-8 is given as text read
// as Windows-1252 (for a reader) and, beside it, in "name_bytes" or
// "bill_bytes" as the hex digits of its bytes, from which the real name can
// be made again. Times are ISO 8601 with the date and the local offset.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "bill/bill_run.h"

struct BatchStatsFacts {
  std::string_view Drawing;  // as shown in messages
  // The bill left behind, complete or not; nullopt when there is none.
  std::optional<std::string_view> Bill;
  int Status = 0;
  std::string_view Error;  // why the bill failed or was cut short; empty when it did not
  std::chrono::system_clock::time_point Ended{};
};

std::string RunStatsJson(const BillRunState& state, const BatchStatsFacts& facts);

// text as a JSON string, in quotes, as UTF-8.
std::string JsonString(std::string_view text);

// when as ISO 8601 local time to the nearest second: 2027-01-04T11:18:54+01:00.
std::string IsoTimeText(std::chrono::system_clock::time_point when);
