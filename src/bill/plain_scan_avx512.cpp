// The bulk line scan in AVX-512BW: a round is one 64-byte register, and a
// compare gives its mask directly. Built with -mavx512bw -mpopcnt; run
// only where the processor has both.
#include <immintrin.h>

#include "bill/plain_scan_kernel.h"
#include "bill/plain_scan_versions.h"

namespace {

struct Avx512 {
  // The masks stay in the mask registers, where the compares put them.
  using Lanes = __mmask64;
  static constexpr std::size_t GroupRounds = 4;
  static Lanes And(Lanes a, Lanes b) { return _kand_mask64(a, b); }
  static Lanes Or(Lanes a, Lanes b) { return _kor_mask64(a, b); }
  static bool Any(Lanes a) { return _kortestz_mask64_u8(a, a) == 0; }
  static std::uint64_t Mask(Lanes a) { return _cvtmask64_u64(a); }
  static __m512i Load(const char* at) { return _mm512_loadu_si512(at); }
  static Lanes Equal(const char* at, char c) { return _mm512_cmpeq_epi8_mask(Load(at), _mm512_set1_epi8(c)); }
  static Lanes EqualFolded(const char* at, char c) {
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(at), _mm512_set1_epi8(0x20)), _mm512_set1_epi8(c));
  }
  using Counter = MaskCounter<Avx512>;
};

}  // namespace

constinit const PlainScanPath Avx512PlainScan = PlainScanKernel<Avx512>::Path("AVX512BW");
