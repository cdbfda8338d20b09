// Feeds arbitrary texts and numbers to the sheet writer (--format=sheet) and
// reads the header and the row back as RFC 4180. It checks that they parse
// (quotes only around whole fields, doubled inside), that every column comes
// back: a text as its UTF-8 form, a number as a number, a blank field empty;
// and that no cell starts a formula (a text that would is written after an
// apostrophe). The first byte picks the layout, whether the description
// is read as Windows-1252 whatever it looks like, whether the text had a
// quantity and whether it is a later piece; then come four numbers and
// the description and units, split at the first NUL.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bill/sheet_csv.h"
#include "core/settings_file.h"
#include "core/user_settings.h"

namespace {

// The fields of one RFC 4180 record without its line end; nullopt when it
// is not one.
std::optional<std::vector<std::string>> ParseRecord(std::string_view line) {
  std::vector<std::string> fields(1);
  std::size_t i = 0;
  for (;;) {
    std::string& field = fields.back();
    if (i < line.size() && line[i] == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) return std::nullopt;  // no closing quote
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            field += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        field += line[i];
      }
    } else {
      for (; i < line.size() && line[i] != ','; ++i) {
        if (line[i] == '"' || line[i] == '\r' || line[i] == '\n') return std::nullopt;
        field += line[i];
      }
    }
    if (i == line.size()) return fields;
    if (line[i] != ',') return std::nullopt;  // bytes after a closing quote
    ++i;
    fields.emplace_back();
  }
}

// A number as a spreadsheet reads one: [+-]digits[.digits][e[+-]digits],
// or with only the digits after the point. Nothing in it runs. (Not a
// std::regex: under the fuzzer's hooks it costs more than the writer, and
// its own branches would pass for coverage.)
bool IsNumber(std::string_view cell) {
  std::size_t at = 0;
  const auto skip = [&](std::string_view set) {
    if (at < cell.size() && set.find(cell[at]) != std::string_view::npos) ++at;
  };
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < cell.size() && cell[at] >= '0' && cell[at] <= '9') ++at;
    return at - from;
  };
  skip("+-");
  std::size_t mantissa = digits();
  if (at < cell.size() && cell[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < cell.size() && (cell[at] == 'e' || cell[at] == 'E')) {
    ++at;
    skip("+-");
    if (digits() == 0) return false;
  }
  return at == cell.size();
}

// A cell that a spreadsheet would run: one that begins as a formula does
// (some skip a tab or CR before it) and is not a number.
bool StartsFormula(const std::string& cell) {
  return !cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos && !IsNumber(cell);
}

// A text cell holds the text, or the text after an apostrophe where the
// text itself would start a formula.
void CheckText(const std::string& cell, const std::string& text) {
  if (StartsFormula(cell)) std::abort();
  if (cell != text && !(StartsFormula(text) && cell == "'" + text)) std::abort();
}

void CheckNumber(const std::string& cell) {
  if (cell.empty() || cell.front() == ' ' || cell.back() == ' ') std::abort();
  char* end = nullptr;
  const double value = std::strtod(cell.c_str(), &end);
  if (end != cell.c_str() + cell.size() || !std::isfinite(value)) std::abort();
}

float NumberAt(const std::uint8_t* bytes) {
  float value = 0;
  std::memcpy(&value, bytes, sizeof value);
  return std::isfinite(value) ? value : 0.0F;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 17) return 0;
  const std::uint8_t control = bytes[0];
  UserSettingsRecord settings;
  ResetSettings(settings);
  settings.UsePravoFormat = static_cast<std::int16_t>(control & 1U);
  for (std::size_t field = 1; field <= LayoutFields; ++field) {
    if ((control & 2U) != 0) settings.FieldActive[field] = static_cast<std::int16_t>((bytes[1 + field] >> 1U) & 1U);
    if ((control & 4U) != 0) settings.FieldBlank[field] = static_cast<std::int16_t>(bytes[1 + field] & 1U);
  }
  const std::string_view texts(reinterpret_cast<const char*>(bytes + 17), size - 17);
  const std::size_t split = std::min(texts.find('\0'), texts.size());
  const SheetRecord record{.Description = texts.substr(0, split),
                           .Quantity = NumberAt(bytes + 1),
                           .Units = texts.substr(std::min(split + 1, texts.size())),
                           .Value1 = NumberAt(bytes + 5),
                           .Value2 = NumberAt(bytes + 9),
                           .Value3 = NumberAt(bytes + 13),
                           .DescriptionAsBytes = (control & 8U) != 0,
                           .QuantityFound = (control & 16U) == 0,
                           .TextOnly = (control & 32U) != 0};

  const std::vector<SheetColumn> columns = SheetColumns(settings);
  std::string line;
  BuildSheetHeader(columns, line);
  const auto header = ParseRecord(line);
  if (!columns.empty()) {
    if (!header || header->size() != columns.size()) std::abort();
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if ((*header)[i] != columns[i].Name) std::abort();
    }
  }
  BuildSheetRow(columns, record, line);
  if (columns.empty()) return 0;
  const auto row = ParseRecord(line);
  if (!row || row->size() != columns.size()) std::abort();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const std::string& cell = (*row)[i];
    // A blank field, the numbers of a text without them, and all but the
    // description of a later piece are empty.
    const bool empty = columns[i].Blank || (record.TextOnly && columns[i].Data != BillData::Description) ||
                       (columns[i].Data == BillData::Quantity && !record.QuantityFound);
    if (empty) {
      if (!cell.empty()) std::abort();
      continue;
    }
    if (!columns[i].Data) {
      if (cell != "0") std::abort();
      continue;
    }
    switch (*columns[i].Data) {
      case BillData::Description:
        CheckText(cell,
                  record.DescriptionAsBytes ? Windows1252Text(record.Description) : SheetText(record.Description));
        break;
      case BillData::Units: CheckText(cell, SheetText(record.Units)); break;
      default: CheckNumber(cell);
    }
  }
  return 0;
}
