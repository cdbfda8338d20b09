// The bulk line scan in plain C++, a byte at a time: the version for
// processors without one of their own, and the one the others are checked
// against.
#include "bill/plain_scan_kernel.h"
#include "bill/plain_scan_versions.h"

namespace {

struct Portable : BitLanes<Portable> {
  template <class Test>
  static Lanes Bytes(const char* at, Test test) {
    Lanes lanes = 0;
    for (unsigned i = 0; i < PlainScanRound; ++i) lanes |= static_cast<Lanes>(test(at[i]) ? 1U : 0U) << i;
    return lanes;
  }
  static Lanes Equal(const char* at, char c) {
    return Bytes(at, [c](char b) { return b == c; });
  }
  static Lanes EqualFolded(const char* at, char c) {
    return Bytes(at, [c](char b) { return (b | 0x20) == c; });
  }
  using Counter = MaskCounter<Portable>;
};

}  // namespace

constinit const PlainScanPath PortablePlainScanPath = PlainScanKernel<Portable>::Path("portable");
