// How drawn text reaches the screen. Texts are bytes (file names and drawing
// texts are never converted); each byte run is shown as the character it
// stands for: a valid UTF-8 sequence as its character, any other byte as its
// code page 437 glyph (so 0x10 and 0x11 show as the link markers ► and ◄),
// control bytes as their visible glyphs, never as terminal controls. So a
// name in UTF-8 shows as its characters, and the bytes of older code pages
// (not valid UTF-8) show as code page 437, the display's own.
//
// A wide character (CJK, fullwidth forms, emoji) takes two cells; text cut
// at a box's edge never shows half of one. Combining marks have no cell of
// their own and show as "?" (names on Linux are nearly always composed).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tk {

// One displayed character and the bytes it came from.
struct DisplayUnit {
  char32_t ch = U' ';
  std::size_t offset = 0;  // first byte in the text
  std::size_t length = 1;  // bytes it takes
};

std::vector<DisplayUnit> DisplayUnits(std::string_view bytes);
// The unit that starts at offset (offset < bytes.size()), for walking a long
// text without decoding all of it.
DisplayUnit DisplayUnitAt(std::string_view bytes, std::size_t offset);
std::u32string DisplayText(std::string_view bytes);
// The glyph of one byte in code page 437 (0x00 shows as U+2400).
char32_t Cp437Glyph(unsigned char byte);
// Cells a display character takes: 2 for a wide character, else 1.
int CellWidth(char32_t ch);
int CellCount(std::u32string_view text);
// A text as its end shows in width cells: the whole text when it fits, else
// a mark that says it is cut ("…", or "..." on a terminal without Unicode)
// and as much of its end as fits behind it, so that a cut "/home/user/…"
// never reads as "home/user/…". Bytes, as the text came.
std::string EndShown(std::string_view bytes, int width, bool unicode);
// The UTF-8 form of a code point (what a typed character adds to a text).
std::string Utf8(char32_t ch);

}  // namespace tk
