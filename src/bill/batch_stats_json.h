// The statistics of one bill as a JSON object on one line, for pipelines:
// the figures of the Statistics box, and the drawing, the bill, the text
// line's offset, the warning counts (misplaced texts, split numbers, texts
// cut at the line bound) and the exit status of that bill.
#pragma once

#include <string>
#include <string_view>

#include "bill/bill_run.h"

struct BatchStatsFacts {
  std::string_view Drawing;  // as shown in messages
  std::string_view Bill;
  int Status = 0;
  std::string_view EndTime;  // hh:mm:ss, empty when the bill pass never began
};

std::string RunStatsJson(const BillRunState& state, const BatchStatsFacts& facts);

// text as a JSON string, in quotes, as UTF-8.
std::string JsonString(std::string_view text);
