#include "bill/sheet_csv.h"

#include <array>
#include <charconv>

#include "bill/text_width.h"
#include "core/number_text.h"

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the five bytes it
// leaves undefined keep their own value.
constexpr std::array<char32_t, 32> kWindows1252High = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Writes three bytes at most, so code must not exceed 0xFFFF; the values SheetText passes stay
// below that. 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0U | (code >> 6U));
    out += static_cast<char>(0x80U | (code & 0x3FU));
  } else {
    out += static_cast<char>(0xE0U | (code >> 12U));
    out += static_cast<char>(0x80U | ((code >> 6U) & 0x3FU));
    out += static_cast<char>(0x80U | (code & 0x3FU));
  }
}

// A text that a spreadsheet reads as a plain number: a sign, digits with at
// most one point, an exponent. Nothing in it can run.
bool IsPlainNumber(std::string_view text) {
  std::size_t i = text.starts_with('+') || text.starts_with('-') ? 1 : 0;
  auto digits = [&] {
    const std::size_t from = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - from;
  };
  std::size_t mantissa = digits();
  if (i < text.size() && text[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

// A text cell of a drawing's text. One that begins as a formula does (=, +,
// - or @, or a tab or CR, which some spreadsheets skip) would be run by a
// spreadsheet that opens the sheet, so it gets a leading apostrophe, which
// makes it text there.
void AppendSheetTextCell(std::string& line, std::string text) {
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
      !IsPlainNumber(text))
    text.insert(0, 1, '\'');
  AppendSheetField(line, text);
}

std::string SheetNumber(float value) {
  std::string text = NumberText(value);
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);  // the sign place of a positive number
  return text;
}

}  // namespace

std::vector<SheetColumn> SheetColumns(const UserSettingsRecord& settings) {
  if (settings.UsePravoFormat == 1) {
    std::vector<SheetColumn> pravo;
    for (const BillData data : {BillData::Description, BillData::Quantity, BillData::Units})
      pravo.push_back({TypeOf(data).sheetName, data, false});
    return pravo;
  }
  // What the layout's line carries, so that of two data on one field (a
  // damaged settings file) the same one wins.
  const FieldDataMap carried = DataOfFields(settings);
  std::vector<SheetColumn> columns;
  for (std::size_t i = 1; i <= LayoutFields; ++i) {
    if (settings.FieldActive[i] != 1 || settings.FieldBlank[i] != 0) continue;
    const std::optional<BillData> data = carried[i];
    if (!data) continue;
    columns.push_back({TypeOf(*data).sheetName, data, false});
  }
  return columns;
}

SheetCell SheetTextCell(std::string text) { return {SheetCell::Kind::Text, std::move(text), 0.0}; }

SheetCell SheetNumberCell(float value) {
  return {SheetCell::Kind::Number, SheetNumber(value), static_cast<double>(value)};
}

SheetCell SheetSumCell(double value) {
  std::array<char, 32> digits{};
  // 15 significant digits: the float quantities added up, without the noise
  // of their binary fractions (0.1 + 0.2 is 0.3).
  const auto [end, ec] =
      std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::general, 15);
  std::string text = ec == std::errc() ? std::string(digits.data(), end) : std::string("0");
  return {SheetCell::Kind::Number, std::move(text), value};
}

// The text 3/4" PIPE is written as "3/4"" PIPE".
void AppendSheetField(std::string& line, std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line.append(text);
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string SheetText(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  return Windows1252Text(text);
}

std::string Windows1252Text(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80U) {
      out += c;
    } else if (byte < 0xA0U) {
      AppendUtf8(out, kWindows1252High[byte - 0x80U]);
    } else {
      AppendUtf8(out, byte);
    }
  }
  return out;
}

void BuildSheetHeader(const std::vector<SheetColumn>& columns, std::string& line) {
  line.clear();
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i != 0) line += ',';
    AppendSheetField(line, columns[i].Name);
  }
}

void AppendSheetCells(const std::vector<SheetColumn>& columns, const SheetRecord& record, SheetRow& row) {
  for (const SheetColumn& column : columns) {
    if (column.Blank || (record.TextOnly && column.Data != BillData::Description)) {
      row.emplace_back();
      continue;
    }
    if (!column.Data) {  // a field of no data, as the layout writes it
      row.push_back(SheetNumberCell(0.0F));
      continue;
    }
    switch (*column.Data) {
      case BillData::Description:
        row.push_back(SheetTextCell(record.DescriptionAsBytes ? Windows1252Text(record.Description)
                                                              : SheetText(record.Description)));
        break;
      case BillData::Quantity:
        row.push_back(record.QuantityFound ? SheetNumberCell(record.Quantity) : SheetCell{});
        break;
      case BillData::Units:
        row.push_back(record.Units.empty() ? SheetCell{} : SheetTextCell(SheetText(record.Units)));
        break;
      case BillData::Value1: row.push_back(SheetNumberCell(record.Value1)); break;
      case BillData::Value2: row.push_back(SheetNumberCell(record.Value2)); break;
      case BillData::Value3: row.push_back(SheetNumberCell(record.Value3)); break;
    }
  }
}

void AppendSheetLine(std::string& line, const SheetRow& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i != 0) line += ',';
    switch (row[i].What) {
      case SheetCell::Kind::Empty: break;
      case SheetCell::Kind::Text: AppendSheetTextCell(line, row[i].Text); break;
      case SheetCell::Kind::Number: line += row[i].Text; break;
    }
  }
}

void BuildSheetRow(const std::vector<SheetColumn>& columns, const SheetRecord& record, std::string& line) {
  SheetRow row;
  AppendSheetCells(columns, record, row);
  line.clear();
  AppendSheetLine(line, row);
}
