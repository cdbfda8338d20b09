/*
 * Finds the first rule a field layout breaks and words the message for it, without showing or
 * changing anything. The tests run from the whole layout down to the single field and return at
 * the first failure, so a layout that breaks several rules reports one at a time.
 */
#include "csvlayout/field_layout_check.h"

#include <array>
#include <cstddef>

#include "core/bill_data_types.h"
#include "core/globals.h"

namespace {

constexpr std::size_t Fields = LayoutFields;

bool AnyChecked(const std::array<std::int16_t, 11>& boxes) {
  for (std::size_t i = 1; i <= Fields; ++i) {
    if (boxes[i] != 0) return true;
  }
  return false;
}

// The range test has to come first, as a damaged field number could index outside the array. Such
// a field counts as not String.
bool StringChecked(const UserSettingsRecord& layout, std::int16_t field) {
  return IsLayoutField(field) && layout.FieldString[static_cast<std::size_t>(field)] != 0;
}

}  // namespace

std::optional<FieldLayoutProblem> FindFieldLayoutProblem(const UserSettingsRecord& layout) {
  if (!AnyChecked(layout.FieldActive)) return FieldLayoutProblem{"Error ! all Field Types are inactive", "Error"};
  if (!AnyChecked(layout.FieldString) && !AnyChecked(layout.FieldNumeric) && !AnyChecked(layout.FieldBlank)) {
    return FieldLayoutProblem{"Error ! no Field Types are selected", "Error"};
  }
  for (const BillData text : {BillData::Description, BillData::Units}) {
    if (!StringChecked(layout, layout.*TypeOf(text).field))
      return FieldLayoutProblem{std::string(TypeOf(text).caption) + " field must be a STRING", "Error"};
  }

  // Each data type against the ones after it, in the order of the types.
  const auto& types = BillDataTypes;
  for (std::size_t first = 0; first + 1 < types.size(); ++first) {
    for (std::size_t other = first + 1; other < types.size(); ++other) {
      // With field numbers 1, 2, 3, 2, 5, 5 in type order, the second type is reported, since its
      // pair is met before the fifth's.
      if (layout.*types[first].field == layout.*types[other].field) {
        return FieldLayoutProblem{std::string(types[first].caption) + " field is also used by another data type",
                                  "Duplicate Fields Used"};
      }
    }
  }

  // An inactive field may go without a type.
  for (std::size_t i = 1; i <= Fields; ++i) {
    if (layout.FieldActive[i] != 0 && layout.FieldString[i] == 0 && layout.FieldNumeric[i] == 0 &&
        layout.FieldBlank[i] == 0) {
      return FieldLayoutProblem{
          "Error ! field " + std::to_string(i) + " is Active but no" + LineBreak + "field type has been assigned to it",
          "Field Error"};
    }
  }
  return std::nullopt;
}
