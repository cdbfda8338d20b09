/*
 * Answers a lone --help, --version or --ports on out and refuses any other arguments on err. The
 * returned status ends the program, while nullopt lets it start.
 */
#include "core/command_line.h"

#include <string>

#include "toolkit/platform/printer_ports.h"

#ifndef KESTRUM_VERSION
// Has to be a string literal, as --version joins it to its neighbours at compile time.
#define KESTRUM_VERSION "unknown"
#endif

const char* KestrumUsageText() {
  return "Usage: kestrum [--help | --version | --ports]\n"
         "Make bills of materials from the TEXT entities of DXF drawings, in a\n"
         "full-screen program for a terminal of at least 80x24.\n"
         "\n"
         "  --help     show this text and exit\n"
         "  --version  show the version and exit\n"
         "  --ports    show where LPT1 to LPT3 print on this machine and exit\n"
         "\n"
         "Settings: kestrum.ini of the current directory when it exists, else\n"
         "$XDG_CONFIG_HOME/kestrum/kestrum.ini ($HOME/.config/kestrum/kestrum.ini).\n"
         "The viewer view.exe is the installed one, never the current directory's;\n"
         "the help file kestrum.hlp is the current directory's when it has one, else\n"
         "the installed one. KESTRUM_LPT1 to KESTRUM_LPT3 name a port's device or\n"
         "file, or cups:QUEUE for a queue of the print spooler (cups: its default\n"
         "destination). See kestrum(1).\n";
}

std::optional<int> HandleCommandLine(std::span<const std::string_view> args, std::FILE* out, std::FILE* err) {
  if (args.empty()) return std::nullopt;
  // A flag counts only when it stands alone, so two flags together fall through to the refusal,
  // even the same one twice.
  if (args.size() == 1 && args[0] == "--help") {
    std::fputs(KestrumUsageText(), out);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--version") {
    std::fputs("kestrum " KESTRUM_VERSION "\n", out);
    return 0;
  }
  if (args.size() == 1 && args[0] == "--ports") {
    std::fputs(PrinterPortsText().c_str(), out);
    return 0;
  }
  // The first argument not taken; with only the two flags, the second one.
  std::string_view refused = args.size() > 1 ? args[1] : args[0];
  // An unknown argument takes precedence over the default: "foo --help" names foo, while "--help
  // --version" has no unknown one and names --version.
  for (const std::string_view arg : args) {
    if (arg != "--help" && arg != "--version" && arg != "--ports") {
      refused = arg;
      break;
    }
  }
  // A string_view need not end in a null byte, which %s requires, hence the std::string; it lives
  // until the call returns.
  std::fprintf(err, "kestrum: unexpected argument '%s'\nUsage: kestrum [--help | --version | --ports]\n",
               std::string(refused).c_str());
  return KestrumBadUsage;
}
