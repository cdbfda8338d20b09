// The bulk line scan in SSE2, which every x86-64 processor has: four
// 16-byte pieces a round.
#include <emmintrin.h>

#include "bill/plain_scan_kernel.h"
#include "bill/plain_scan_versions.h"

namespace {

struct Sse2 {
  static constexpr std::size_t GroupRounds = 1;  // more would not stay in the 16 registers
  struct Lanes {
    __m128i piece[4];
  };
  // Unaligned, because the kernel compares a round with itself 3 or 4 bytes further on.
  static __m128i Load(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
  static Lanes Equal(const char* at, char c) {
    const __m128i what = _mm_set1_epi8(c);
    return {{_mm_cmpeq_epi8(Load(at), what), _mm_cmpeq_epi8(Load(at + 16), what), _mm_cmpeq_epi8(Load(at + 32), what),
             _mm_cmpeq_epi8(Load(at + 48), what)}};
  }
  // Setting bit 0x20 turns 'T' (0x54) into 't' (0x74) and leaves 't' alone, so both match. c must
  // have that bit itself, or no byte could ever equal it.
  static Lanes EqualFolded(const char* at, char c) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i what = _mm_set1_epi8(c);
    const auto piece = [&](const char* from) { return _mm_cmpeq_epi8(_mm_or_si128(Load(from), fold), what); };
    return {{piece(at), piece(at + 16), piece(at + 32), piece(at + 48)}};
  }
  static Lanes And(const Lanes& a, const Lanes& b) {
    return {{_mm_and_si128(a.piece[0], b.piece[0]), _mm_and_si128(a.piece[1], b.piece[1]),
             _mm_and_si128(a.piece[2], b.piece[2]), _mm_and_si128(a.piece[3], b.piece[3])}};
  }
  static Lanes Or(const Lanes& a, const Lanes& b) {
    return {{_mm_or_si128(a.piece[0], b.piece[0]), _mm_or_si128(a.piece[1], b.piece[1]),
             _mm_or_si128(a.piece[2], b.piece[2]), _mm_or_si128(a.piece[3], b.piece[3])}};
  }
  // A compare leaves a byte all ones or all zeros, and And and Or keep it so; the top bits that
  // movemask gathers therefore tell the whole truth.
  static bool Any(const Lanes& a) {
    const __m128i any = _mm_or_si128(_mm_or_si128(a.piece[0], a.piece[1]), _mm_or_si128(a.piece[2], a.piece[3]));
    return _mm_movemask_epi8(any) != 0;
  }
  // Each piece gives 16 bits, shifted to its position in the round: a match at byte 20 is bit 4 of
  // the second piece and ends up as bit 20.
  static std::uint64_t Mask(const Lanes& a) {
    const auto bits = [](__m128i piece) {
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(piece)));
    };
    return bits(a.piece[0]) | bits(a.piece[1]) << 16U | bits(a.piece[2]) << 32U | bits(a.piece[3]) << 48U;
  }
  // Each byte lane sums its four compares of a round (0 to 4), and the
  // lanes are added up in two 64-bit halves; no popcount instruction in
  // the baseline.
  class Counter {
   public:
    explicit Counter(char c) : what_(_mm_set1_epi8(c)) {}
    // A matching byte compares as 0xff, which is -1, so subtracting it adds one. Line ends at
    // bytes 5 and 37 both fall in lane 5, which then holds 2. The sum of absolute differences from
    // zero adds each eight lanes into a 64-bit half; doing so every round keeps the byte lanes
    // from wrapping.
    void Add(const char* at) {
      const __m128i zero = _mm_setzero_si128();
      __m128i lanes = _mm_sub_epi8(zero, _mm_cmpeq_epi8(Load(at), what_));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load(at + 16), what_));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load(at + 32), what_));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load(at + 48), what_));
      sums_ = _mm_add_epi64(sums_, _mm_sad_epu8(lanes, zero));
    }
    // Leaves the sums as they are, so the kernel can ask between runs and go on adding.
    std::int64_t Total() const {
      return static_cast<std::int64_t>(_mm_cvtsi128_si64(sums_) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums_, sums_)));
    }

   private:
    __m128i what_;
    __m128i sums_ = _mm_setzero_si128();
  };
};

}  // namespace

constinit const PlainScanPath Sse2PlainScan = PlainScanKernel<Sse2>::Path("SSE2");
