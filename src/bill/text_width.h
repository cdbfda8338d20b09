// The width of a drawing's text where a bill cuts or pads it. A text that is
// valid UTF-8 is measured by characters, so that no piece of it ends inside
// a character; any other text (an old code page) by bytes, as plain ASCII
// always is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// How a character counts: one each, or the columns it takes on a terminal
// and in fixed columns (East Asian wide characters two, combining marks,
// which sit on the character before, none).
enum class TextMeasure : std::uint8_t { Characters, Columns };

// One character of a text: its first byte, and the width of the text before
// it (so the width from character i to j is Before[j] - Before[i]).
struct TextCharacter {
  std::size_t Start = 0;
  std::size_t Before = 0;
};

// Decodes the character at text[at]; gives its length in bytes (0 when the
// bytes there are not valid UTF-8: a bad lead or continuation, an overlong
// form, a surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8CharacterAt(std::string_view text, std::size_t at, char32_t& ch);

// True when every byte of text belongs to a valid UTF-8 character.
bool IsValidUtf8(std::string_view text);

// True when text is valid UTF-8 and holds a character beyond ASCII: only
// then does a character differ from a byte.
bool IsWideUtf8(std::string_view text);

// A text cut at the line bound may end inside a character: then, when the
// rest is IsWideUtf8, without the bytes of that character, so that the text
// stays UTF-8 as a whole; otherwise text as it is.
std::string_view WithoutBrokenLastCharacter(std::string_view text);

// The width of text: its bytes, unless IsWideUtf8.
std::size_t TextWidth(std::string_view text, TextMeasure measure);

// The characters of an IsWideUtf8 text, followed by one for its end (Start
// the text's size, Before its whole width). Replaces what out held.
void SplitCharacters(std::string_view text, TextMeasure measure, std::vector<TextCharacter>& out);
