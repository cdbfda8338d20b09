/*
 * Turns the raw bytes of a text into the characters and cells that stand for them on the screen,
 * and cuts a text down to its end when room is short. DisplayUnitAt takes one character off the
 * text, by UTF-8 decoding first and by the code page 437 tables when that fails; DisplayUnits
 * repeats it from the start, and DisplayText and EndShown build on the result. The functions keep
 * no state between calls, and a unit's offset leads back to the untouched bytes.
 */
#include "toolkit/display_text.h"

#include <utf8proc.h>

namespace tk {
namespace {

constexpr char32_t kLow[32] = {U'\u2400', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙',
                               U'♂',      U'♀', U'♪', U'♫', U'☼', U'►', U'◄', U'↕', U'‼', U'¶', U'§',
                               U'▬',      U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};

constexpr char32_t kHigh[128] = {
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

// Length and code point of a well-formed UTF-8 sequence at the start of s
// (no overlong forms, no surrogates, nothing above U+10FFFF); 0 when none.
std::size_t DecodeUtf8(std::string_view s, char32_t& out) {
  const auto b0 = static_cast<unsigned char>(s[0]);
  std::size_t length;
  char32_t min;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
    min = 0x80;
    cp = b0 & 0x1Fu;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    min = 0x800;
    cp = b0 & 0x0Fu;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    min = 0x10000;
    cp = b0 & 0x07u;
  } else return 0;
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if ((b & 0xC0u) != 0x80u) return 0;
    cp = (cp << 6) | (b & 0x3Fu);
  }
  // min catches overlong forms: E0 80 80 has the right shape but decodes to 0, below the 0x800 a
  // three-byte form must reach.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  out = cp;
  return length;
}

}  // namespace

int CellWidth(char32_t ch) {
  // No wide character lies below U+1100, so the common scripts skip the library lookup.
  if (ch < 0x1100) return 1;
  // A cell holds one character, so nothing takes less than one.
  return utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch)) == 2 ? 2 : 1;
}

int CellCount(std::u32string_view text) {
  int cells = 0;
  for (char32_t ch : text) cells += CellWidth(ch);
  return cells;
}

std::string EndShown(std::string_view bytes, int width, bool unicode) {
  const auto units = DisplayUnits(bytes);
  int cells = 0;
  for (const auto& unit : units) cells += CellWidth(unit.ch);
  if (cells <= width) return std::string(bytes);
  const std::string mark = unicode ? "\u2026" : "...";
  if (width <= 0) return {};
  // For "/home/user/plans" (16 cells) in width 8 the room is 7 and the result "…r/plans"; without
  // Unicode the room is 5 and the result "...plans".
  const int room = width - (unicode ? 1 : 3);
  if (room < 0) return std::string(static_cast<std::size_t>(width), '.');  // no room but for dots
  // Walks back from the end in whole units, so no UTF-8 sequence is split. A wide character that
  // would pass the room ends the walk, which can leave the result one cell short of width.
  std::size_t first = units.size();
  cells = 0;
  while (first > 0 && cells + CellWidth(units[first - 1].ch) <= room) cells += CellWidth(units[--first].ch);
  return mark + std::string(bytes.substr(first < units.size() ? units[first].offset : bytes.size()));
}

char32_t Cp437Glyph(unsigned char byte) {
  if (byte < 0x20) return kLow[byte];
  if (byte == 0x7F) return U'⌂';
  if (byte < 0x80) return byte;
  return kHigh[byte - 0x80];
}

DisplayUnit DisplayUnitAt(std::string_view bytes, std::size_t offset) {
  // Most text is ASCII: a byte below 0x80 is never part of a longer character.
  if (const auto byte = static_cast<unsigned char>(bytes[offset]); byte < 0x80) return {Cp437Glyph(byte), offset, 1};
  char32_t cp = 0;
  const std::size_t n = DecodeUtf8(bytes.substr(offset), cp);
  if (n > 0) return {cp, offset, n};
  // Only one byte is taken here, so decoding starts afresh at the next and a broken sequence costs
  // no valid character behind it.
  return {Cp437Glyph(static_cast<unsigned char>(bytes[offset])), offset, 1};
}

std::vector<DisplayUnit> DisplayUnits(std::string_view bytes) {
  std::vector<DisplayUnit> units;
  units.reserve(bytes.size());
  // The step reads the unit just pushed. Its length is at least 1, so the walk ends, and the units
  // cover the bytes without a gap.
  for (std::size_t i = 0; i < bytes.size(); i += units.back().length) units.push_back(DisplayUnitAt(bytes, i));
  return units;
}

std::u32string DisplayText(std::string_view bytes) {
  std::u32string text;
  for (const auto& unit : DisplayUnits(bytes)) text.push_back(unit.ch);
  return text;
}

std::string Utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out.push_back(static_cast<char>(ch));
  } else if (ch < 0x800) {
    // The lead byte takes the bits above the low six: U+00E9 becomes C3 A9.
    out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else if (ch < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
  }
  return out;
}

}  // namespace tk
