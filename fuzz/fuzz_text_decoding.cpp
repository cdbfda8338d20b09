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
#include "bill/text_width.h"

namespace {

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
  if (!IsValidUtf8(text)) std::abort();
  if (!mtext && IsPlainAscii(raw) && text != raw) std::abort();
  return 0;
}
