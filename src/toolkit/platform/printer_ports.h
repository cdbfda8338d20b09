// The printer ports LPT1, LPT2 and LPT3 as Linux paths or spooler queues.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

struct PrinterPort {
  std::string path;  // a device, FIFO or file; empty for a spooler queue
  // Named by KESTRUM_LPTn: made (as a regular file) when missing, as a
  // shell's ">>" would. A device of /dev is never made.
  bool madeWhenMissing = false;
  // A queue of the print spooler: "cups:QUEUE", or "cups:" for the
  // spooler's default destination (queue empty).
  bool spooler = false;
  std::string queue;
  static PrinterPort AtPath(std::string path, bool madeWhenMissing) {
    PrinterPort port;
    port.path = std::move(path);
    port.madeWhenMissing = madeWhenMissing;
    return port;
  }
  static PrinterPort OnQueue(std::string queue) {
    PrinterPort port;
    port.spooler = true;
    port.queue = std::move(queue);
    return port;
  }
  // Where the bytes go, as a user names it: the path, or "cups:QUEUE".
  std::string Named() const;
  friend bool operator==(const PrinterPort&, const PrinterPort&) = default;
};

// The port that the name stands for, or nullopt when name is not a port.
// The names are LPT1, LPT2 and LPT3 in any case. KESTRUM_LPT1 to
// KESTRUM_LPT3 name a path (a device, a FIFO read by a spooler, a file) or
// "cups:QUEUE"; unnamed, LPT2 and LPT3 are /dev/lp1 and /dev/lp2, and LPT1
// is /dev/lp0 when that is a character device, else the spooler's default
// destination when it has one, else /dev/lp0 all the same.
std::optional<PrinterPort> PrinterPortPath(std::string_view name);

// One line for each of LPT1 to LPT3 saying where its bytes go on this
// machine and why ("LPT1 = cups:office (the print spooler's default
// destination)").
std::string PrinterPortsText();
