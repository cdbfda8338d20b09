/*
 * Tests a layout rule by rule and stops at the first one broken, so the caller gets one problem
 * even when there are several. The helpers answer whether boxes are checked, and nothing here
 * changes the layout. Rules on whole rows of boxes come first, then the String rules, the pairs of
 * data types and the single fields.
 */
#include "csvlayout/field_layout_check.h"

#include <array>
#include <cstddef>

#include "core/globals.h"

namespace {

constexpr std::size_t Fields = LayoutFields;

// Entry 0 of the array is skipped, since fields are numbered from 1; a value there has no effect.
bool AnyChecked(const std::array<std::int16_t, 11>& boxes) {
  for (std::size_t i = 1; i <= Fields; ++i) {
    if (boxes[i] != 0) return true;
  }
  return false;
}

bool StringChecked(const UserSettingsRecord& layout, std::int16_t field) {
  // A number that IsLayoutField rejects gives false without indexing the array, because && stops
  // there.
  return IsLayoutField(field) && layout.FieldString[static_cast<std::size_t>(field)] != 0;
}

}  // namespace

std::optional<FieldLayoutProblem> FindFieldLayoutProblem(const UserSettingsRecord& layout) {
  if (!AnyChecked(layout.FieldActive)) return FieldLayoutProblem{"Error ! all Field Types are inactive", "Error"};
  if (!AnyChecked(layout.FieldString) && !AnyChecked(layout.FieldNumeric) && !AnyChecked(layout.FieldBlank)) {
    return FieldLayoutProblem{"Error ! no Field Types are selected", "Error"};
  }
  if (!StringChecked(layout, layout.DescriptionField)) {
    return FieldLayoutProblem{"Item Description field must be a STRING", "Error"};
  }
  if (!StringChecked(layout, layout.UnitsField)) {
    return FieldLayoutProblem{"Units Measurement field must be a STRING", "Error"};
  }

  // Each data type against the ones after it, in the order of the types.
  struct DataType {
    const char* name;
    std::int16_t field;
  };
  const std::array<DataType, 6> types{{{"Item Description", layout.DescriptionField},
                                       {"Quantity", layout.QuantityField},
                                       {"Units Measurement", layout.UnitsField},
                                       {"Value 1", layout.Value1Field},
                                       {"Value 2", layout.Value2Field},
                                       {"Value 3", layout.Value3Field}}};
  for (std::size_t first = 0; first + 1 < types.size(); ++first) {
    // Starting at first + 1 compares each pair once. With Quantity and Value 2 both on field 4,
    // first is 1 and other is 4, and the box names Quantity.
    for (std::size_t other = first + 1; other < types.size(); ++other) {
      if (types[first].field == types[other].field) {
        return FieldLayoutProblem{std::string(types[first].name) + " field is also used by another data type",
                                  "Duplicate Fields Used"};
      }
    }
  }

  for (std::size_t i = 1; i <= Fields; ++i) {
    // One type is enough for an active field; an inactive field may lack a type.
    if (layout.FieldActive[i] != 0 && layout.FieldString[i] == 0 && layout.FieldNumeric[i] == 0 &&
        layout.FieldBlank[i] == 0) {
      return FieldLayoutProblem{
          "Error ! field " + std::to_string(i) + " is Active but no" + LineBreak + "field type has been assigned to it",
          "Field Error"};
    }
  }
  return std::nullopt;
}
