// The settings record that every part of the program shares, and the
// version stamp of the settings file that keeps it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

// Version of the program and of the settings file format.
inline constexpr float SettingsVersion = 96.8f;

// Arrays are indexed from 1 as the settings file counts its fields and
// slots; element 0 is unused.
struct UserSettingsRecord {
  std::int16_t TextLength = 30;
  std::int16_t RemoveValuesAndUnits = 0;
  std::int16_t ViewBillAfter = 0;
  std::int16_t UsePravoFormat = 0;
  std::int16_t OutputFileType = 0;  // 0 CSV, 1 ASCii
  std::int16_t DisplayBill = 0;     // LoadSettings makes it 1
  std::string ReservedText;
  std::string FileMask = "*.DXF";
  std::int16_t DescriptionField = 1;
  std::int16_t QuantityField = 2;
  std::int16_t UnitsField = 3;
  std::int16_t Value1Field = 4;
  std::int16_t Value2Field = 5;
  std::int16_t Value3Field = 6;
  std::array<std::int16_t, 11> FieldActive{0, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
  std::array<std::int16_t, 11> FieldString{0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  std::array<std::int16_t, 11> FieldNumeric{0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  std::array<std::int16_t, 11> FieldBlank{0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
  std::array<std::string, 21> UnitsTable{"", "m.", "m2", "m3", "No.", "ft.", "ft2", "ft3"};
};

inline constexpr int UnitSlots = 20;
inline constexpr int LayoutFields = 10;

// A field number of the layout (1 to LayoutFields). A damaged settings file
// can hold any other number, and such a field is never used.
constexpr bool IsLayoutField(std::int16_t field) { return field >= 1 && field <= LayoutFields; }

extern UserSettingsRecord UserSettings;
