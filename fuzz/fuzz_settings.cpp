// Feeds arbitrary bytes to the settings reader as a kestrum.ini. Besides
// crashes and sanitizer reports, it checks that whatever the reader made of
// a file, writing it out gives a file that reads back whole and writes out
// the same again (what a confirmed Exit would save is stable).
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings_file.h"
#include "core/user_settings.h"

namespace {

// A file in memory, opened by name as the reader opens kestrum.ini.
class MemoryFile {
 public:
  explicit MemoryFile(std::string_view data) : fd_(memfd_create("kestrum.ini", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    for (std::size_t done = 0; done < data.size();) {
      const ssize_t n = ::write(fd_, data.data() + done, data.size() - done);
      if (n <= 0) std::abort();
      done += static_cast<std::size_t>(n);
    }
  }
  ~MemoryFile() { ::close(fd_); }
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  std::string Name() const { return "/proc/self/fd/" + std::to_string(fd_); }

 private:
  int fd_;
};

SettingsReadResult Read(std::string_view data, UserSettingsRecord& settings) {
  ResetSettings(settings);
  settings.DisplayBill = 1;
  const MemoryFile file(data);
  return ReadSettingsFile(file.Name(), settings);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view data(reinterpret_cast<const char*>(bytes), size);
  UserSettingsRecord settings;
  const SettingsReadResult first = Read(data, settings);
  if (first.status == SettingsReadStatus::Read && first.itemsRead != 74) std::abort();
  if (first.status != SettingsReadStatus::Read && first.status != SettingsReadStatus::Damaged) return 0;

  const std::string saved = SettingsFileText(settings);
  UserSettingsRecord again;
  if (Read(saved, again).status != SettingsReadStatus::Read) std::abort();
  if (SettingsFileText(again) != saved) std::abort();
  return 0;
}
