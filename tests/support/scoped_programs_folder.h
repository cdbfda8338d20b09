// Makes a folder of a test the one place the program's own programs (the
// viewer) are taken from, so that a test can put a stand-in there; the usual
// places come back afterwards.
#pragma once

#include <filesystem>
#include <string>

#include "toolkit/platform/program_files.h"

namespace testing_support {

class ScopedProgramsFolder {
 public:
  explicit ScopedProgramsFolder(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder_);
    SetProgramsFolder(folder_.string());
  }
  ~ScopedProgramsFolder() { SetProgramsFolder({}); }
  ScopedProgramsFolder(const ScopedProgramsFolder&) = delete;
  ScopedProgramsFolder& operator=(const ScopedProgramsFolder&) = delete;

  std::string operator/(const std::string& name) const { return (folder_ / name).string(); }

 private:
  std::filesystem::path folder_;
};

}  // namespace testing_support
