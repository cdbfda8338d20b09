#include "bill/text_width.h"

#include <array>
#include <utility>

#include "bill/text_bytes.h"

namespace {

// Decodes the character at text[at]; gives its length in bytes (0 when the
// bytes there are not valid UTF-8: a bad lead or continuation, an overlong
// form, a surrogate, beyond U+10FFFF).
std::size_t DecodeAt(std::string_view text, std::size_t at, char32_t& ch) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80U) {
    ch = lead;
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;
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
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0U) != 0x80U) return 0;
    ch = (ch << 6U) | (byte(at + i) & 0x3FU);
  }
  if (ch < least || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

struct Range {
  char32_t first;
  char32_t last;
};

// East Asian Wide and Fullwidth blocks.
constexpr std::array WideRanges{
    Range{0x1100, 0x115F},   Range{0x231A, 0x231B},   Range{0x2329, 0x232A},   Range{0x23E9, 0x23EC},
    Range{0x23F0, 0x23F0},   Range{0x23F3, 0x23F3},   Range{0x25FD, 0x25FE},   Range{0x2614, 0x2615},
    Range{0x2648, 0x2653},   Range{0x267F, 0x267F},   Range{0x2693, 0x2693},   Range{0x26A1, 0x26A1},
    Range{0x26AA, 0x26AB},   Range{0x26BD, 0x26BE},   Range{0x26C4, 0x26C5},   Range{0x26CE, 0x26CE},
    Range{0x26D4, 0x26D4},   Range{0x26EA, 0x26EA},   Range{0x26F2, 0x26F3},   Range{0x26F5, 0x26F5},
    Range{0x26FA, 0x26FA},   Range{0x26FD, 0x26FD},   Range{0x2705, 0x2705},   Range{0x270A, 0x270B},
    Range{0x2728, 0x2728},   Range{0x274C, 0x274C},   Range{0x274E, 0x274E},   Range{0x2753, 0x2755},
    Range{0x2757, 0x2757},   Range{0x2795, 0x2797},   Range{0x27B0, 0x27B0},   Range{0x27BF, 0x27BF},
    Range{0x2B1B, 0x2B1C},   Range{0x2B50, 0x2B50},   Range{0x2B55, 0x2B55},   Range{0x2E80, 0x303E},
    Range{0x3041, 0x33FF},   Range{0x3400, 0x4DBF},   Range{0x4E00, 0x9FFF},   Range{0xA000, 0xA4CF},
    Range{0xA960, 0xA97F},   Range{0xAC00, 0xD7A3},   Range{0xF900, 0xFAFF},   Range{0xFE10, 0xFE19},
    Range{0xFE30, 0xFE6F},   Range{0xFF00, 0xFF60},   Range{0xFFE0, 0xFFE6},   Range{0x16FE0, 0x16FE4},
    Range{0x17000, 0x18CFF}, Range{0x1B000, 0x1B2FF}, Range{0x1F004, 0x1F004}, Range{0x1F0CF, 0x1F0CF},
    Range{0x1F18E, 0x1F18E}, Range{0x1F191, 0x1F19A}, Range{0x1F200, 0x1F251}, Range{0x1F300, 0x1F64F},
    Range{0x1F680, 0x1F6FF}, Range{0x1F900, 0x1F9FF}, Range{0x1FA70, 0x1FAFF}, Range{0x20000, 0x2FFFD},
    Range{0x30000, 0x3FFFD},
};

// Combining marks and zero-width characters: they take no column of their own.
constexpr std::array ZeroWidthRanges{
    Range{0x0300, 0x036F}, Range{0x0483, 0x0489}, Range{0x0591, 0x05BD}, Range{0x05BF, 0x05BF}, Range{0x05C1, 0x05C2},
    Range{0x05C4, 0x05C5}, Range{0x05C7, 0x05C7}, Range{0x0610, 0x061A}, Range{0x064B, 0x065F}, Range{0x0670, 0x0670},
    Range{0x06D6, 0x06DC}, Range{0x06DF, 0x06E4}, Range{0x06E7, 0x06E8}, Range{0x06EA, 0x06ED}, Range{0x0E31, 0x0E31},
    Range{0x0E34, 0x0E3A}, Range{0x0E47, 0x0E4E}, Range{0x1AB0, 0x1AFF}, Range{0x1DC0, 0x1DFF}, Range{0x200B, 0x200F},
    Range{0x20D0, 0x20FF}, Range{0x302A, 0x302D}, Range{0x3099, 0x309A}, Range{0xFE00, 0xFE0F}, Range{0xFE20, 0xFE2F},
};

template <std::size_t N>
bool InRanges(const std::array<Range, N>& ranges, char32_t ch) {
  for (const Range& range : ranges) {
    if (ch < range.first) return false;  // the ranges are in order
    if (ch <= range.last) return true;
  }
  return false;
}

std::size_t WidthOf(char32_t ch, TextMeasure measure) {
  if (measure == TextMeasure::Characters || ch < 0x300) return 1;
  if (InRanges(ZeroWidthRanges, ch)) return 0;
  return InRanges(WideRanges, ch) ? 2 : 1;
}

// Calls each(start, ch) for every character; false (after the valid ones)
// when text is not valid UTF-8.
template <class Each>
bool ForEachCharacter(std::string_view text, Each each) {
  char32_t ch = 0;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = DecodeAt(text, at, ch);
    if (length == 0) return false;
    each(at, ch);
    at += length;
  }
  return true;
}

}  // namespace

bool IsWideUtf8(std::string_view text) {
  if (IsAscii(text)) return false;
  bool beyondAscii = false;
  const bool valid = ForEachCharacter(text, [&](std::size_t, char32_t ch) { beyondAscii = beyondAscii || ch >= 0x80; });
  return valid && beyondAscii;
}

std::string_view WithoutBrokenLastCharacter(std::string_view text) {
  // The last byte that is no continuation byte, among the last three.
  std::size_t lead = text.size();
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    if ((static_cast<unsigned char>(text[text.size() - back]) & 0xC0U) != 0x80U) {
      lead = text.size() - back;
      break;
    }
  }
  if (lead == text.size()) return text;
  const auto byte = static_cast<unsigned char>(text[lead]);
  const std::size_t length = byte >= 0xF0U ? 4 : byte >= 0xE0U ? 3 : byte >= 0xC0U ? 2 : 1;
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
    out.push_back({start, width});
    width += WidthOf(ch, measure);
  });
  out.push_back({text.size(), width});
}
