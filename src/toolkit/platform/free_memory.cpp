/*
 * Takes the memory figure from the kernel's text report when it can, and from sysconf's page
 * counts otherwise. The parsing works on a string, apart from the reading: a report that cannot be
 * opened gives an empty text, which parses to nullopt and so leads on to the page counts.
 */
#include "toolkit/platform/free_memory.h"

#include <unistd.h>

#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

std::optional<std::uint64_t> MemAvailableBytes(std::string_view meminfo) {
  constexpr std::string_view kKey = "MemAvailable:";
  for (std::size_t start = 0; start < meminfo.size();) {
    auto end = meminfo.find('\n', start);
    if (end == std::string_view::npos) end = meminfo.size();
    std::string_view line = meminfo.substr(start, end - start);
    // After a last line without a newline this is size + 1, which still ends the loop.
    start = end + 1;
    if (!line.starts_with(kKey)) continue;
    line.remove_prefix(kKey.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    std::uint64_t kib = 0;
    const auto [ptr, ec] = std::from_chars(line.data(), line.data() + line.size(), kib);
    if (ec != std::errc() || ptr == line.data()) return std::nullopt;
    // Saturates instead of wrapping: above 2^54 - 1 KiB the product would not fit in 64 bits.
    if (kib > std::numeric_limits<std::uint64_t>::max() / 1024) return std::numeric_limits<std::uint64_t>::max();
    return kib * 1024;  // the kernel's "kB" are KiB
  }
  return std::nullopt;
}

std::uint64_t LargestFreeBlock() {
  std::ifstream in("/proc/meminfo");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (const auto available = MemAvailableBytes(text)) return *available;
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
  return std::numeric_limits<std::uint64_t>::max();
}
