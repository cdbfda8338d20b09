// The bulk line scan in AVX2: two 32-byte halves a round. Built with
// -mavx2 -mpopcnt; run only where the processor has both.
#include <immintrin.h>

#include "bill/plain_scan_kernel.h"
#include "bill/plain_scan_versions.h"

namespace {

struct Avx2 {
  // The kernel tests 4 rounds, 256 bytes, for a place at once, and takes a group uncounted only
  // while 256 more line ends would fit: a budget of 1000 allows 3 groups in the first run.
  static constexpr std::size_t GroupRounds = 4;
  struct Lanes {
    __m256i low;
    __m256i high;
  };
  // The load must accept any alignment, since places are also compared at offsets 3 and 4.
  static __m256i Load(const char* at) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at)); }
  static Lanes Equal(const char* at, char c) {
    const __m256i what = _mm256_set1_epi8(c);
    return {_mm256_cmpeq_epi8(Load(at), what), _mm256_cmpeq_epi8(Load(at + 32), what)};
  }
  static Lanes EqualFolded(const char* at, char c) {
    const __m256i fold = _mm256_set1_epi8(0x20);
    const __m256i what = _mm256_set1_epi8(c);
    return {_mm256_cmpeq_epi8(_mm256_or_si256(Load(at), fold), what),
            _mm256_cmpeq_epi8(_mm256_or_si256(Load(at + 32), fold), what)};
  }
  static Lanes And(const Lanes& a, const Lanes& b) {
    return {_mm256_and_si256(a.low, b.low), _mm256_and_si256(a.high, b.high)};
  }
  static Lanes Or(const Lanes& a, const Lanes& b) {
    return {_mm256_or_si256(a.low, b.low), _mm256_or_si256(a.high, b.high)};
  }
  static bool Any(const Lanes& a) {
    const __m256i any = _mm256_or_si256(a.low, a.high);
    return _mm256_testz_si256(any, any) == 0;
  }
  // Each half goes through unsigned first: a match in byte 31 sets the sign bit of the int, which
  // would otherwise spread over the upper 32 bits as false matches.
  static std::uint64_t Mask(const Lanes& a) {
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(a.low))) |
           static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(a.high))) << 32U;
  }
  using Counter = MaskCounter<Avx2>;
};

}  // namespace

constinit const PlainScanPath Avx2PlainScan = PlainScanKernel<Avx2>::Path("AVX2");
