/*
 * Checks which device path a printer port name stands for, and how an environment variable
 * replaces the default of its port.
 */
#include "toolkit/platform/printer_ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears the three port variables for one test, and puts back what
// was there before.
class PortVariables {
 public:
  PortVariables() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(Name(i));
      // Copied at once, since the pointer from getenv may not survive the unsetenv below. An unset
      // variable is kept as nullopt, apart from an empty one, so that the destructor can unset it
      // again.
      saved_[static_cast<std::size_t>(i)] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(Name(i));
    }
  }
  ~PortVariables() {
    for (int i = 0; i < 3; ++i) {
      const auto& value = saved_[static_cast<std::size_t>(i)];
      if (value) setenv(Name(i), value->c_str(), 1);
      else unsetenv(Name(i));
    }
  }
  PortVariables(const PortVariables&) = delete;
  PortVariables& operator=(const PortVariables&) = delete;
  static const char* Name(int i) { return i == 0 ? "KESTRUM_LPT1" : i == 1 ? "KESTRUM_LPT2" : "KESTRUM_LPT3"; }

 private:
  std::optional<std::string> saved_[3];
};

TEST(PrinterPortsTest, PortNamesAndTheirPaths) {
  // Has to come before the setenv calls: its constructor clears all three variables, and its
  // destructor undoes what the test sets.
  const PortVariables variables;
  setenv("KESTRUM_LPT2", "/tmp/spool fifo", 1);
  setenv("KESTRUM_LPT3", "", 1);  // empty: the default stays
  struct Case {
    std::string name;
    std::optional<std::string> path;
  };
  // The whole name must match, in either case, with a number from 1 to 3; the default device
  // counts from 0, so LPT1 is /dev/lp0. A trailing colon or a second digit makes it no port.
  const std::vector<Case> cases = {
      {"LPT1", "/dev/lp0"},       {"lpt1", "/dev/lp0"},    {"LPT2", "/tmp/spool fifo"},    {"Lpt2", "/tmp/spool fifo"},
      {"LPT3", "/dev/lp2"},       {"LPT0", std::nullopt},  {"LPT4", std::nullopt},         {"LPT", std::nullopt},
      {"LPT1:", std::nullopt},    {"LPT12", std::nullopt}, {"HELPTEXT.DOC", std::nullopt}, {"", std::nullopt},
      {"/dev/lp0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrinterPortPath(c.name), c.path);
  }
}

TEST(PrinterPortsTest, EachVariableOverridesItsOwnPort) {
  const PortVariables variables;
  setenv("KESTRUM_LPT1", "/tmp/lpt1.out", 1);
  setenv("KESTRUM_LPT3", "/dev/usb/lp0", 1);
  EXPECT_EQ(PrinterPortPath("LPT1"), "/tmp/lpt1.out");
  EXPECT_EQ(PrinterPortPath("LPT2"), "/dev/lp1");
  EXPECT_EQ(PrinterPortPath("LPT3"), "/dev/usb/lp0");
}

}  // namespace
