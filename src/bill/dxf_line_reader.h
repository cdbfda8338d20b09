// The drawing's text lines, read a block at a time. Lines are handed out as
// views into the block, so reading costs no allocation and no copy per line;
// only a line that crosses a block edge or holds NUL bytes is put together
// in a line buffer of its own.
//
// Line rules: the mode of the file's first line end (core/text_lines.h)
// decides the line end. CR mode: a line ends at CR, an LF right after it
// belongs to the line end, a lone LF is data. LF mode: a line ends at LF, a
// CR right before it belongs to the line end, a CR elsewhere is data. NULs
// are dropped; a Ctrl-Z ends the file.
//
// Bound: a line keeps at most MaxKeptLineBytes bytes (after NULs are
// dropped). Past that the line's bytes are read and dropped up to its line
// end, and it still counts as one line.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/text_lines.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reads like pread(2).
using ReadAtFunction = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

// A text marker line: " " + line + " ", upper-cased (ASCII letters only),
// contains " TEXT ". Checked on the bytes, without building a string.
bool IsTextMarkerLine(std::string_view line);

// The lines that ReadToLine looks for, and a quick filter for them: the
// places in 16 bytes where such a line may hold its word (a mask, one bit
// per byte; a set bit may be a false alarm, a clear one never misses).
// The filter may read 8 bytes past the 16.
#if defined(__SSE2__)
// A text marker line: every " TEXT " has a T (either case) three bytes
// before another.
struct TextMarkerWords {
  static bool Matches(std::string_view line) { return IsTextMarkerLine(line); }
  static unsigned Places(const char* at) {
    const __m128i fold = _mm_set1_epi8(0x20);
    const __m128i letterT = _mm_set1_epi8('t');
    const __m128i here = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), fold);
    const __m128i later = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 3)), fold);
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, letterT), _mm_cmpeq_epi8(later, letterT))));
  }
};

// A header line of interest: "$ACADVER" ($ with D four on) or "ENTITIES"
// (E with I three on).
struct HeaderWords {
  static bool Matches(std::string_view line) {
    return line.find("$ACADVER") != std::string_view::npos || line.find("ENTITIES") != std::string_view::npos;
  }
  static unsigned Places(const char* at) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i three = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 3));
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 4));
    const __m128i dollar = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('$')), _mm_cmpeq_epi8(four, _mm_set1_epi8('D')));
    const __m128i e = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('E')), _mm_cmpeq_epi8(three, _mm_set1_epi8('I')));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(dollar, e)));
  }
};
#else
struct TextMarkerWords {
  static bool Matches(std::string_view line) { return IsTextMarkerLine(line); }
};
struct HeaderWords {
  static bool Matches(std::string_view line) {
    return line.find("$ACADVER") != std::string_view::npos || line.find("ENTITIES") != std::string_view::npos;
  }
};
#endif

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
  Stopped,     // the hook asked to stop before a line; nothing more was read
};

class DxfLineReader {
 public:
  // Small enough to stay in the processor's cache between read and scan.
  static constexpr std::size_t BlockBytes = std::size_t{64} << 10U;
  static constexpr std::size_t MaxKeptLineBytes = std::size_t{1} << 20U;

  explicit DxfLineReader(ReadAtFunction readAt);
  ~DxfLineReader();
  DxfLineReader(const DxfLineReader&) = delete;
  DxfLineReader& operator=(const DxfLineReader&) = delete;

  // Opens a regular file for reading and measures it. Returns 0 or the
  // errno (EISDIR for a directory, ENODEV for anything else not regular).
  int Open(const std::string& fileName);
  void Close();
  bool IsOpen() const { return fd_ >= 0; }
  std::int64_t FileSize() const { return fileSize_; }

  // No further byte can be read. May read the next block; a read failure
  // counts as the end, and Failed tells it apart.
  bool AtEnd();
  // Reads one line (empty at the end). The view is valid until the next
  // call other than LastLine, LastLineStart, Position and Failed.
  std::string_view ReadLine();
  std::string_view LastLine() const { return lastLine_; }
  std::int64_t LastLineStart() const { return lastLineStart_; }

  // The byte offset of the next byte to read.
  std::int64_t Position() const { return blockStart_ + static_cast<std::int64_t>(pos_); }
  // Reads on from offset (the start of a line read before).
  void Seek(std::int64_t offset);

  bool Failed() const { return errorNumber_ != 0; }
  int ErrorNumber() const { return errorNumber_; }

