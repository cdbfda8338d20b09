// The drawing's lines, read through the one text-line reader
// (core/text_line_reader.h), with vector filters on top for speed: the lines
// between those that the scanner looks for are only counted, sixty-four
// bytes at a time, in the plain bytes the reader hands out. Which byte ends a
// line, and everything else about lines, stays the reader's.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/text_line_reader.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// A text marker line: " " + line + " ", upper-cased (ASCII letters only),
// contains " TEXT ". Checked on the bytes, without building a string.
bool IsTextMarkerLine(std::string_view line);

// The lines that ReadToLine looks for, and a quick filter for them: the
// places in 64 bytes where such a line may hold its word (a mask, one bit
// per byte; a set bit may be a false alarm, a clear one never misses).
// The filter may read 8 bytes past the 64.
#if defined(__SSE2__)
// One bit per byte of 16 that equals what.
inline unsigned BytesEqualTo(__m128i bytes, __m128i what) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, what)));
}
inline __m128i Load16(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
#endif

// A text marker line: every " TEXT " has a T (either case) three bytes
// before another. The T bytes are found once, and the three bytes past the
// 64 with one more load.
struct TextMarkerWords {
  static bool Matches(std::string_view line) { return IsTextMarkerLine(line); }
  // For a line cut at the line bound (Matches found nothing in the part
  // kept): whether the marker rule holds over the whole line. Reads the
  // rest, which is searched but not kept.
  static bool MatchesInRest(TextLineReader& reader);
#if defined(__SSE2__)
  static std::uint64_t Places(const char* at) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i letterT = _mm_set1_epi8('t');
    const auto letters = [&](const char* from) {
      return static_cast<std::uint64_t>(BytesEqualTo(_mm_or_si128(Load16(from), fold), letterT));
    };
    const std::uint64_t t = letters(at) | letters(at + 16) << 16U | letters(at + 32) << 32U | letters(at + 48) << 48U;
    const std::uint64_t past = letters(at + 51) >> 13U;  // bytes 64 to 66
    return t & (t >> 3U | past << 61U);
  }
  // Places(at) != 0, without building the mask.
  static bool AnyPlace(const char* at) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i letterT = _mm_set1_epi8('t');
    const auto letters = [&](const char* from) { return _mm_cmpeq_epi8(_mm_or_si128(Load16(from), fold), letterT); };
    const auto places = [&](const char* from) { return _mm_and_si128(letters(from), letters(from + 3)); };
    const __m128i any =
        _mm_or_si128(_mm_or_si128(places(at), places(at + 16)), _mm_or_si128(places(at + 32), places(at + 48)));
    return _mm_movemask_epi8(any) != 0;
  }
#endif
};

// A header line of interest: "$ACADVER" ($ with D four on) or "ENTITIES"
// (E with I three on).
struct HeaderWords {
  static bool Matches(std::string_view line) {
    return line.find("$ACADVER") != std::string_view::npos || line.find("ENTITIES") != std::string_view::npos;
  }
#if defined(__SSE2__)
  static std::uint64_t Places(const char* at) {
    const auto places = [](const char* from) {
      const __m128i here = Load16(from);
      const __m128i dollar =
          _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('$')), _mm_cmpeq_epi8(Load16(from + 4), _mm_set1_epi8('D')));
      const __m128i e =
          _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('E')), _mm_cmpeq_epi8(Load16(from + 3), _mm_set1_epi8('I')));
      return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(dollar, e))));
    };
    return places(at) | places(at + 16) << 16U | places(at + 32) << 32U | places(at + 48) << 48U;
  }
  static bool AnyPlace(const char* at) { return Places(at) != 0; }
#endif
};

// The set bits of a line end mask. The bit trick, because the popcount
// instruction is not in the baseline x86-64 and the compiler's builtin then
// becomes a library call.
constexpr unsigned CountLineEnds(std::uint64_t mask) {
  mask -= (mask >> 1U) & 0x5555555555555555U;
  mask = (mask & 0x3333333333333333U) + ((mask >> 2U) & 0x3333333333333333U);
  mask = (mask + (mask >> 4U)) & 0x0f0f0f0f0f0f0f0fU;
  return static_cast<unsigned>((mask * 0x0101010101010101U) >> 56U);
}

// How a run of lines through ReadToLine ended.
enum class LineScan : std::uint8_t {
  Matched,     // a line of the words was read: LastLine, LastLineStart
  EndReached,  // the end of the file came first (or a read failed: Failed)
  Stopped,     // the gate asked to stop before a line; nothing more was read
};

// Reads lines until a line of Words has been read. The gate is told of
// every line before it is read:
//   bool GoOn(): before a line; false stops the run before that line;
//   std::int64_t QuietLines(): how many of the next lines may go by at
//     once, as GoOn would have let them (0 when every line needs GoOn);
//   void PassQuietLines(std::int64_t n): n such lines went by.
template <class Words, class LineGate>
[[gnu::always_inline]] inline LineScan ReadToLine(TextLineReader& reader, LineGate& gate);

