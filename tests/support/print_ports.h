// Printer ports for printing tests: KESTRUM_LPT1 to KESTRUM_LPT3 point into a
// temporary directory (as plain files unless a test makes them FIFOs), the
// print state starts as at program start, and all of it is put back after.
#pragma once

#include <sys/stat.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "print/print_channel.h"
#include "support/scoped_temp_dir.h"

namespace testing_support {

inline void ResetPrintState() {
  ClosePrintChannel();
  PrintDestination.clear();
  PrintDestinationKind = 0;
  PrintLineCount = 0;
  PrintToSettings = PrintToSettingsRecord{};
}

class ScopedPrinterPorts {
 public:
  // Each port is an empty file, unless fifo: then a FIFO (which a test must
  // open for reading before anything is printed to it).
  explicit ScopedPrinterPorts(const ScopedTempDir& dir, bool fifo = false) {
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      const std::string variable = Variable(i);
      if (const char* value = std::getenv(variable.c_str())) saved_[i] = value;
      paths_[i] = dir / ("lp" + std::to_string(i));
      if (fifo) mkfifo(paths_[i].c_str(), 0600);
      else WriteFileBytes(paths_[i], "");
      setenv(variable.c_str(), paths_[i].c_str(), 1);
    }
    ResetPrintState();
  }
  ~ScopedPrinterPorts() {
    ResetPrintState();
    for (std::size_t i = 0; i < saved_.size(); ++i) {
      if (saved_[i]) setenv(Variable(i).c_str(), saved_[i]->c_str(), 1);
      else unsetenv(Variable(i).c_str());
    }
  }
  ScopedPrinterPorts(const ScopedPrinterPorts&) = delete;
  ScopedPrinterPorts& operator=(const ScopedPrinterPorts&) = delete;

  // The path behind LPT<number>, 1 to 3.
  const std::string& Path(int number) const { return paths_.at(static_cast<std::size_t>(number - 1)); }
  std::string Received(int number) const { return ReadFileBytes(Path(number)); }
  // Makes LPT<number> another path (a device such as /dev/full).
  void PointAt(int number, const std::string& path) {
    setenv(Variable(static_cast<std::size_t>(number - 1)).c_str(), path.c_str(), 1);
  }

 private:
  static std::string Variable(std::size_t i) { return "KESTRUM_LPT" + std::to_string(i + 1); }
  std::array<std::optional<std::string>, 3> saved_;
  std::array<std::string, 3> paths_;
};

}  // namespace testing_support
