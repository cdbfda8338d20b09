/*
 * Resolves the names LPT1 to LPT3 to a path or a queue of the print spooler, and describes the
 * outcome as text. Both entry points hand a digit to PortOf, which asks the environment first and,
 * for an unnamed LPT1 without a device, the spooler. Nothing is cached, so a changed variable or
 * default destination shows at the next call. No port is opened here.
 */
#include "toolkit/platform/printer_ports.h"

#include <sys/stat.h>

#include <cstdlib>

#include "toolkit/platform/print_spooler.h"

namespace {

constexpr std::string_view SpoolerPrefix = "cups:";

std::string Variable(char digit) { return std::string("KESTRUM_LPT") + digit; }

// The value of KESTRUM_LPTn; an empty one names nothing, so the default stays.
std::optional<std::string> NamedByUser(char digit) {
  const char* value = std::getenv(Variable(digit).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

bool IsCharacterDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

std::optional<PrinterPort> PortOf(char digit) {
  if (const std::optional<std::string> named = NamedByUser(digit)) {
    // "cups:office" gives the queue "office" and "cups:" an empty one. The match is
    // case-sensitive, so "CUPS:office" is taken as a path.
    if (named->starts_with(SpoolerPrefix)) return PrinterPort::OnQueue(named->substr(SpoolerPrefix.size()));
    return PrinterPort::AtPath(*named, true);
  }
  // Devices count from 0: '1' gives /dev/lp0 and '3' gives /dev/lp2.
  const std::string device = std::string("/dev/lp") + static_cast<char>(digit - 1);
  // No machine of today has a parallel port; its printers are the spooler's.
  if (digit == '1' && !IsCharacterDevice(device)) {
    if (const std::optional<std::string> queue = SpoolerDefaultDestination()) return PrinterPort::OnQueue(*queue);
  }
  return PrinterPort::AtPath(device, false);
}

std::string PathKind(const std::string& path, bool madeWhenMissing) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return madeWhenMissing ? "missing, made as a file when printed to" : "missing";
  if (S_ISCHR(st.st_mode)) return "a device";
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISREG(st.st_mode)) return "a file, appended to";
  return "neither a device, a FIFO nor a file";
}

}  // namespace

std::string PrinterPort::Named() const { return spooler ? std::string(SpoolerPrefix) + queue : path; }

std::optional<PrinterPort> PrinterPortPath(std::string_view name) {
  if (name.size() != 4) return std::nullopt;
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  if (upper(name[0]) != 'L' || upper(name[1]) != 'P' || upper(name[2]) != 'T') return std::nullopt;
  const char digit = name[3];
  // PortOf does arithmetic on the digit, so anything outside '1' to '3' has to stop here.
  if (digit < '1' || digit > '3') return std::nullopt;
  return PortOf(digit);
}

std::string PrinterPortsText() {
  std::string text;
  for (const char digit : {'1', '2', '3'}) {
    // PortOf returns a port on every path, so the optional always holds one.
    const PrinterPort port = *PortOf(digit);
    const bool named = NamedByUser(digit).has_value();
    std::string why;
    if (!port.spooler) {
      why = PathKind(port.path, port.madeWhenMissing);
      // An unnamed LPT1 is a path without a device only after PortOf asked the spooler in vain.
      if (!named && digit == '1' && !IsCharacterDevice(port.path))
        why += "; the print spooler has no default destination";
    } else if (!named) why = "the print spooler's default destination";
    else if (port.queue.empty()) {
      // Asked for the text only: the port keeps its empty queue, so Named() still gives "cups:".
      const std::optional<std::string> queue = SpoolerDefaultDestination();
      why = queue ? "the print spooler's default destination, now " + *queue
                  : "the print spooler's default destination, now none";
    } else why = "a queue of the print spooler";
    if (named) why += ", by " + Variable(digit);
    text += "LPT" + std::string(1, digit) + " = " + port.Named() + " (" + why + ")\n";
  }
  return text;
}