namespace dxf_line_scan {

#if defined(__SSE2__)
// Counts the line ends in up to rounds runs of 64 bytes from from, up to
// the first run with a place of Words; gives where it stopped.
template <class Words>
[[gnu::always_inline]] inline std::size_t CountPlainRounds(const TextLineReader::PlainBytes& plain, std::size_t from,
                                                           std::size_t rounds, std::int64_t& lineEnds) {
  const char* const base = plain.block;
  const __m128i lineEnd = _mm_set1_epi8(plain.lineEnd);
  const __m128i zero = _mm_setzero_si128();
  // Per round, each byte lane sums its four compares (0 to 4), and the
  // lanes are added up in two 64-bit halves.
  __m128i sums = zero;
  std::size_t at = from;
  for (const std::size_t stop = from + rounds * 64; at < stop; at += 64) {
    if (Words::AnyPlace(base + at)) break;
    __m128i lanes = _mm_sub_epi8(zero, _mm_cmpeq_epi8(Load16(base + at), lineEnd));
    lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load16(base + at + 16), lineEnd));
    lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load16(base + at + 32), lineEnd));
    lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(Load16(base + at + 48), lineEnd));
    sums = _mm_add_epi64(sums, _mm_sad_epu8(lanes, zero));
  }
  alignas(16) std::uint64_t halves[2];
  _mm_store_si128(reinterpret_cast<__m128i*>(halves), sums);
  lineEnds = static_cast<std::int64_t>(halves[0] + halves[1]);
  return at;
}

// The last line end before at, of one known to lie in whole pieces of 16
// bytes before it.
inline std::size_t LastLineEndBefore(const TextLineReader::PlainBytes& plain, std::size_t at) {
  const __m128i lineEnd = _mm_set1_epi8(plain.lineEnd);
  for (std::size_t chunk = at - 16;; chunk -= 16) {
    if (const unsigned ends = BytesEqualTo(Load16(plain.block + chunk), lineEnd); ends != 0) {
      return chunk + static_cast<std::size_t>(std::bit_width(ends)) - 1U;
    }
  }
}
#endif

// Passes the whole plain lines ahead that cannot be lines of Words through
// the gate; false on a stop. Inlined into the caller's loop, so that a count
// kept by the gate can stay in a register.
template <class Words, class LineGate>
[[gnu::always_inline]] inline bool SkipPlainLines(TextLineReader& reader, LineGate& gate) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: the line ends, and the places where a word may
  // stand. Lines before the first such place cannot hold the words and are
  // only counted.
  const TextLineReader::PlainBytes plain = reader.PlainBytesAhead();
  const std::size_t limit = plain.limit;
  const char* const base = plain.block;
  const __m128i lineEnd = _mm_set1_epi8(plain.lineEnd);
  constexpr std::size_t none = ~std::size_t{0};
  std::size_t lastLineEnd = none;
  bool goingOn = true;
  std::int64_t quiet = gate.QuietLines();
  std::int64_t passedQuietly = 0;
  const auto endsAt = [&](std::size_t at) {
    return static_cast<std::uint64_t>(BytesEqualTo(Load16(base + at), lineEnd));
  };
  // Sixty-four bytes a round. While a run of rounds may go by quietly in
  // whole (64 lines at most a round), its lines are only counted, in the
  // vector unit; other rounds build their masks, count them a round at a
  // time and let the lines that need it go through GoOn one by one.
  for (std::size_t round = plain.from; round < limit; round += 64) {
    const auto wholeRounds = static_cast<std::int64_t>((limit - round) / 64);
    if (const auto rounds = static_cast<std::size_t>(std::min(wholeRounds, quiet / 64)); rounds != 0) {
      std::int64_t counted = 0;
      const std::size_t stop = CountPlainRounds<Words>(plain, round, rounds, counted);
      if (counted != 0) {
        quiet -= counted;
        passedQuietly += counted;
        lastLineEnd = LastLineEndBefore(plain, stop);
      }
      round = stop;
      if (round == limit) break;
    }
    std::uint64_t ends =
        endsAt(round) | endsAt(round + 16) << 16U | endsAt(round + 32) << 32U | endsAt(round + 48) << 48U;
    const std::uint64_t marks = Words::Places(base + round);
    if (limit - round < 64) ends &= (std::uint64_t{1} << (limit - round)) - 1U;
    if (marks != 0) ends &= (marks & (~marks + 1U)) - 1U;
    const std::uint64_t roundEnds = ends;
    const auto count = static_cast<std::int64_t>(CountLineEnds(ends));
    if (count <= quiet) {
      quiet -= count;
      passedQuietly += count;
      ends = 0;
    } else {
      if (passedQuietly != 0) gate.PassQuietLines(passedQuietly);
      passedQuietly = 0;
      while (ends != 0) {
        if (!gate.GoOn()) {
          goingOn = false;
          break;
        }
        ends &= ends - 1U;
      }
      quiet = gate.QuietLines();
    }
    if (const std::uint64_t passed = roundEnds ^ ends; passed != 0) {
      lastLineEnd = round + 63U - static_cast<std::size_t>(__builtin_clzll(passed));
    }
    if (!goingOn || marks != 0) break;
  }
  if (passedQuietly != 0) gate.PassQuietLines(passedQuietly);
  if (lastLineEnd != none) reader.PassLinesThrough(lastLineEnd);
  return goingOn;
#else
  (void)reader;
  (void)gate;
  return true;
#endif
}

}  // namespace dxf_line_scan

template <class Words, class LineGate>
LineScan ReadToLine(TextLineReader& reader, LineGate& gate) {
  for (;;) {
    if (!dxf_line_scan::SkipPlainLines<Words>(reader, gate)) return LineScan::Stopped;
    // The next line may be one of Words, cross the block edge or hold a NUL.
    if (reader.AtEnd()) return LineScan::EndReached;
    if (!gate.GoOn()) return LineScan::Stopped;
    if (Words::Matches(reader.ReadLine())) return LineScan::Matched;
    if constexpr (requires { Words::MatchesInRest(reader); }) {
      if (reader.LastLineCut() && Words::MatchesInRest(reader)) return LineScan::Matched;
    }
  }
}
