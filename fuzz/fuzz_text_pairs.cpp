// Feeds any lines (the input after its first byte, split at LF, a CR before
// it left out) to the group-code pair reader of --by-code, with BLOCKS read
// when the first byte's low bit is set. It checks that every string it
// delivers is the value line it names, after a group code 1 line, inside a
// TEXT it announced before; and that reading resumed at the start of any
// TEXT (as the bill pass resumes after the first) delivers the same strings
// from there on as reading through.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "bill/dxf_group_code.h"
#include "bill/dxf_text_pairs.h"

namespace {

struct Line {
  std::string_view text;
  std::int64_t start = 0;
};

// Lines over this length are handed in as cut at the line bound.
constexpr std::size_t CutFrom = 64;

struct Delivered {
  std::string text;
  std::int64_t line = 0;
  friend bool operator==(const Delivered&, const Delivered&) = default;
};

struct Reading {
  std::vector<Delivered> texts;
  std::vector<std::int64_t> starts;  // line numbers of the TEXT starts
};

void Check(const DxfTextPairs& pairs, const std::vector<Line>& lines, std::int64_t lastStart) {
  const std::int64_t number = pairs.TextLineNumber();
  if (number < 2 || number > static_cast<std::int64_t>(lines.size())) std::abort();
  const Line& value = lines[static_cast<std::size_t>(number - 1)];
  if (pairs.Text() != value.text || pairs.TextCut() != (value.text.size() > CutFrom)) std::abort();
  if (GroupCodeOf(lines[static_cast<std::size_t>(number - 2)].text) != TextStringCode) std::abort();
  if (lastStart < 1 || number <= lastStart + 1) std::abort();
}

// Reads lines from first (a line number) on, resumed there when resume.
Reading Read(const std::vector<Line>& lines, bool withBlocks, std::int64_t first, bool resume) {
  DxfTextPairs pairs(withBlocks);
  if (resume) pairs.ResumeAtText();
  Reading reading;
  std::int64_t lastStart = 0;
  const auto take = [&](const DxfTextPairs::Step& step) {
    if (step.TextEnded) {
      Check(pairs, lines, lastStart);
      reading.texts.push_back({std::string(pairs.Text()), pairs.TextLineNumber()});
    }
    if (step.TextStarted) {
      lastStart = pairs.TextStartLineNumber();
      const std::size_t at = static_cast<std::size_t>(lastStart - 1);
      if (at + 1 >= lines.size() || lines[at].start != pairs.TextStart()) std::abort();
      if (GroupCodeOf(lines[at].text) != 0) std::abort();
      reading.starts.push_back(lastStart);
    }
  };
  for (std::int64_t number = first; number <= static_cast<std::int64_t>(lines.size()); ++number) {
    const Line& line = lines[static_cast<std::size_t>(number - 1)];
    take(pairs.TakeLine(line.text, line.start, number, line.text.size() > CutFrom));
  }
  take(pairs.TakeEnd());
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const bool withBlocks = (bytes[0] & 1U) != 0;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  std::vector<Line> lines;
  for (std::size_t from = 0; from < data.size();) {
    const std::size_t end = std::min(data.find('\n', from), data.size());
    std::string_view text = data.substr(from, end - from);
    if (text.ends_with('\r')) text.remove_suffix(1);
    lines.push_back({text, static_cast<std::int64_t>(from)});
    from = end + 1;
  }
  const Reading through = Read(lines, withBlocks, 1, false);
  if (through.starts.empty()) return 0;
  // Resumed at one TEXT start, picked by the first byte.
  const std::size_t pick = (bytes[0] >> 1U) % through.starts.size();
  const std::int64_t start = through.starts[pick];
  const Reading resumed = Read(lines, withBlocks, start, true);
  std::vector<Delivered> expected;
  for (const Delivered& text : through.texts) {
    if (text.line > start) expected.push_back(text);
  }
  if (resumed.texts != expected) std::abort();
  return 0;
}
