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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Reads like pread(2).
using ReadAtFunction = ssize_t (*)(int fd, void* buffer, std::size_t count, off_t offset);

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
    const __m128i any = _mm_or_si128(_mm_or_si128(places(at), places(at + 16)), _mm_or_si128(places(at + 32), places(at + 48)));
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
      const __m128i dollar = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('$')),
                                           _mm_cmpeq_epi8(Load16(from + 4), _mm_set1_epi8('D')));
      const __m128i e = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('E')),
                                      _mm_cmpeq_epi8(Load16(from + 3), _mm_set1_epi8('I')));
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
  Stopped,     // the hook asked to stop before a line; nothing more was read
};

class DxfLineReader {
 public:
  // Small enough to stay in the processor's cache between read and scan
  // (blocks of 128 KiB and more made the copy out of the page cache about
  // twice as slow here; 16 KiB was slower too, 32 KiB no faster).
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
#if defined(__SSE2__)
  // Counts the line ends in up to rounds runs of 64 bytes from from, up to
  // the first run with a place of Words; gives where it stopped.
  template <class Words>
  [[gnu::always_inline]] inline std::size_t CountPlainRounds(std::size_t from, std::size_t rounds,
                                                             std::int64_t& lineEnds) const;
  // The last line end before at, of one known to lie in [pos_, at).
  std::size_t LastLineEndBefore(std::size_t at) const;
#endif
  // Reads the next block once the current one is used up; false at the end.
  bool Refill();
  // The line at pos_ when it crosses the block edge, holds NULs, or the
  // line end mode is still to be decided.
  std::string_view ReadLineSlowly();
  void FindNextNul();
  void EndLineAt(std::size_t lineEnd);
  void Fail(int errorNumber);
  bool LineFeedMode() const { return lineEnd_ == '\n'; }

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
  char lineEnd_ = '\r';          // the byte that ends lines: the mode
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
  const auto endsAt = [&](std::size_t at) {
    return static_cast<std::uint64_t>(BytesEqualTo(Load16(base + at), lineEnd));
  };
  // Sixty-four bytes a round. While a run of rounds may go by quietly in
  // whole (64 lines at most a round), its lines are only counted, in the
  // vector unit; other rounds build their masks, count them a round at a
  // time and let the lines that need it go through GoOn one by one.
  for (std::size_t round = pos_; round < limit; round += 64) {
    const auto wholeRounds = static_cast<std::int64_t>((limit - round) / 64);
    if (const auto rounds = static_cast<std::size_t>(std::min(wholeRounds, quiet / 64)); rounds != 0) {
      std::int64_t counted = 0;
      const std::size_t stop = CountPlainRounds<Words>(round, rounds, counted);
      if (counted != 0) {
        quiet -= counted;
        passedQuietly += counted;
        lastLineEnd = LastLineEndBefore(stop);
      }
      round = stop;
      if (round == limit) break;
    }
    std::uint64_t ends = endsAt(round) | endsAt(round + 16) << 16U | endsAt(round + 32) << 32U | endsAt(round + 48) << 48U;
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
  if (lastLineEnd != none) EndLineAt(lastLineEnd);
  return goingOn;
#else
  (void)gate;
  return true;
#endif
}

#if defined(__SSE2__)
template <class Words>
std::size_t DxfLineReader::CountPlainRounds(std::size_t from, std::size_t rounds, std::int64_t& lineEnds) const {
  const char* const base = block_.get();
  const __m128i lineEnd = _mm_set1_epi8(lineEnd_);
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
#endif
