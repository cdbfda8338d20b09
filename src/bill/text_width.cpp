/*
 * Decodes UTF-8 and measures text by it. Utf8CharacterAt is the one decoder; ForEachCharacter
 * walks a text with it, and the checks, widths and character tables are built on that walk.
 * IsWideUtf8 decides whether a text's width is counted in characters or simply in bytes.
 */
#include "bill/text_width.h"

#include <utf8proc.h>

#include <utility>

#include "bill/text_bytes.h"

namespace {

std::size_t WidthOf(char32_t ch, TextMeasure measure) {
  // Combining marks begin at U+0300; everything below counts one without asking the library,
  // control characters too.
  if (measure == TextMeasure::Characters || ch < 0x300) return 1;
  // The library follows the current Unicode release: combining marks 0,
  // East Asian wide characters and emoji 2.
  const int columns = utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch));
  // A negative answer cast to size_t would become a huge width, so it counts as one.
  return columns < 0 ? 1 : static_cast<std::size_t>(columns);
}

// Calls each(start, ch) for every character; false (after the valid ones)
// when text is not valid UTF-8.
template <class Each>
bool ForEachCharacter(std::string_view text, Each each) {
  char32_t ch = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8CharacterAt(text, at, ch);
    if (length == 0) return false;
    each(at, ch);
    at += length;
  }
  return true;
}

}  // namespace

std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& ch) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80U) {
    ch = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
  // C0 and C1 could only begin overlong forms, and leads above F4 only values past U+10FFFF, so
  // neither is accepted as a lead.
  if (lead >= 0xC2U && lead <= 0xDFU) {
    length = 2;
    ch = lead & 0x1FU;
    least = 0x80;
  } else if (lead >= 0xE0U && lead <= 0xEFU) {
    length = 3;
    ch = lead & 0x0FU;
    least = 0x800;
  } else if (lead >= 0xF0U && lead <= 0xF4U) {
    length = 4;
    ch = lead & 0x07U;
    least = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads the continuation bytes without a bounds check.
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0U) != 0x80U) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    ch = (ch << 6U) | (byte(at + i) & 0x3FU);
  }
  // A value below least was written in more bytes than it needs. ch has been overwritten by now,
  // so callers may use it only when the length is not 0.
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  return ForEachCharacter(text, [](std::size_t, char32_t) {});
}

bool IsWideUtf8(std::string_view text) {
  if (IsAscii(text)) return false;
  bool beyondAscii = false;
  const bool valid = ForEachCharacter(text, [&](std::size_t, char32_t ch) { beyondAscii = beyondAscii || ch >= 0x80; });
  return valid && beyondAscii;
}

std::string_view WithoutBrokenLastCharacter(std::string_view text) {
  // The last byte that is no continuation byte, among the last three.
  std::size_t lead = text.size();
  // Three bytes back are enough: a four-byte character that was cut short has at most three left.
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    if ((static_cast<unsigned char>(text[text.size() - back]) & 0xC0U) != 0x80U) {
      lead = text.size() - back;
      break;
    }
  }
  if (lead == text.size()) return text;
  const auto byte = static_cast<unsigned char>(text[lead]);
  const std::size_t length = byte >= 0xF0U ? 4 : byte >= 0xE0U ? 3 : byte >= 0xC0U ? 2 : 1;
  // For C3 A9 E2 82, lead is 2 and the length 3, which runs past the 4 bytes, so C3 A9 remains.
  if (lead + length <= text.size()) return text;
  const std::string_view whole = text.substr(0, lead);
  return IsWideUtf8(whole) ? whole : text;
}

std::size_t TextWidth(std::string_view text, TextMeasure measure) {
  if (!IsWideUtf8(text)) return text.size();
  std::size_t width = 0;
  ForEachCharacter(text, [&](std::size_t, char32_t ch) { width += WidthOf(ch, measure); });
  return width;
}

void SplitCharacters(std::string_view text, TextMeasure measure, std::vector<TextCharacter>& out) {
  out.clear();
  std::size_t width = 0;
  ForEachCharacter(text, [&](std::size_t start, char32_t ch) {
    // Stored before the character's own width is added. In columns, U+00E9 and U+4E2D give {0, 0}
    // and {2, 1}, then the end entry {5, 3}.
    out.push_back({start, width});
    width += WidthOf(ch, measure);
  });
  out.push_back({text.size(), width});
}
