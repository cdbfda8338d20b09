/*
 * Turns the raw strings of a drawing into UTF-8 in up to three passes: iconv from the drawing's
 * code page, replacement of the control codes, then repair of bytes that form no UTF-8 character.
 * Decode depends on state that TakeHeaderPair gathers from the header, so the header's pairs have
 * to be handed in first and in file order. Input that cannot be decoded sets a flag in the doubts
 * and does not stop the work.
 */
#include "bill/dxf_text_decoding.h"

#include <algorithm>
#include <cerrno>
#include <utility>

#include "bill/text_width.h"

namespace {

const iconv_t NoConversion = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllDigits(std::string_view text) {
  // Without this, a bare "ANSI_" would pass as a code page with no number.
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The four hex digits at text's start, or -1.
int FourHexDigits(std::string_view text) {
  if (text.size() < 4) return -1;
  int value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

// The lead byte tells the length and each later byte carries six bits: U+20AC takes the third
// branch and becomes E2 82 AC. Surrogates are not checked, so callers must keep them out.
void AppendUtf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Most strings need nothing done: plain ASCII without a code.
bool NeedsDecoding(std::string_view raw, bool mtext) {
  for (const char c : raw) {
    // High bytes count for UTF-8 drawings too, since ill-formed ones have to be found and
    // replaced.
    if (static_cast<unsigned char>(c) >= 0x80 || c == '%' || c == '\\') return true;
    if (mtext && (c == '{' || c == '}')) return true;
  }
  return false;
}

// The code pages of \M+n: the double-byte ones of East Asia.
const char* MultibyteCodePage(char n) {
  switch (n) {
    case '1': return "CP932";
    case '2': return "CP950";
    case '3': return "CP949";
    case '4': return "JOHAB";
    case '5': return "CP936";
    default: return nullptr;
  }
}

// Bytes that begin no UTF-8 character (a drawing of a UTF-8 release that
// holds other bytes) become U+FFFD, so that a bill holds UTF-8 whatever the
// drawing held. False when there was such a byte.
bool ReplaceIllFormedUtf8(std::string& text) {
  char32_t ch = 0;
  std::size_t i = 0;
  // This loop only looks, so a well-formed string is left as it is, without a copy.
  while (i < text.size()) {
    const std::size_t length = Utf8CharacterAt(text, i, ch);
    if (length == 0) break;
    i += length;
  }
  if (i == text.size()) return true;
  std::string repaired(text, 0, i);
  while (i < text.size()) {
    const std::size_t length = Utf8CharacterAt(text, i, ch);
    if (length == 0) {
      repaired += "\xEF\xBF\xBD";
      // Moving on by a single byte lets a good character right behind a bad one survive: 41 FF 42
      // becomes 41 EF BF BD 42.
      ++i;
    } else {
      repaired.append(text, i, length);
      i += length;
    }
  }
  text = std::move(repaired);
  return false;
}

}  // namespace

std::string IconvNameOfCodePage(std::string_view dwgCodePage) {
  std::string name;
  for (const char c : dwgCodePage) {
    if (c != ' ' && c != '\t') name += AsciiUpper(c);
  }
  // A view into name, so each result below is copied into a string of its own before name goes.
  std::string_view bare = name;
  // The number itself is not checked here: ANSI_1251 gives CP1251, and iconv_open decides whether
  // such a page exists.
  if (bare.starts_with("ANSI_") && AllDigits(bare.substr(5))) {
    // Korean Johab has its own name; the rest are Windows code pages.
    return bare.substr(5) == "1361" ? "JOHAB" : "CP" + std::string(bare.substr(5));
  }
  if (bare.starts_with("DOS") && AllDigits(bare.substr(3))) return "CP" + std::string(bare.substr(3));
  if (bare.starts_with("ISO8859-") && AllDigits(bare.substr(8))) return "ISO-8859-" + std::string(bare.substr(8));
  if (bare == "MACINTOSH" || bare == "KOI8-R" || bare == "BIG5" || bare == "GB2312" || bare == "JOHAB") {
    return std::string(bare);
  }
  if (bare == "KSC5601") return "CP949";
  // Writers that name no code page mean the one of the western releases.
  if (bare == "ASCII" || bare == "ANSI" || bare == "UNDEFINED") return "CP1252";
  if (bare == "UTF8" || bare == "UTF-8") return "UTF-8";
  return {};
}

Utf8Conversion::Utf8Conversion(const std::string& fromCode) : handle_(iconv_open("UTF-8", fromCode.c_str())) {}

// The source is left with NoConversion, so its destructor closes nothing and the handle is closed
// once.
Utf8Conversion::Utf8Conversion(Utf8Conversion&& other) noexcept : handle_(std::exchange(other.handle_, NoConversion)) {}

Utf8Conversion& Utf8Conversion::operator=(Utf8Conversion&& other) noexcept {
  // Moving an object into itself would otherwise close the handle and then keep the closed one.
  if (this != &other) {
    if (Usable()) iconv_close(handle_);
    handle_ = std::exchange(other.handle_, NoConversion);
  }
  return *this;
}

Utf8Conversion::~Utf8Conversion() {
  if (Usable()) iconv_close(handle_);
}

bool Utf8Conversion::Append(std::string_view bytes, std::string& out) {
  if (!Usable()) return false;
  // The handle is reused from string to string; a shift state left by the last one would change
  // how this one is read.
  iconv(handle_, nullptr, nullptr, nullptr, nullptr);  // a new string starts in the initial state
  bool whole = true;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[256];
  while (inLeft > 0) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    const std::size_t done = iconv(handle_, &in, &inLeft, &to, &toLeft);
    // iconv moves its pointers on even when it returns an error, so what was converted before a
    // bad byte or a full buffer is kept. After E2BIG the next round goes on from where in stands.
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    if (done != static_cast<std::size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a character cut off at the end): one byte is lost.
    whole = false;
    AppendUtf8(0xFFFD, out);
    // iconv leaves in at the bad byte and would stop there again, so this step is what ends the
    // loop. A CP932 string ending in a lone 83 gives one U+FFFD.
    ++in;
    --inLeft;
  }
  return whole;
}

DrawingTextDecoder::DrawingTextDecoder() : codePage_("CP1252") {}

// Expects no blank in front: the cut at the first blank would leave nothing of the stamp. A value
// that is not AC and four digits counts as a release whose strings are in the code page.
void DrawingTextDecoder::SetRelease(std::string_view release) {
  // AC1021 and later: the release stamps compare as their numbers do.
  std::string_view bare = release.substr(0, release.find_first_of(" \t"));
  bytesInCodePage_ = !(bare.size() == 6 && bare.starts_with("AC") && AllDigits(bare.substr(2)) && bare >= "AC1021");
}

bool DrawingTextDecoder::SetCodePage(std::string_view name) {
  const std::string iconvName = IconvNameOfCodePage(name);
  if (!iconvName.empty()) {
    // Opened apart from codePage_, because a name that iconvName could be made for may still be
    // unknown to iconv.
    Utf8Conversion conversion(iconvName);
    if (conversion.Usable()) {
      codePage_ = std::move(conversion);
      return true;
    }
  }
  codePage_ = Utf8Conversion("CP1252");
  // From AC1021 on only %%nnn reads the code page: not worth a warning.
  return !bytesInCodePage_;
}

bool DrawingTextDecoder::TakeHeaderPair(std::int32_t code, std::string_view value) {
  // Taken and cleared in one step, so a variable's name reaches just the pair after it: 9
  // $DWGCODEPAGE, then 3 ANSI_1251, hands ANSI_1251 to SetCodePage.
  const Variable variable = std::exchange(valueNext_, Variable::None);
  if (code == 0 && value.find("ENDSEC") != std::string_view::npos) headerOver_ = true;
  if (code == 9) {
    const std::size_t first = value.find_first_not_of(" \t");
    // substr throws when its start lies past the end, so a value of blanks alone becomes an empty
    // name. The min below does the same for the release.
    const std::string_view name = first == std::string_view::npos ? std::string_view() : value.substr(first);
    if (name.starts_with("$ACADVER")) valueNext_ = Variable::Release;
    if (name.starts_with("$DWGCODEPAGE")) valueNext_ = Variable::CodePage;
    return true;
  }
  if (variable == Variable::Release) SetRelease(value.substr(std::min(value.find_first_not_of(" \t"), value.size())));
  if (variable == Variable::CodePage) return SetCodePage(value);
  return true;
}

std::string DrawingTextDecoder::Decode(std::string_view raw, bool mtext, DecodingDoubts& doubts) {
  if (!NeedsDecoding(raw, mtext)) return std::string(raw);
  std::string utf8;
  bool highBytes = false;
  for (const char c : raw) highBytes = highBytes || static_cast<unsigned char>(c) >= 0x80;
  // Converted first: a second byte of a double-byte character may look like
  // a backslash.
  if (bytesInCodePage_ && highBytes) {
    AppendCodePageBytes(raw, utf8, doubts);
    // raw now views utf8, which therefore has to outlive the call to AppendControls.
    raw = utf8;
  }
  std::string out;
  out.reserve(raw.size());
  AppendControls(raw, mtext, out, doubts);
  if (!ReplaceIllFormedUtf8(out)) doubts.BadCharacterCode = true;
  return out;
}

void DrawingTextDecoder::AppendCodePageBytes(std::string_view bytes, std::string& out, DecodingDoubts& doubts) {
  if (!codePage_.Append(bytes, out)) doubts.BadCharacterCode = true;
}

// Goes through the text once, and each branch moves i past what it took, so replaced text is not
// read again: %%%%c comes out as %%c, not as a diameter sign.
void DrawingTextDecoder::AppendControls(std::string_view text, bool mtext, std::string& out, DecodingDoubts& doubts) {
  int depth = 0;
  std::size_t i = 0;
  auto skipPastSemicolon = [&] {
    const std::size_t end = text.find(';', i);
    // With no semicolon the code takes the rest of the text.
    i = end == std::string_view::npos ? text.size() : end + 1;
  };
  while (i < text.size()) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && text[i + 1] == '%') {
      const char code = AsciiUpper(text[i + 2]);
      i += 3;
      switch (code) {
        case 'C': out += "\u00D8"; continue;
        case 'D': out += "\u00B0"; continue;
        case 'P': out += "\u00B1"; continue;
        case '%': out += '%'; continue;
        case 'O':
        case 'U':
        case 'K': continue;  // over- and underline, strike-through: a look, no character
        default: break;
      }
      if (code >= '0' && code <= '9') {
        int number = code - '0';
        // At most three digits belong to the code: %%0651 gives "A" and then a plain 1.
        for (int more = 0; more < 2 && i < text.size() && text[i] >= '0' && text[i] <= '9'; ++more, ++i) {
          number = number * 10 + (text[i] - '0');
        }
        if (number > 0 && number < 0x80) {
          out += static_cast<char>(number);
        } else if (number >= 0x80 && number < 0x100) {
          const char byte = static_cast<char>(number);
          // Converted alone, whatever the release: %%176 is the degree sign in Windows-1252, while
          // a byte that merely leads a double-byte character becomes U+FFFD.
          AppendCodePageBytes(std::string_view(&byte, 1), out, doubts);
        } else {
          // 0 and 256 to 999 name no byte; the code goes and leaves the doubt.
          doubts.BadCharacterCode = true;
        }
        continue;
      }
      out.append(text.substr(i - 3, 3));  // not a code
      continue;
    }
    if (c == '\\' && i + 1 < text.size()) {
      const char code = text[i + 1];
      const char upper = AsciiUpper(code);
      // Tested before the MTEXT codes, because these two count in plain strings as well.
      if ((upper == 'U' || upper == 'M') && i + 2 < text.size() && text[i + 2] == '+') {
        if (upper == 'U') {
          const int point = FourHexDigits(text.substr(i + 3));
          // Zero and the surrogates are no characters of a text; such a code is kept as written,
          // like one without its digits.
          if (point > 0 && (point < 0xD800 || point > 0xDFFF)) {
            AppendUtf8(static_cast<char32_t>(point), out);
            i += 7;
            continue;
          }
        } else if (i + 3 < text.size()) {
          const char* page = MultibyteCodePage(text[i + 3]);
          const int pair = FourHexDigits(text.substr(i + 4));
          if (page != nullptr && pair > 0) {
            // High byte first: \M+18341 gives the bytes 83 41, read as CP932 whatever the
            // drawing's own page is.
            const char bytes[2] = {static_cast<char>(pair >> 8), static_cast<char>(pair & 0xFF)};
            Utf8Conversion conversion(page);
            if (!conversion.Append(std::string_view(bytes, 2), out)) doubts.BadCharacterCode = true;
            i += 8;
            continue;
          }
        }
        doubts.BadCharacterCode = true;
        // The three characters stay and the rest is read as ordinary text, so \U+12 comes out
        // unchanged.
        out.append(text.substr(i, 3));
        i += 3;
        continue;
      }
      if (mtext) {
        // Past the letter before the switch, so the search for a semicolon starts at the code's
        // argument. Case matters from here on: \P is a break, \p a setting.
        i += 2;
        switch (code) {
          case 'P':  // a new paragraph
          case 'X':  // the line below a dimension's
          case 'N':  // a new column
          case '~': out += ' '; continue;
          case '\\':
          case '{':
          case '}': out += code; continue;
          case 'f':
          case 'F':
          case 'H':
          case 'W':
          case 'Q':
          case 'T':
          case 'A':
          case 'C':
          case 'c':
          case 'p': skipPastSemicolon(); continue;
          case 'L':
          case 'l':
          case 'O':
          case 'o':
          case 'K':
          case 'k': continue;
          case 'S': {
            // A stacked fraction: above, a mark, below, up to ";".
            const std::size_t end = text.find(';', i);
            const std::string_view stack = text.substr(i, end == std::string_view::npos ? end : end - i);
            // \S1^2; and \S1#2; both give 1/2; a slash passes as it is.
            for (const char part : stack) out += part == '^' || part == '#' ? '/' : part;
            i = end == std::string_view::npos ? text.size() : end + 1;
            continue;
          }
          default: out.append(text.substr(i - 2, 2)); continue;  // not a code
        }
      }
    }
    if (mtext && (c == '{' || c == '}')) {
      if (c == '{') {
        ++depth;
      } else if (depth > 0) {
        // Held at zero so that a stray } cannot hide a later { left open: "}{" still ends at depth
        // 1.
        --depth;
      }
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  if (depth > 0) doubts.UnclosedBrace = true;
}
