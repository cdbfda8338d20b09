// The bulk line scan written once over the vector operations of one
// instruction set, V, which works on 64 bytes at a time:
//   Lanes              a truth per byte of 64
//   Equal(at, c)       the bytes at at that equal c
//   EqualFolded(at, c) the same with ASCII capitals folded to c, a small letter
//   And, Or, Any       on Lanes; Mask gives one bit per byte
//   Counter            counts the bytes equal to c, 64 at a time (Total may
//                      be asked between them); it may also test and count a
//                      group of text rounds in one go (AddGroupWithoutTextPlace)
//   GroupRounds        how many rounds the count loop tests at once
// Each version's source file instantiates it with its own V, declared in an
// unnamed namespace there, so that code built for one instruction set never
// stands in for another's at link time. For the same reason this header
// uses no library templates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "bill/plain_scan.h"

// The set bits of a mask: the instruction where the version is built with
// it, else the bit trick (the compiler's builtin would be a library call).
template <class V>
constexpr std::int64_t CountBits(std::uint64_t mask) {
#if defined(__POPCNT__)
  return __builtin_popcountll(mask);
#else
  mask -= (mask >> 1U) & 0x5555555555555555U;
  mask = (mask & 0x3333333333333333U) + ((mask >> 2U) & 0x3333333333333333U);
  mask = (mask + (mask >> 4U)) & 0x0f0f0f0f0f0f0f0fU;
  return static_cast<std::int64_t>((mask * 0x0101010101010101U) >> 56U);
#endif
}

// A counter by the bits of the compares' mask.
template <class V>
class MaskCounter {
 public:
  explicit MaskCounter(char c) : what_(c) {}
  void Add(const char* at) { total_ += CountBits<V>(V::Mask(V::Equal(at, what_))); }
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

  // The places of count rounds from at, together.
  template <Lanes (*Places)(const char*), std::size_t Count>
  static Lanes GroupPlaces(const char* at) {
    if constexpr (Count == 1) {
      return Places(at);
    } else {
      return V::Or(GroupPlaces<Places, Count / 2>(at),
                   GroupPlaces<Places, Count - Count / 2>(at + Count / 2 * PlainScanRound));
    }
  }

  template <Lanes (*Places)(const char*)>
  static std::size_t CountRounds(const char* at, std::size_t rounds, char lineEnd, std::int64_t budget,
                                 std::int64_t& lineEnds) {
    // A group of rounds at a time (as many as the registers hold), with one
    // test for a place in the group, while their line ends cannot take the
    // count above the budget; the count is settled only between such runs.
    constexpr std::size_t Group = V::GroupRounds;
    constexpr auto MostPerGroup = static_cast<std::int64_t>(Group * PlainScanRound);
    typename V::Counter counter(lineEnd);
    // A version that can also give a group's count before taking it goes on
    // that way once few groups are sure to keep within the budget: the runs
    // would shrink a little at a time (a group holds far fewer line ends
    // than its bytes), and a run of the dialog's budget would be mostly such
    // runs.
    constexpr bool CountsGroupsAhead = Places == &TextPlaces && requires(const char* here) {
      counter.GroupEndsWithoutTextPlace(here);
    };
    constexpr std::size_t FewestGroupsInRun = CountsGroupsAhead ? 16 : 1;
    std::size_t round = 0;
    std::int64_t counted = 0;
    for (bool placeAhead = false; !placeAhead;) {
      const std::size_t groupsLeft = (rounds - round) / Group;
      const auto groupsInBudget = static_cast<std::size_t>((budget - counted) / MostPerGroup);
      std::size_t groups = groupsLeft < groupsInBudget ? groupsLeft : groupsInBudget;
      if (groups < FewestGroupsInRun) break;
      for (; groups != 0; --groups, round += Group) {
        const char* const here = at + round * PlainScanRound;
        // A version may test and count a group of text rounds in one go.
        if constexpr (Places == &TextPlaces && requires { counter.AddGroupWithoutTextPlace(here); }) {
          if (!counter.AddGroupWithoutTextPlace(here)) {
            placeAhead = true;
            break;
          }
        } else {
          if (V::Any(GroupPlaces<Places, Group>(here))) {
            placeAhead = true;
            break;
          }
          for (std::size_t i = 0; i < Group; ++i) counter.Add(here + i * PlainScanRound);
        }
      }
      counted = counter.Total();
    }
    if constexpr (CountsGroupsAhead) {
      for (; round + Group <= rounds; round += Group) {
        const std::int64_t ends = counter.GroupEndsWithoutTextPlace(at + round * PlainScanRound);
        if (ends < 0 || counted + ends > budget) break;
        counted += ends;
      }
    }
    // Then a group of rounds at a time with their count known before they
    // are taken (done above by a version that can), and round by round up
    // to a place or the budget.
    const auto endsAt = [lineEnd](const char* here) { return CountBits<V>(V::Mask(V::Equal(here, lineEnd))); };
    if constexpr (!CountsGroupsAhead) {
      for (; round + Group <= rounds; round += Group) {
        const char* const here = at + round * PlainScanRound;
        if (V::Any(GroupPlaces<Places, Group>(here))) break;
        std::int64_t ends = 0;
        for (std::size_t i = 0; i < Group; ++i) ends += endsAt(here + i * PlainScanRound);
        if (counted + ends > budget) break;
        counted += ends;
      }
    }
    for (; round < rounds; ++round) {
      const char* const here = at + round * PlainScanRound;
      if (V::Any(Places(here))) break;
      const std::int64_t ends = endsAt(here);
      if (counted + ends > budget) break;
      counted += ends;
    }
    lineEnds = counted;
    return round;
  }

  template <Lanes (*Places)(const char*)>
  static RoundMasks ClassifyRound(const char* at, char lineEnd) {
    return {V::Mask(V::Equal(at, lineEnd)), V::Mask(Places(at))};
  }

  static constexpr PlainScanPath Path(const char* name) {
    return {name,
            &CountRounds<&TextPlaces>,
            &CountRounds<&HeaderPlaces>,
            &ClassifyRound<&TextPlaces>,
            &ClassifyRound<&HeaderPlaces>,
            &ClassifyRound<&Specials>};
  }
};
