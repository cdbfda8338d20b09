// The vector work of the drawing's bulk line scan, in one version for each
// instruction set: the line ends of 64 bytes and the places where a line
// the scanner looks for may hold its word, and the count of the line ends
// in runs of 64 bytes that hold no such place. The version for this
// processor is chosen once, at start-up, from what it supports; every
// version gives the same masks and counts as the portable one.
//
// Names are C identifiers (tests name their cases by them).
//
// The words: a text marker line has a T (either case) three bytes before
// another ("TEXT"); a header line of interest has a $ with a D four bytes
// on ("$ACADVER") or an E with an I three bytes on ("ENTITIES"). A set
// place bit may be a false alarm; a clear one never misses. Every NUL and
// Ctrl-Z byte is a place too: the line that holds one is for the reader.
//
// Every function may read up to PlainScanOverread bytes past the 64 bytes
// of a round.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr std::size_t PlainScanRound = 64;
inline constexpr std::size_t PlainScanOverread = 8;

// One bit per byte of a round, byte 0 in bit 0.
struct RoundMasks {
  std::uint64_t lineEnds;
  std::uint64_t places;
};

struct PlainScanPath {
  const char* name;
  // Counts the lineEnd bytes in up to rounds rounds from at, up to the
  // first round with a place or whose bytes would take the count above
  // budget (0 or more); gives the number of rounds counted.
  using CountRounds = std::size_t (*)(const char* at, std::size_t rounds, char lineEnd, std::int64_t budget,
                                      std::int64_t& lineEnds);
  CountRounds countTextRounds;
  CountRounds countHeaderRounds;
  RoundMasks (*classifyTextRound)(const char* at, char lineEnd);
  RoundMasks (*classifyHeaderRound)(const char* at, char lineEnd);
  // Places are the NULs and Ctrl-Zs only: for lines passed whatever they hold.
  RoundMasks (*classifyPlainRound)(const char* at, char lineEnd);
};

// The version for this processor, chosen at start-up.
const PlainScanPath& ChosenPlainScan();
// Plain C++, for any processor: what the others are measured against.
const PlainScanPath& PortablePlainScan();
// Every version this processor can run, the portable one first.
std::vector<const PlainScanPath*> PlainScansOfThisProcessor();
