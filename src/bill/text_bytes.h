// Byte passes over the text of an item, sixteen bytes at a time where the
// processor has SSE2 (every x86-64), else one at a time. Item texts are
// short, so what counts here is the cost per byte, not the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Copies length bytes from in to out with every comma and double quote made
// a blank; in and out may be the same.
void CopyBlankingCommasAndQuotes(const char* in, char* out, std::size_t length);

// No byte of text lies beyond ASCII.
bool IsAscii(std::string_view text);

// The index of the first blank of text that stands at its start or after
// another blank; the text's length when there is none.
std::size_t FirstExtraBlank(std::string_view text);

// Hands the blanks of text to look 16 bytes at a time, in order: look(i,
// blanks, blankBefore) with bit k of blanks set when text[i + k] is a blank
// (none past the text's end) and blankBefore for the byte before i
// (startsBlank for the first call). Stops when look gives true.
template <class Look>
void LookAtBlanks(std::string_view text, bool startsBlank, Look look) {
  const char* const at = text.data();
  const std::size_t length = text.size();
  bool blankBefore = startsBlank;
  for (std::size_t i = 0; i < length; i += 16) {
    std::uint32_t blanks = 0;
#if defined(__SSE2__)
    if (i + 16 <= length) {
      blanks = static_cast<std::uint32_t>(_mm_movemask_epi8(
          _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)), _mm_set1_epi8(' '))));
    } else
#endif
    {
      for (std::size_t k = 0; k < 16 && i + k < length; ++k) blanks |= (at[i + k] == ' ' ? 1U : 0U) << k;
    }
    if (look(i, blanks, blankBefore)) return;
    blankBefore = (blanks & 0x8000U) != 0;
  }
}

// Calls found(i), in order, for every i from 1 on where text[i - 1] is a
// blank and text[i] is not: where the words after the first start.
template <class Found>
void ForEachWordStart(std::string_view text, Found found) {
  const std::size_t length = text.size();
  LookAtBlanks(text, false, [&](std::size_t i, std::uint32_t blanks, bool blankBefore) {
    const std::uint32_t inText = i + 16 <= length ? 0xffffU : (1U << (length - i)) - 1U;
    const std::uint32_t starts = (blanks << 1U | (blankBefore ? 1U : 0U)) & ~blanks & inText;
    for (std::uint32_t left = starts; left != 0; left &= left - 1U)
      found(i + static_cast<std::size_t>(__builtin_ctz(left)));
    return false;
  });
}
