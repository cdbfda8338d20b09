#include "bill/plain_scan.h"

#include "bill/plain_scan_versions.h"

const PlainScanPath& ChosenPlainScan() {
  // Asked once; the versions come slowest first.
  static const PlainScanPath* const chosen = PlainScansOfThisProcessor().back();
  return *chosen;
}

namespace {
// The choice is made at start-up, not in the middle of the first scan.
[[maybe_unused]] const PlainScanPath& ChosenAtStartUp = ChosenPlainScan();
}  // namespace

const PlainScanPath& PortablePlainScan() { return PortablePlainScanPath; }

std::vector<const PlainScanPath*> PlainScansOfThisProcessor() {
  std::vector<const PlainScanPath*> paths = {&PortablePlainScanPath};
#if defined(__x86_64__)
  paths.push_back(&Sse2PlainScan);
  // The wider versions are built with popcnt too. The processor's answer
  // covers the operating system's: AVX registers count as present only
  // when it saves them.
  __builtin_cpu_init();
  const bool popcount = __builtin_cpu_supports("popcnt") != 0;
  if (popcount && __builtin_cpu_supports("avx2") != 0) paths.push_back(&Avx2PlainScan);
  if (popcount && __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("avx512bw") != 0) {
    paths.push_back(&Avx512PlainScan);
  }
#endif
  return paths;
}
