// The spreadsheet form of a bill: RFC 4180 CSV in UTF-8 with a header row
// naming the columns, no header record, numbers without padding, and quotes
// only around the fields that need them. The rows carry what the layout's
// lines carry, column for column.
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
// for the configured layout each active field in its order, named by the
// data it carries ("Field N" for one that carries none, written as 0 as the
// layout writes it).
std::vector<SheetColumn> SheetColumns(const UserSettingsRecord& settings);

// One record's data, as the layouts are given it.
struct SheetRecord {
  std::string_view Description;
  float Quantity = 0.0F;
  std::string_view Units;
  float Value1 = 0.0F;
  float Value2 = 0.0F;
  float Value3 = 0.0F;
  bool DescriptionAsBytes = false;  // read as Windows-1252 even if it looks like UTF-8
};

// The header row and a record's row, without a line end, into line.
void BuildSheetHeader(const std::vector<SheetColumn>& columns, std::string& line);
void BuildSheetRow(const std::vector<SheetColumn>& columns, const SheetRecord& record, std::string& line);

// A field as RFC 4180 wants it: in double quotes, its quotes doubled, when it
// holds a comma, a quote, a CR or an LF; as it is otherwise.
void AppendSheetField(std::string& line, std::string_view text);

// Text of a drawing as UTF-8: valid UTF-8 as it is, any other text read as
// Windows-1252, the code page of older drawings.
std::string SheetText(std::string_view text);
// Text of an old code page as UTF-8, whatever it looks like.
std::string Windows1252Text(std::string_view text);
