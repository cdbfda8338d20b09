#include "toolkit/platform/printer_ports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets or clears the three port variables for one test, and puts back what
// was there before. No spooler answers meanwhile, so LPT1 is the device
// whatever the machine's spooler has.
class PortVariables {
 public:
  PortVariables() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(Name(i));
      saved_[static_cast<std::size_t>(i)] = value ? std::optional<std::string>(value) : std::nullopt;
      unsetenv(Name(i));
    }
    if (const char* server = std::getenv("CUPS_SERVER")) server_ = server;
    setenv("CUPS_SERVER", "/nonexistent/kestrum-test/cups.sock", 1);
  }
  ~PortVariables() {
    for (int i = 0; i < 3; ++i) {
      const auto& value = saved_[static_cast<std::size_t>(i)];
      if (value) setenv(Name(i), value->c_str(), 1);
      else unsetenv(Name(i));
    }
    if (server_) setenv("CUPS_SERVER", server_->c_str(), 1);
    else unsetenv("CUPS_SERVER");
  }
  PortVariables(const PortVariables&) = delete;
  PortVariables& operator=(const PortVariables&) = delete;
  static const char* Name(int i) { return i == 0 ? "KESTRUM_LPT1" : i == 1 ? "KESTRUM_LPT2" : "KESTRUM_LPT3"; }

 private:
  std::optional<std::string> saved_[3];
  std::optional<std::string> server_;
};

TEST(PrinterPortsTest, PortNamesAndTheirPaths) {
  const PortVariables variables;
  setenv("KESTRUM_LPT2", "/tmp/spool fifo", 1);
  setenv("KESTRUM_LPT3", "", 1);  // empty: the default stays
  struct Case {
    std::string name;
    std::optional<PrinterPort> port;
  };
  // Only a path of the user's is made when missing, never a device of /dev.
  const PrinterPort lp0 = PrinterPort::AtPath("/dev/lp0", false);
  const PrinterPort spool = PrinterPort::AtPath("/tmp/spool fifo", true);
  const std::vector<Case> cases = {
      {"LPT1", lp0},
      {"lpt1", lp0},
      {"LPT2", spool},
      {"Lpt2", spool},
      {"LPT3", PrinterPort::AtPath("/dev/lp2", false)},
      {"LPT0", std::nullopt},
      {"LPT4", std::nullopt},
      {"LPT", std::nullopt},
      {"LPT1:", std::nullopt},
      {"LPT12", std::nullopt},
      {"HELPTEXT.DOC", std::nullopt},
      {"", std::nullopt},
      {"/dev/lp0", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PrinterPortPath(c.name), c.port);
  }
}

TEST(PrinterPortsTest, EachVariableOverridesItsOwnPort) {
  const PortVariables variables;
  setenv("KESTRUM_LPT1", "/tmp/lpt1.out", 1);
  setenv("KESTRUM_LPT3", "/dev/usb/lp0", 1);
  EXPECT_EQ(PrinterPortPath("LPT1")->path, "/tmp/lpt1.out");
  EXPECT_EQ(PrinterPortPath("LPT2")->path, "/dev/lp1");
  EXPECT_EQ(PrinterPortPath("LPT3")->path, "/dev/usb/lp0");
}

}  // namespace
