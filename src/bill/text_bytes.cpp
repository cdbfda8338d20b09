/*
 * Copies, tests and searches text bytes in blocks of 16, with a bytewise loop for the rest, or for
 * everything without SSE2.
 */
#include "bill/text_bytes.h"

void CopyBlankingCommasAndQuotes(const char* in, char* out, std::size_t length) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i blank = _mm_set1_epi8(' ');
  for (; i + 16 <= length; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(bytes, comma), _mm_cmpeq_epi8(bytes, quote));
    // hit is 0xFF in each matching byte, so the masks pick the blank there and the original byte
    // elsewhere. The block is fully loaded before it is stored, which lets in and out be the same.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_or_si128(_mm_and_si128(hit, blank), _mm_andnot_si128(hit, bytes)));
  }
#endif
  for (; i < length; ++i) {
    const char c = in[i];
    out[i] = c == ',' || c == '"' ? ' ' : c;
  }
}

bool IsAscii(std::string_view text) {
  const char* const at = text.data();
  std::size_t i = 0;
#if defined(__SSE2__)
  __m128i any = _mm_setzero_si128();
  for (; i + 16 <= text.size(); i += 16) {
    any = _mm_or_si128(any, _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i)));
  }
  if (_mm_movemask_epi8(any) != 0) return false;
#endif
  unsigned bits = 0;
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(at[i]);
  return bits < 0x80U;
}

std::size_t FirstExtraBlank(std::string_view text) {
  std::size_t first = text.size();
  // As if a blank stood before the text.
  LookAtBlanks(text, true, [&](std::size_t i, std::uint32_t blanks, bool blankBefore) {
    // Keeps the blanks whose left neighbour is also one. For "a  b" blanks is 0110, shifted 1100,
    // and the result 0100 gives index 2.
    const std::uint32_t extra = (blanks << 1U | (blankBefore ? 1U : 0U)) & blanks;
    if (extra != 0) first = i + static_cast<std::size_t>(__builtin_ctz(extra));
    return extra != 0;
  });
  return first;
}
