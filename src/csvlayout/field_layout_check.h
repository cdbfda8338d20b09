// The rules that a CSV field layout must keep before it is stored: the bill
// writer relies on six different fields for the six data types and on a
// field type for every active field.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "core/user_settings.h"

// The box that reports the first broken rule (button OK).
struct FieldLayoutProblem {
  std::string Text;  // lines broken by CR
  std::string Title;
  friend bool operator==(const FieldLayoutProblem&, const FieldLayoutProblem&) = default;
  friend std::ostream& operator<<(std::ostream& out, const FieldLayoutProblem& problem) {
    return out << "\"" << problem.Title << "\": \"" << problem.Text << "\"";
  }
};

// Applies the rules in order to the layout fields of layout (the four field
// arrays and the six field numbers, which must be 1 to 10) and gives the
// first one broken, or nothing when the layout is valid:
//   no field active; no field type anywhere; the description field or the
//   units field not String (active or not); two data types sharing a field
//   (reported for the first data type of the pair); an active field without
//   a field type (the lowest such field).
std::optional<FieldLayoutProblem> FindFieldLayoutProblem(const UserSettingsRecord& layout);
