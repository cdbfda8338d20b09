// Feeds arbitrary bytes to the settings reader as a kestrum.ini. Besides
// crashes and sanitizer reports, it checks that whatever the reader made of
// a file, writing it out gives a file that reads back whole and writes out
// the same again (what a confirmed Exit would save is stable).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/settings_file.h"
#include "core/user_settings.h"
#include "memory_file.h"

namespace {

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
