// Feeds arbitrary names and texts to the JSON statistics of --stats=json and
// parses the line back (RFC 8259, strictly: one object, nothing after it,
// no key twice, every string valid UTF-8 with its controls escaped). It
// checks that the object gives back the drawing's and the bill's names (as
// they are when they are UTF-8, else in hex in "name_bytes" and
// "bill_bytes"), null for no bill, the error text, and its times in ISO
// 8601. The input is the drawing, bill, version and error texts, split at
// NULs; the first byte picks the figures.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bill/batch_stats_json.h"
#include "bill/bill_run.h"
#include "bill/sheet_csv.h"
#include "nul_separated.h"

namespace {

bool IsValidUtf8(std::string_view text) { return SheetText(text) == text; }

// A strict reader of the one line: its values by key (strings decoded,
// other values as written).
class JsonLine {
 public:
  explicit JsonLine(std::string_view text) : text_(text) {}

  std::optional<std::map<std::string, std::string>> Object() {
    std::map<std::string, std::string> values;
    if (!Take('{')) return std::nullopt;
    if (!Take('}')) {
      do {
        auto key = String();
        if (!key || !Take(':')) return std::nullopt;
        auto value = Value();
        if (!value || !values.emplace(*key, *value).second) return std::nullopt;
      } while (Take(','));
      if (!Take('}')) return std::nullopt;
    }
    if (at_ != text_.size()) return std::nullopt;
    return values;
  }

 private:
  bool Take(char c) {
    if (at_ < text_.size() && text_[at_] == c) return ++at_, true;
    return false;
  }
  std::optional<std::string> Value() {
    if (at_ < text_.size() && text_[at_] == '"') return String();
    if (text_.substr(at_, 4) == "null") return at_ += 4, std::string("null");
    const std::size_t start = at_;
    Take('-');
    if (Take('0')) {
    } else if (at_ < text_.size() && text_[at_] >= '1' && text_[at_] <= '9') {
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
    } else {
      return std::nullopt;
    }
    return std::string(text_.substr(start, at_ - start));
  }
  std::optional<std::string> String() {
    if (!Take('"')) return std::nullopt;
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) return std::nullopt;
      const char c = text_[at_++];
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20U) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return std::nullopt;
      const char e = text_[at_++];
      const std::string_view simple = "\"\\/bfnrt";
      const std::string_view meant = "\"\\/\b\f\n\r\t";
      if (const auto k = simple.find(e); k != std::string_view::npos) {
        out += meant[k];
      } else if (e == 'u' && at_ + 4 <= text_.size()) {
        unsigned code = 0;
        for (const char digit : text_.substr(at_, 4)) {
          const auto place = std::string_view("0123456789abcdef").find(static_cast<char>(digit | 0x20));
          if (place == std::string_view::npos) return std::nullopt;
          code = code * 16 + static_cast<unsigned>(place);
        }
        at_ += 4;
        if (code >= 0x80U) return std::nullopt;  // only controls are escaped here
        out += static_cast<char>(code);
      } else {
        return std::nullopt;
      }
    }
    if (!IsValidUtf8(out)) return std::nullopt;
    return out;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::string Hex(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    constexpr std::string_view digits = "0123456789abcdef";
    out += digits[static_cast<unsigned char>(c) >> 4U];
    out += digits[static_cast<unsigned char>(c) & 15U];
  }
  return out;
}

// The name as the object gives it back.
void CheckName(const std::map<std::string, std::string>& object, const std::string& key, std::string_view name) {
  const auto value = object.find(key);
  if (value == object.end()) std::abort();
  if (IsValidUtf8(name)) {
    if (value->second != name) std::abort();
    return;
  }
  const auto bytes = object.find(key + "_bytes");
  if (bytes == object.end() || bytes->second != Hex(name)) std::abort();
}

// An ISO 8601 time with the date and the offset: 2027-01-04T11:18:54+01:00.
bool IsIsoTime(std::string_view text) {
  constexpr std::string_view Form = "dddd-dd-ddTdd:dd:dd+dd:dd";
  if (text.size() != Form.size()) return false;
  for (std::size_t i = 0; i < Form.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (Form[i] == 'd' ? !digit : Form[i] == '+' ? text[i] != '+' && text[i] != '-' : text[i] != Form[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = bytes[0];
  const std::vector<std::string> texts = NulSeparated(bytes + 1, size - 1, 4);
  const std::string_view none;
  const auto text = [&](std::size_t i) { return i < texts.size() ? std::string_view(texts[i]) : none; };
  // Moments within some 68 years of 1970, as a clock may give them.
  const auto moment = [&](std::size_t seed) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(static_cast<std::int32_t>(seed * 2654435761U)));
  };
  BillRunState state;
  state.VersionLabel = text(2);
  state.StartTime = (control & 8U) != 0 ? "12:00:00" : "";
  state.StartedAt = moment(size);
  state.DxfFileSize = (control & 1U) != 0 ? INT64_MAX : static_cast<std::int64_t>(size);
  state.LinesProcessed = (control & 2U) != 0 ? INT32_MIN : static_cast<std::int32_t>(size);
  state.TextOffset = (control & 4U) != 0 ? INT32_MAX : -1;
  state.TextLineFound = (control & 16U) != 0;
  BatchStatsFacts facts{.Drawing = text(0), .Bill = text(1), .Status = control >> 5U, .Error = text(3)};
  if ((control & 32U) != 0) facts.Bill.reset();
  facts.Ended = moment(size + control);
  const std::string line = RunStatsJson(state, facts);
  if (line.find('\n') != std::string::npos) std::abort();
  const auto object = JsonLine(line).Object();
  if (!object) std::abort();
  CheckName(*object, "name", facts.Drawing);
  if (facts.Bill) {
    CheckName(*object, "bill", *facts.Bill);
  } else if (object->at("bill") != "null") {
    std::abort();
  }
  if (object->at("error") != (facts.Error.empty() ? "null" : SheetText(facts.Error))) std::abort();
  if (!IsIsoTime(object->at("ended"))) std::abort();
  if (object->at("started") != "null" && !IsIsoTime(object->at("started"))) std::abort();
  return 0;
}
