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
  static constexpr std::size_t GroupRounds = 8;
  static Lanes And(Lanes a, Lanes b) { return _kand_mask64(a, b); }
  static Lanes Or(Lanes a, Lanes b) { return _kor_mask64(a, b); }
  static bool Any(Lanes a) { return _kortestz_mask64_u8(a, a) == 0; }
  static std::uint64_t Mask(Lanes a) { return _cvtmask64_u64(a); }
  static __m512i Load(const char* at) { return _mm512_loadu_si512(at); }
  static Lanes Equal(const char* at, char c) { return _mm512_cmpeq_epi8_mask(Load(at), _mm512_set1_epi8(c)); }
  static Lanes EqualFolded(const char* at, char c) {
    return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(at), _mm512_set1_epi8(0x20)), _mm512_set1_epi8(c));
  }
  // Counts by the bits of the compares' masks: the scalar ports are free
  // in this loop, and a count there beat counts kept in byte lanes.
  class Counter {
   public:
    explicit Counter(char c) : what_(_mm512_set1_epi8(c)) {}
    void Add(const char* at) { total_ += EndsIn(Load(at)); }
    // Counts the group of rounds at at when it holds no text place; false
    // (and nothing counted) when it does. The line ends are counted in byte
    // lanes, summed once a group.
    bool AddGroupWithoutTextPlace(const char* at) {
      const __m512i one = _mm512_set1_epi8(1);
      __m512i ends = _mm512_setzero_si512();
      const bool place = GroupHasTextPlace(
          at, [&](__m512i here) { ends = _mm512_mask_add_epi8(ends, _mm512_cmpeq_epi8_mask(here, what_), ends, one); });
      if (place) return false;
      groupEnds_ = _mm512_add_epi64(groupEnds_, _mm512_sad_epu8(ends, _mm512_setzero_si512()));
      return true;
    }
    // The line ends of the group of rounds at at, not counted yet, when it
    // holds no text place; else -1. Counted in the mask registers, which
    // give the count at once.
    std::int64_t GroupEndsWithoutTextPlace(const char* at) const {
      std::int64_t ends = 0;
      const bool place = GroupHasTextPlace(at, [&](__m512i here) { ends += EndsIn(here); });
      return place ? -1 : ends;
    }
    std::int64_t Total() const {
      alignas(64) std::int64_t lanes[8];
      _mm512_store_si512(lanes, groupEnds_);
      std::int64_t sum = total_;
      for (const std::int64_t lane : lanes) sum += lane;
      return sum;
    }

   private:
    // Whether the group of rounds at at holds a text place, handing each
    // round to count on the way. A place is a byte that is zero in the
    // folded difference from 't' here and three bytes on, or is a NUL or a
    // Ctrl-Z: the least byte of them all tells. In the vector registers,
    // this takes fewer instructions than the masks, and none on the few
    // ports that work the mask registers.
    template <class Count>
    static bool GroupHasTextPlace(const char* at, Count count) {
      const __m512i letter = _mm512_set1_epi8('t');
      const __m512i unfolded = _mm512_set1_epi8(static_cast<char>(~0x20));  // the bits that tell letters apart
      const __m512i ctrlZ = _mm512_set1_epi8('\x1a');
      constexpr int EitherDiffers = 0x7e;  // (a ^ c) | (b ^ c)
      __m512i least = _mm512_set1_epi8(-1);
      for (std::size_t round = 0; round < GroupRounds; ++round) {
        const __m512i here = Load(at + round * PlainScanRound);
        const __m512i on = Load(at + round * PlainScanRound + 3);
        const __m512i letters = _mm512_and_si512(_mm512_ternarylogic_epi32(here, on, letter, EitherDiffers), unfolded);
        const __m512i specials = _mm512_min_epu8(here, _mm512_xor_si512(here, ctrlZ));
        least = _mm512_min_epu8(least, _mm512_min_epu8(letters, specials));
        count(here);
      }
      return _mm512_testn_epi8_mask(least, least) != 0;
    }
    std::int64_t EndsIn(__m512i round) const {
      return __builtin_popcountll(_cvtmask64_u64(_mm512_cmpeq_epi8_mask(round, what_)));
    }
    __m512i what_;
    __m512i groupEnds_ = _mm512_setzero_si512();  // the line ends of the groups, in eight lanes
    std::int64_t total_ = 0;
  };
};

}  // namespace

constinit const PlainScanPath Avx512PlainScan = PlainScanKernel<Avx512>::Path("AVX512BW");
