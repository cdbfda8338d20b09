#include "toolkit/platform/printer_ports.h"

#include <cstdlib>

std::optional<PrinterPort> PrinterPortPath(std::string_view name) {
  if (name.size() != 4) return std::nullopt;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (upper(name[0]) != 'L' || upper(name[1]) != 'P' || upper(name[2]) != 'T') return std::nullopt;
  const char digit = name[3];
  if (digit < '1' || digit > '3') return std::nullopt;
  const std::string variable = std::string("KESTRUM_LPT") + digit;
  // An empty value names no path, so the default stays.
  if (const char* path = std::getenv(variable.c_str()); path != nullptr && *path != '\0')
    return PrinterPort{path, true};
  return PrinterPort{std::string("/dev/lp") + static_cast<char>(digit - 1), false};
}
