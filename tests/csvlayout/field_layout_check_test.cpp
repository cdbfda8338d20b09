/*
 * Runs FindFieldLayoutProblem over a table of layouts, each a fresh default record with one edit
 * applied, and compares the whole result, message and title included. Only one problem comes back
 * per call, so the cases that break several rules at once pin the order of the checks. The edits
 * build on the default layout, so a changed default can alter what a case tests.
 */
#include "csvlayout/field_layout_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace {

struct LayoutCase {
  const char* name;
  // Field numbers index the record's arrays directly: field 10 is element 10.
  std::function<void(UserSettingsRecord&)> change;  // applied to the default layout
  // nullopt means that the layout must pass.
  std::optional<FieldLayoutProblem> problem;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name when a
// test fails.
std::ostream& operator<<(std::ostream& out, const LayoutCase& c) { return out << c.name; }

// The message names the earlier data type of the pair: Value 2 moved to field 2 is reported as
// Quantity.
FieldLayoutProblem Duplicate(const char* type) {
  return {std::string(type) + " field is also used by another data type", "Duplicate Fields Used"};
}

// The lowest such field is named: with 4 and 9 both lacking a type, the text says 4.
FieldLayoutProblem ActiveWithoutType(const char* field) {
  return {std::string("Error ! field ") + field + " is Active but no\rfield type has been assigned to it",
          "Field Error"};
}

class FieldLayoutCheckTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(FieldLayoutCheckTest, ReportsTheFirstBrokenRule) {
  UserSettingsRecord layout;
  GetParam().change(layout);
  EXPECT_EQ(FindFieldLayoutProblem(layout), GetParam().problem);
}

// The last argument turns each name into a test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, FieldLayoutCheckTest,
    testing::Values(
        LayoutCase{"DefaultIsValid", [](UserSettingsRecord&) {}, std::nullopt},
        LayoutCase{"AllInactiveEvenWithTypes", [](UserSettingsRecord& l) { l.FieldActive = {}; },
                   FieldLayoutProblem{"Error ! all Field Types are inactive", "Error"}},
        LayoutCase{"NoFieldTypes",
                   [](UserSettingsRecord& l) { l.FieldString = {}, l.FieldNumeric = {}, l.FieldBlank = {}; },
                   FieldLayoutProblem{"Error ! no Field Types are selected", "Error"}},
        LayoutCase{"DescriptionNumericWhateverFollows",
                   [](UserSettingsRecord& l) {
                     l.FieldString[1] = 0, l.FieldNumeric[1] = 1;
                     // Also breaks the Units, duplicate and active-without-type rules, so the
                     // expected message shows that the description check comes first.
                     l.FieldString[3] = 0, l.QuantityField = 1, l.FieldBlank[9] = 0, l.FieldActive[9] = 1;
                   },
                   FieldLayoutProblem{"Item Description field must be a STRING", "Error"}},
        LayoutCase{"UnitsNotString", [](UserSettingsRecord& l) { l.FieldString[3] = 0, l.FieldNumeric[3] = 1; },
                   FieldLayoutProblem{"Units Measurement field must be a STRING", "Error"}},
        LayoutCase{"StringFieldsNeedNotBeActive",
                   [](UserSettingsRecord& l) { l.FieldActive[1] = l.FieldActive[3] = 0; }, std::nullopt},
        LayoutCase{"DescriptionShared", [](UserSettingsRecord& l) { l.Value3Field = 1; },
                   Duplicate("Item Description")},
        LayoutCase{"QuantityAndValue2Shared", [](UserSettingsRecord& l) { l.Value2Field = 2; }, Duplicate("Quantity")},
        LayoutCase{"UnitsShared", [](UserSettingsRecord& l) { l.Value1Field = 3; }, Duplicate("Units Measurement")},
        LayoutCase{"Value1Shared", [](UserSettingsRecord& l) { l.Value3Field = 4; }, Duplicate("Value 1")},
        LayoutCase{"Value2Shared", [](UserSettingsRecord& l) { l.Value3Field = 5; }, Duplicate("Value 2")},
        LayoutCase{"LowestActiveFieldWithoutType",
                   [](UserSettingsRecord& l) { l.FieldActive[9] = 1, l.FieldBlank[9] = 0, l.FieldBlank[4] = 0; },
                   ActiveWithoutType("4")},
        LayoutCase{"Field10WithoutType", [](UserSettingsRecord& l) { l.FieldActive[10] = 1, l.FieldBlank[10] = 0; },
                   ActiveWithoutType("10")},
        LayoutCase{"InactiveFieldWithoutTypeIsFine", [](UserSettingsRecord& l) { l.FieldBlank[9] = 0; }, std::nullopt},
        LayoutCase{"AnyTypeForQuantityAndValues",
                   [](UserSettingsRecord& l) {
                     // Fields 2 and 4 each swap one type for another; left with none, these active
                     // fields would be reported.
                     l.FieldNumeric[2] = 0, l.FieldBlank[2] = 1;
                     l.FieldBlank[4] = 0, l.FieldString[4] = 1;
                   },
                   std::nullopt}),
    [](const testing::TestParamInfo<LayoutCase>& param) { return std::string(param.param.name); });

}  // namespace