  // Reads lines until a line of Words has been read. The gate is told of
  // every line before it is read:
  //   bool GoOn(): before a line; false stops the run before that line;
  //   std::int64_t QuietLines(): how many of the next lines may go by at
  //     once, as GoOn would have let them (0 when every line needs GoOn);
  //   void PassQuietLines(std::int64_t n): n such lines went by.
  template <class Words, class LineGate>
  [[gnu::always_inline]] inline LineScan ReadToLine(LineGate& gate);

 private:
  // Consumes an LF left over from a CR at the end of the last block.
  void SettlePendingLineFeed();
  // Passes the whole lines at pos_ that lie in the block, hold no NUL and
  // cannot be lines of Words, through the gate; false on a stop. Inlined into
  // the caller's loop, so that a count kept by the gate can stay in a
  // register.
  template <class Words, class LineGate>
  [[gnu::always_inline]] inline bool SkipPlainLines(LineGate& gate);
  // Reads the next block once the current one is used up; false at the end.
  bool Refill();
  // The line at pos_ when it crosses the block edge, holds NULs, or the
  // line end mode is still to be decided.
  std::string_view ReadLineSlowly();
  void FindNextNul();
  void EndLineAt(std::size_t lineEnd);
  void Fail(int errorNumber);

  ReadAtFunction readAt_;
  int fd_ = -1;
  std::int64_t fileSize_ = 0;
  std::unique_ptr<char[]> block_;
  std::int64_t blockStart_ = 0;  // file offset of block_[0]
  std::size_t pos_ = 0;          // next byte to read in block_
  std::size_t end_ = 0;          // end of the bytes in block_
  std::size_t nextNul_ = 0;      // first NUL at or after pos_ in block_, or end_
  bool noMoreBlocks_ = false;    // physical end or a Ctrl-Z seen
  bool pendingLineFeed_ = false;
  bool modeDecided_ = false;
  LineEndMode mode_ = LineEndMode::CarriageReturn;
  char lineEnd_ = '\r';
  int errorNumber_ = 0;
  std::string longLine_;         // a line put together from pieces
  std::string_view lastLine_;
  std::int64_t lastLineStart_ = 0;
};

template <class Words, class LineGate>
LineScan DxfLineReader::ReadToLine(LineGate& gate) {
  for (;;) {
    if (!SkipPlainLines<Words>(gate)) return LineScan::Stopped;
    // The line at pos_ may be one of Words, cross the block edge or hold a NUL.
    if (AtEnd()) return LineScan::EndReached;
    if (!gate.GoOn()) return LineScan::Stopped;
    if (Words::Matches(ReadLine())) return LineScan::Matched;
  }
}

template <class Words, class LineGate>
bool DxfLineReader::SkipPlainLines(LineGate& gate) {
#if defined(__SSE2__)
  // Sixteen bytes at a time: the line ends, and the places where a word may
  // stand. Lines before the first such place cannot hold the words and are
  // only counted.
  SettlePendingLineFeed();
  if (!modeDecided_ || pos_ == end_) return true;
  if (nextNul_ < pos_) FindNextNul();
  const std::size_t limit = nextNul_ < end_ ? nextNul_ : end_;
  const char* const base = block_.get();
  const __m128i lineEnd = _mm_set1_epi8(lineEnd_);
  constexpr std::size_t none = ~std::size_t{0};
  std::size_t lastLineEnd = none;
  bool goingOn = true;
  std::int64_t quiet = gate.QuietLines();
  std::int64_t passedQuietly = 0;
  const auto maskOf = [&](std::size_t at, bool places) {
    if (places) return static_cast<std::uint64_t>(Words::Places(base + at));
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + at));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineEnd))));
  };
  // Sixty-four bytes a round. Lines that may go by quietly are counted a
  // round at a time; the others go through GoOn one by one.
  for (std::size_t round = pos_; round < limit; round += 64) {
    std::uint64_t ends = maskOf(round, false) | maskOf(round + 16, false) << 16U |
                         maskOf(round + 32, false) << 32U | maskOf(round + 48, false) << 48U;
    const std::uint64_t marks = maskOf(round, true) | maskOf(round + 16, true) << 16U |
                                maskOf(round + 32, true) << 32U | maskOf(round + 48, true) << 48U;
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
  if (lastLineEnd != none) EndLineAt(lastLineEnd);
  return goingOn;
#else
  (void)gate;
  return true;
#endif
}
