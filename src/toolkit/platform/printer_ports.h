// The printer ports LPT1, LPT2 and LPT3 as Linux paths.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct PrinterPort {
  std::string path;
  // Named by KESTRUM_LPTn: made (as a regular file) when missing, as a
  // shell's ">>" would. A device of /dev is never made.
  bool madeWhenMissing = false;
  friend bool operator==(const PrinterPort&, const PrinterPort&) = default;
};

// The port that the name stands for, or nullopt when name is not a port.
// The names are LPT1, LPT2 and LPT3 in any case; their paths are /dev/lp0,
// /dev/lp1 and /dev/lp2 unless KESTRUM_LPT1, KESTRUM_LPT2 or KESTRUM_LPT3
// names another (a device, a FIFO read by a spooler, a file).
std::optional<PrinterPort> PrinterPortPath(std::string_view name);
