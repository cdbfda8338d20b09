/*
 * Cuts the name at its last dot and picks the new extension's case from the letters of the old
 * one.
 */
#include "core/bill_name.h"

#include <cctype>

std::string CsvNameFor(std::string_view dxfName) {
  const auto slash = dxfName.rfind('/');
  const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const auto dot = dxfName.rfind('.');
  // In "jobs.v2/plan" the last dot belongs to the directory, so the name stays unchanged.
  if (dot == std::string_view::npos || dot <= nameStart) return std::string(dxfName);
  bool lower = false, upper = false;
  for (char c : dxfName.substr(dot + 1)) {
    lower = lower || std::islower(static_cast<unsigned char>(c)) != 0;
    upper = upper || std::isupper(static_cast<unsigned char>(c)) != 0;
  }
  return std::string(dxfName.substr(0, dot)) + (lower && !upper ? ".csv" : ".CSV");
}
