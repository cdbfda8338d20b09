// The spreadsheet form of a bill: RFC 4180 CSV in UTF-8 with a header row
// naming the columns, no header record, numbers without padding, and quotes
// only around the fields that need them. The rows carry the data that the
// layout's lines carry, a column for each field that carries some.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bill_data_types.h"
#include "core/user_settings.h"

struct SheetColumn {
  std::string Name;              // "Description", "Quantity", "Units", "Value 1" ... or "Field N"
  std::optional<BillData> Data;  // nullopt: a field that carries no data
  bool Blank = false;            // a blank field of the layout: always empty
};

// The columns: for the Pravo layout its description, quantity and units;
// for the configured layout each active field in its order that carries
// data (a blank field, or one of no data that the layout writes as 0, would
// be the same in every row).
std::vector<SheetColumn> SheetColumns(const UserSettingsRecord& settings);

// One cell of a sheet: empty, a text (UTF-8), or a number with the text a
// CSV gives it.
struct SheetCell {
  enum class Kind : std::uint8_t { Empty, Text, Number };
  Kind What = Kind::Empty;
  std::string Text;
  double Number = 0.0;
  friend bool operator==(const SheetCell&, const SheetCell&) = default;
};
using SheetRow = std::vector<SheetCell>;
SheetCell SheetTextCell(std::string text);
SheetCell SheetNumberCell(float value);
// A sum: as many digits as a double holds, none beyond.
SheetCell SheetSumCell(double value);

// One record's data, as the layouts are given it.
struct SheetRecord {
  std::string_view Description;
  float Quantity = 0.0F;
  std::string_view Units;
  float Value1 = 0.0F;
  float Value2 = 0.0F;
  float Value3 = 0.0F;
  bool DescriptionAsBytes = false;  // read as Windows-1252 even if it looks like UTF-8
  bool QuantityFound = true;        // else the Quantity cell is empty
  bool TextOnly = false;            // a continuation: its numbers and units are empty
};

// The header row and a record's row, without a line end, into line.
void BuildSheetHeader(const std::vector<SheetColumn>& columns, std::string& line);
void BuildSheetRow(const std::vector<SheetColumn>& columns, const SheetRecord& record, std::string& line);
// A record's cells, column for column (appended to row).
void AppendSheetCells(const std::vector<SheetColumn>& columns, const SheetRecord& record, SheetRow& row);
// Cells as a CSV line, without a line end (appended to line); a text that
// a spreadsheet would run as a formula gets a leading apostrophe.
void AppendSheetLine(std::string& line, const SheetRow& row);

// A field as RFC 4180 wants it: in double quotes, its quotes doubled, when it
// holds a comma, a quote, a CR or an LF; as it is otherwise.
void AppendSheetField(std::string& line, std::string_view text);

// Text of a drawing as UTF-8: valid UTF-8 as it is, any other text read as
// Windows-1252, the code page of older drawings.
std::string SheetText(std::string_view text);
// Text of an old code page as UTF-8, whatever it looks like.
std::string Windows1252Text(std::string_view text);

// A text's material for a summary: its description with the quantity and
// unit taken out, whatever the bill's removal, and its unit.
struct SheetMaterial {
  std::string Description;  // UTF-8
  std::string Units;        // UTF-8
  float Quantity = 0.0F;
  bool QuantityFound = false;
};

// What a run gives to a sheet of many drawings instead of writing a file:
// the rows (without a header), and with WithSummary each text's material.
struct SheetTable {
  bool WithSummary = false;
  std::vector<SheetRow> Rows;
  std::vector<SheetMaterial> Materials;
};
