// The bulk line scan in plain C++: the version for processors without one
// of their own, and the one the others are checked against.
#include <bit>
#include <cstring>

#include "bill/plain_scan_kernel.h"
#include "bill/plain_scan_versions.h"

namespace {

// Eight bytes at a time in a 64-bit word: a compare marks each equal byte
// with its top bit, exactly (no carry between bytes).
struct Portable {
  static constexpr std::size_t GroupRounds = 1;
  static constexpr std::uint64_t Ones = 0x0101010101010101U;
  static constexpr std::uint64_t Low7 = 0x7f7f7f7f7f7f7f7fU;
  struct Lanes {
    std::uint64_t word[8];
  };
  // The bytes in file order, the first in the lowest bits.
  static std::uint64_t Load(const char* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
  }
  static std::uint64_t ZeroBytes(std::uint64_t word) { return ~(((word & Low7) + Low7) | word | Low7); }
  template <class Word>
  static Lanes Each(const char* at, Word word) {
    Lanes lanes{};
    for (unsigned i = 0; i < 8; ++i) lanes.word[i] = word(Load(at + 8 * i));
    return lanes;
  }
  static Lanes Equal(const char* at, char c) {
    const std::uint64_t what = Ones * static_cast<unsigned char>(c);
    return Each(at, [what](std::uint64_t word) { return ZeroBytes(word ^ what); });
  }
  static Lanes EqualFolded(const char* at, char c) {
    const std::uint64_t what = Ones * static_cast<unsigned char>(c);
    return Each(at, [what](std::uint64_t word) { return ZeroBytes((word | Ones * 0x20U) ^ what); });
  }
  static Lanes And(const Lanes& a, const Lanes& b) {
    Lanes lanes{};
    for (unsigned i = 0; i < 8; ++i) lanes.word[i] = a.word[i] & b.word[i];
    return lanes;
  }
  static Lanes Or(const Lanes& a, const Lanes& b) {
    Lanes lanes{};
    for (unsigned i = 0; i < 8; ++i) lanes.word[i] = a.word[i] | b.word[i];
    return lanes;
  }
  static bool Any(const Lanes& a) {
    std::uint64_t any = 0;
    for (const std::uint64_t word : a.word) any |= word;
    return any != 0;
  }
  // The top bits of a word's bytes gathered into 8 bits by one multiply.
  static std::uint64_t Mask(const Lanes& a) {
    std::uint64_t mask = 0;
    for (unsigned i = 0; i < 8; ++i) mask |= ((a.word[i] >> 7U) * 0x0102040810204080U >> 56U) << (8 * i);
    return mask;
  }
  // The marks of a round summed per byte lane (8 at most), then across.
  class Counter {
   public:
    explicit Counter(char c) : what_(c) {}
    void Add(const char* at) {
      const Lanes ends = Equal(at, what_);
      std::uint64_t lanes = 0;
      for (const std::uint64_t word : ends.word) lanes += word >> 7U;
      total_ += static_cast<std::int64_t>((lanes * Ones) >> 56U);
    }
    std::int64_t Total() const { return total_; }

   private:
    char what_;
    std::int64_t total_ = 0;
  };
};

}  // namespace

constinit const PlainScanPath PortablePlainScanPath = PlainScanKernel<Portable>::Path("portable");
