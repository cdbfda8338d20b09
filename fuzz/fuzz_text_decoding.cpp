// Decodes any string of a drawing, as plain text or as MTEXT, in any of a
// set of code pages and releases: whatever the bytes, the text given back
// is well-formed UTF-8, and a string of plain printable ASCII without a
// control code comes back as it went in.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <string_view>

#include "bill/dxf_text_decoding.h"

namespace {

// Well-formed UTF-8: no stray continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF.
bool IsWellFormedUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t extra = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      value = lead & 0x1FU;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      value = lead & 0x0FU;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      value = lead & 0x07U;
    } else {
      return false;
    }
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0U) != 0x80U) return false;
      value = (value << 6U) | (next & 0x3FU);
    }
    constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (value < kLeast[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

bool IsPlainAscii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7E || c == '%' || c == '\\' || c == '{' || c == '}') return false;
  }
  return true;
}

constexpr const char* kCodePages[] = {"ANSI_1252", "ANSI_1251", "ANSI_932", "ANSI_936", "ANSI_949",
                                      "ANSI_950",  "ANSI_874",  "DOS437",   "DOS850",   "NO_SUCH_PAGE"};
constexpr const char* kReleases[] = {"AC1009", "AC1015", "AC1021", "AC1032"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t choice = bytes[0];
  const std::string_view raw(reinterpret_cast<const char*>(bytes + 1), size - 1);
  const bool mtext = (choice & 1U) != 0;

  DrawingTextDecoder decoder;
  decoder.SetRelease(kReleases[(choice >> 1U) % std::size(kReleases)]);
  decoder.SetCodePage(kCodePages[(choice >> 3U) % std::size(kCodePages)]);
  DecodingDoubts doubts;
  const std::string text = decoder.Decode(raw, mtext, doubts);
  if (!IsWellFormedUtf8(text)) std::abort();
  if (!mtext && IsPlainAscii(raw) && text != raw) std::abort();
  return 0;
}
