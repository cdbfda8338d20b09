// The bulk line scan written once over the vector operations of one
// instruction set, V, which works on 64 bytes at a time:
//   Lanes              a truth per byte of 64
//   Equal(at, c)       the bytes at at that equal c
//   EqualFolded(at, c) the same with ASCII capitals folded to c, a small letter
//   And, Or, Any       on Lanes; Mask gives one bit per byte
//   Counter            counts the bytes equal to c, 64 at a time
// Each version's source file instantiates it with its own V, declared in an
// unnamed namespace there, so that code built for one instruction set never
// stands in for another's at link time. For the same reason this header
// uses no library templates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bill/plain_scan.h"

// The And, Or, Any and Mask of a version whose compares give one bit per
// byte. A template, so that each version gets its own copy, built with its
// own instruction set.
template <class V>
struct BitLanes {
  using Lanes = std::uint64_t;
  static Lanes And(Lanes a, Lanes b) { return a & b; }
  static Lanes Or(Lanes a, Lanes b) { return a | b; }
  static bool Any(Lanes a) { return a != 0; }
  static std::uint64_t Mask(Lanes a) { return a; }
};

// A counter by the bits of the compares' mask.
template <class V>
class MaskCounter {
 public:
  explicit MaskCounter(char c) : what_(c) {}
  void Add(const char* at) { total_ += __builtin_popcountll(V::Mask(V::Equal(at, what_))); }
  std::int64_t Total() const { return total_; }

 private:
  char what_;
  std::int64_t total_ = 0;
};

template <class V>
struct PlainScanKernel {
  using Lanes = typename V::Lanes;

  // The NULs and Ctrl-Zs, which the reader leaves to the bulk scan.
  static Lanes Specials(const char* at) { return V::Or(V::Equal(at, '\0'), V::Equal(at, '\x1a')); }
  static Lanes TextPlaces(const char* at) {
    return V::Or(V::And(V::EqualFolded(at, 't'), V::EqualFolded(at + 3, 't')), Specials(at));
  }
  static Lanes HeaderPlaces(const char* at) {
    const Lanes words =
        V::Or(V::And(V::Equal(at, '$'), V::Equal(at + 4, 'D')), V::And(V::Equal(at, 'E'), V::Equal(at + 3, 'I')));
    return V::Or(words, Specials(at));
  }

  template <Lanes (*Places)(const char*)>
  static std::size_t CountRounds(const char* at, std::size_t rounds, char lineEnd, std::int64_t& lineEnds) {
    typename V::Counter counter(lineEnd);
    std::size_t round = 0;
    // Four rounds at a time while none holds a place (one test for the
    // four), then round by round up to the one that does.
    constexpr std::size_t group = 4;
    for (; round + group <= rounds; round += group, at += group * PlainScanRound) {
      const Lanes places = V::Or(V::Or(Places(at), Places(at + PlainScanRound)),
                                 V::Or(Places(at + 2 * PlainScanRound), Places(at + 3 * PlainScanRound)));
      if (V::Any(places)) break;
      for (std::size_t i = 0; i < group; ++i) counter.Add(at + i * PlainScanRound);
    }
    for (; round < rounds; ++round, at += PlainScanRound) {
      if (V::Any(Places(at))) break;
      counter.Add(at);
    }
    lineEnds = counter.Total();
    return round;
  }

  template <Lanes (*Places)(const char*)>
  static RoundMasks ClassifyRound(const char* at, char lineEnd) {
    return {V::Mask(V::Equal(at, lineEnd)), V::Mask(Places(at))};
  }

  static constexpr PlainScanPath Path(const char* name) {
    return {name, &CountRounds<&TextPlaces>, &CountRounds<&HeaderPlaces>, &ClassifyRound<&TextPlaces>,
            &ClassifyRound<&HeaderPlaces>};
  }
};
