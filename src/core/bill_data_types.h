// The six kinds of data that a field of the configured bill layout may
// carry, in one table: where the settings keep each one's field, what the
// CSV layout form and its check call it, and its name in a sheet's header.
// The table's order is that of the settings file and of the form's rows,
// and where a damaged settings file gives two kinds one field, the later
// kind in this order holds it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "core/user_settings.h"

enum class BillData : std::uint8_t { Description, Quantity, Units, Value1, Value2, Value3 };

struct BillDataType {
  BillData data;
  std::int16_t UserSettingsRecord::*field;  // the field number that carries it
  const char* caption;                      // on the CSV layout form
  const char* sheetName;                    // in a sheet's header
};

inline constexpr std::array<BillDataType, 6> BillDataTypes{{
    {BillData::Description, &UserSettingsRecord::DescriptionField, "Item Description", "Description"},
    {BillData::Quantity, &UserSettingsRecord::QuantityField, "Quantity", "Quantity"},
    {BillData::Units, &UserSettingsRecord::UnitsField, "Units Measurement", "Units"},
    {BillData::Value1, &UserSettingsRecord::Value1Field, "Value 1", "Value 1"},
    {BillData::Value2, &UserSettingsRecord::Value2Field, "Value 2", "Value 2"},
    {BillData::Value3, &UserSettingsRecord::Value3Field, "Value 3", "Value 3"},
}};

inline const BillDataType& TypeOf(BillData data) { return BillDataTypes[static_cast<std::size_t>(data)]; }

// The data each field of the layout carries (index 1 to LayoutFields;
// nullopt for a field that carries none).
using FieldDataMap = std::array<std::optional<BillData>, LayoutFields + 1>;
inline FieldDataMap DataOfFields(const UserSettingsRecord& settings) {
  FieldDataMap fields{};
  for (const BillDataType& type : BillDataTypes) {
    const std::int16_t field = settings.*type.field;
    if (IsLayoutField(field)) fields[static_cast<std::size_t>(field)] = type.data;
  }
  return fields;
}
