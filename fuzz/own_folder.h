// A temporary folder of a target's own, made at the first use and removed
// at exit, that the target enters for one input at a time: the code under
// test finds files by names relative to the current folder, while
// libFuzzer's corpus and artifact paths, relative to the folder it was
// started in, must keep meaning what they meant.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class OwnFolder {
 public:
  // Made, with make() run in it, on the first call.
  template <typename Make>
  static const std::filesystem::path& Path(const char* name, Make make) {
    static const std::filesystem::path path = [&] {
      std::string pattern = (std::filesystem::temp_directory_path() / (std::string(name) + ".XXXXXX")).string();
      if (::mkdtemp(pattern.data()) == nullptr) std::abort();
      static std::filesystem::path removed;
      removed = pattern;
      std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(removed, ignored);
      });
      const OwnFolder inside(pattern);
      make();
      return std::filesystem::path(pattern);
    }();
    return path;
  }

  // Enters path until the end of the scope.
  explicit OwnFolder(const std::filesystem::path& path) : before_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (before_ < 0 || ::chdir(path.c_str()) != 0) std::abort();
  }
  ~OwnFolder() {
    if (::fchdir(before_) != 0) std::abort();
    ::close(before_);
  }
  OwnFolder(const OwnFolder&) = delete;
  OwnFolder& operator=(const OwnFolder&) = delete;

 private:
  int before_;
};
