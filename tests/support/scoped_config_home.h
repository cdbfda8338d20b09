// A config folder of the test's own: XDG_CONFIG_HOME points at a temporary
// folder while it lives, so that no test reads or writes the user's own
// settings, and the previous value comes back afterwards.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include "support/scoped_temp_dir.h"

namespace testing_support {

class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    if (const char* value = std::getenv("XDG_CONFIG_HOME")) previous_ = value;
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (previous_) setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

  // NOLINTNEXTLINE(readability-identifier-naming): named as std::filesystem names it
  const std::filesystem::path& path() const { return dir_.path(); }
  // Where the program keeps its settings when the current directory has none.
  std::string SettingsPath() const { return dir_ / "kestrum/kestrum.ini"; }

 private:
  ScopedTempDir dir_;
  std::optional<std::string> previous_;
};

}  // namespace testing_support
