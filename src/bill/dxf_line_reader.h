// The drawing's lines, read through the one text-line reader
// (core/text_line_reader.h), with the bulk line scan on top for speed
// (bill/plain_scan.h): the lines between those that the scanner looks for
// are only counted, sixty-four bytes at a time, in the bytes the reader
// hands out. Which byte ends a line, and everything else about lines, stays
// the reader's.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "bill/plain_scan.h"
#include "core/text_line_reader.h"

// A text marker line: " " + line + " ", upper-cased (ASCII letters only),
// contains " TEXT ". Checked on the bytes, without building a string.
bool IsTextMarkerLine(std::string_view line);

// The lines that ReadLinesUntil looks for, and the bulk scan's filter for them
// (plain_scan.h), in the version of the processor.

// A text marker line.
struct TextMarkerWords {
  static bool Matches(std::string_view line) { return IsTextMarkerLine(line); }
  // For a line cut at the line bound (Matches found nothing in the part
  // kept): whether the marker rule holds over the whole line. Reads the
  // rest, which is searched but not kept.
  static bool MatchesInRest(TextLineReader& reader);
  static constexpr auto CountRounds = &PlainScanPath::countTextRounds;
  static constexpr auto ClassifyRound = &PlainScanPath::classifyTextRound;
};

// A header line of interest: "$ACADVER" or "ENTITIES".
struct HeaderWords {
  static bool Matches(std::string_view line) {
    return line.find("$ACADVER") != std::string_view::npos || line.find("ENTITIES") != std::string_view::npos;
  }
  static constexpr auto CountRounds = &PlainScanPath::countHeaderRounds;
  static constexpr auto ClassifyRound = &PlainScanPath::classifyHeaderRound;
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

// How a run of lines through ReadLinesUntil ended.
enum class LineScan : std::uint8_t {
  Matched,     // a line of the words was read: LastLine, LastLineStart
  EndReached,  // the end of the file came first (or a read failed: Failed)
  Stopped,     // the gate asked to stop before a line; nothing more was read
};

// What a run of lines tells its caller of every line before it is read,
// through three calls that the caller gives:
//   bool goOn(): before a line; false stops the run before that line;
//   std::int64_t quietLines(): how many of the next lines may go by at
//     once, as goOn would have let them (0 when every line needs goOn);
//   void passQuietLines(std::int64_t n): n such lines went by.
template <class GoOn, class QuietLines, class PassQuietLines>
struct LineGate {
  GoOn goOn;
  QuietLines quietLines;
  PassQuietLines passQuietLines;
};
template <class GoOn, class QuietLines, class PassQuietLines>
LineGate(GoOn, QuietLines, PassQuietLines) -> LineGate<GoOn, QuietLines, PassQuietLines>;

// Reads lines until a line of Words has been read, telling the gate of
// every line before it is read.
template <class Words, class Gate>
[[gnu::always_inline]] inline LineScan ReadLinesUntil(TextLineReader& reader, Gate& gate, const PlainScanPath& scan);

// The line ends of a round that the bulk scan may pass: those before limit
// (the end of the plain bytes) and before the round's first place.
inline std::uint64_t PassableLineEnds(const RoundMasks& masks, std::size_t round, std::size_t limit) {
  std::uint64_t ends = masks.lineEnds;
  if (limit - round < PlainScanRound) ends &= (std::uint64_t{1} << (limit - round)) - 1U;
  if (masks.places != 0) ends &= (masks.places & (~masks.places + 1U)) - 1U;
  return ends;
}

// Passes up to count of the next lines, whatever they hold, without reading
// them one by one: those that end in the reader's current block before its
// first NUL or Ctrl-Z. Gives how many went by (0 when the next line is for
// the reader: it crosses the block edge, holds a NUL or Ctrl-Z, or the mode
// is still to be decided).
inline std::int64_t PassPlainLines(TextLineReader& reader, const PlainScanPath& scan, std::int64_t count) {
  static_assert(TextLineReader::BlockSlack >= PlainScanRound + PlainScanOverread);
  const TextLineReader::PlainBytes plain = reader.PlainBytesAhead();
  std::int64_t passed = 0;
  std::size_t lastLineEnd = 0;
  for (std::size_t round = plain.from; round < plain.limit && passed < count; round += PlainScanRound) {
    const RoundMasks masks = scan.classifyPlainRound(plain.block + round, plain.lineEnd);
    std::uint64_t ends = PassableLineEnds(masks, round, plain.limit);
    // All the round's line ends at once when they are wanted, else one by
    // one up to the last one wanted.
    const auto inRound = static_cast<std::int64_t>(CountLineEnds(ends));
    if (inRound != 0 && inRound <= count - passed) {
      passed += inRound;
      lastLineEnd = round + 63U - static_cast<std::size_t>(__builtin_clzll(ends));
    } else {
      for (; ends != 0 && passed < count; ends &= ends - 1U, ++passed) {
        lastLineEnd = round + static_cast<std::size_t>(__builtin_ctzll(ends));
      }
    }
    if (masks.places != 0) break;
  }
  if (passed != 0) reader.PassLinesThrough(lastLineEnd);
  return passed;
}

// Passes in bulk up to count of the lines after a marker, as PassPlainLines
// does, but none that may be a text marker, and not the last line it could
// pass either unless the line after it is known to be no marker: the line
// before a marker among the lines (which the pass never reaches) is always
// read, not passed, so its group code is known.
inline std::int64_t PassLinesBeforeMarkers(TextLineReader& reader, const PlainScanPath& scan, std::int64_t count) {
  const TextLineReader::PlainBytes plain = reader.PlainBytesAhead();
  std::int64_t passed = 0;
  std::size_t lastLineEnd = 0;
  std::size_t lineEndBefore = 0;  // of the line before the one at lastLineEnd, when passed is 2 or more
  bool nextIsNoMarker = false;    // the line after the last passed ends before the round's first place
  for (std::size_t round = plain.from; round < plain.limit && passed < count; round += PlainScanRound) {
    const RoundMasks masks = scan.classifyTextRound(plain.block + round, plain.lineEnd);
    std::uint64_t ends = PassableLineEnds(masks, round, plain.limit);
    const auto inRound = static_cast<std::int64_t>(CountLineEnds(ends));
    if (inRound != 0 && inRound < count - passed) {
      const auto last = static_cast<unsigned>(63 - __builtin_clzll(ends));
      const std::uint64_t rest = ends & ~(std::uint64_t{1} << last);
      lineEndBefore = rest != 0 ? round + 63U - static_cast<std::size_t>(__builtin_clzll(rest)) : lastLineEnd;
      lastLineEnd = round + last;
      passed += inRound;
    } else {
      for (; ends != 0 && passed < count; ends &= ends - 1U, ++passed) {
        lineEndBefore = lastLineEnd;
        lastLineEnd = round + static_cast<std::size_t>(__builtin_ctzll(ends));
      }
      nextIsNoMarker = ends != 0;
      // The line after ends in the next round: there before its first place?
      if (passed == count && ends == 0 && masks.places == 0 && round + PlainScanRound < plain.limit) {
        const std::size_t next = round + PlainScanRound;
        nextIsNoMarker =
            PassableLineEnds(scan.classifyTextRound(plain.block + next, plain.lineEnd), next, plain.limit) != 0;
      }
    }
    if (masks.places != 0) break;
  }
  if (nextIsNoMarker && passed != 0) {
    reader.PassLinesThrough(lastLineEnd);
    return passed;
  }
  if (passed < 2) return 0;
  reader.PassLinesThrough(lineEndBefore);
  return passed - 1;
}

namespace dxf_line_scan {

// Passes the whole plain lines ahead that cannot be lines of Words through
// the gate; false on a stop. Inlined into the caller's loop, so that a count
// kept by the gate can stay in a register.
template <class Words, class Gate>
[[gnu::always_inline]] inline bool SkipPlainLines(TextLineReader& reader, Gate& gate, const PlainScanPath& scan) {
  // Lines before the first place where a word may stand cannot hold the
  // words and are only counted.
  static_assert(TextLineReader::BlockSlack >= PlainScanRound + PlainScanOverread);
  const TextLineReader::PlainBytes plain = reader.PlainBytesAhead();
  const std::size_t limit = plain.limit;
  const char* const base = plain.block;
  constexpr std::size_t None = ~std::size_t{0};
  std::size_t lastLineEnd = None;
  bool goingOn = true;
  std::int64_t quiet = gate.quietLines();
  std::int64_t passedQuietly = 0;
  // Sixty-four bytes a round. Rounds whose lines may all go by quietly are
  // only counted, in the vector unit; the round after them gets its masks,
  // is counted and lets the lines that need it go through goOn one by one.
  for (std::size_t round = plain.from; round < limit; round += PlainScanRound) {
    if (const std::size_t wholeRounds = (limit - round) / PlainScanRound; wholeRounds != 0 && quiet > 0) {
      std::int64_t counted = 0;
      const std::size_t stop =
          round + PlainScanRound * (scan.*Words::CountRounds)(base + round, wholeRounds, plain.lineEnd, quiet, counted);
      if (counted != 0) {
        quiet -= counted;
        passedQuietly += counted;
        const void* last = ::memrchr(base + round, plain.lineEnd, stop - round);
        lastLineEnd = static_cast<std::size_t>(static_cast<const char*>(last) - base);
      }
      round = stop;
      if (round == limit) break;
    }
    const RoundMasks masks = (scan.*Words::ClassifyRound)(base + round, plain.lineEnd);
    std::uint64_t ends = PassableLineEnds(masks, round, limit);
    const std::uint64_t roundEnds = ends;
    const auto count = static_cast<std::int64_t>(CountLineEnds(ends));
    if (count <= quiet) {
      quiet -= count;
      passedQuietly += count;
      ends = 0;
    } else {
      if (passedQuietly != 0) gate.passQuietLines(passedQuietly);
      passedQuietly = 0;
      while (ends != 0) {
        if (!gate.goOn()) {
          goingOn = false;
          break;
        }
        ends &= ends - 1U;
      }
      quiet = gate.quietLines();
    }
    if (const std::uint64_t passed = roundEnds ^ ends; passed != 0) {
      lastLineEnd = round + 63U - static_cast<std::size_t>(__builtin_clzll(passed));
    }
    if (!goingOn || masks.places != 0) break;
  }
  if (passedQuietly != 0) gate.passQuietLines(passedQuietly);
  if (lastLineEnd != None) reader.PassLinesThrough(lastLineEnd);
  return goingOn;
}

}  // namespace dxf_line_scan

template <class Words, class Gate>
LineScan ReadLinesUntil(TextLineReader& reader, Gate& gate, const PlainScanPath& scan) {
  for (;;) {
    if (!dxf_line_scan::SkipPlainLines<Words>(reader, gate, scan)) return LineScan::Stopped;
    // The next line may be one of Words, cross the block edge or hold a NUL.
    if (reader.AtEnd()) return LineScan::EndReached;
    if (!gate.goOn()) return LineScan::Stopped;
    if (Words::Matches(reader.ReadLine())) return LineScan::Matched;
    if constexpr (requires { Words::MatchesInRest(reader); }) {
      if (reader.LastLineCut() && Words::MatchesInRest(reader)) return LineScan::Matched;
    }
  }
}
