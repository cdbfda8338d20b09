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

// Calls found(i), in order, for every i from 1 on where text[i - 1] is a
// blank and text[i] is not: where the words after the first start.
template <class Found>
void ForEachWordStart(std::string_view text, Found found) {
  const char* const at = text.data();
  const std::size_t length = text.size();
  std::size_t i = 0;
  bool blankBefore = false;  // the byte before i is a blank
#if defined(__SSE2__)
  const __m128i blank = _mm_set1_epi8(' ');
  for (; i + 16 <= length; i += 16) {
    const auto blanks = static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)), blank)));
    const std::uint32_t after = (blanks << 1U | (blankBefore ? 1U : 0U)) & ~blanks & 0xffffU;
    for (std::uint32_t starts = after; starts != 0; starts &= starts - 1U) {
      found(i + static_cast<std::size_t>(__builtin_ctz(starts)));
    }
    blankBefore = (blanks & 0x8000U) != 0;
  }
#endif
  for (; i < length; ++i) {
    const bool isBlank = at[i] == ' ';
    if (blankBefore && !isBlank) found(i);
    blankBefore = isBlank;
  }
}
