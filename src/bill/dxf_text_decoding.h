// The strings of a drawing as the user saw them in the CAD program, in
// UTF-8: bytes of the drawing's code page ($DWGCODEPAGE) converted for
// releases before AC1021 (which write UTF-8 themselves), the control codes
// (%%c, %%d, %%p, %%nnn, \U+XXXX, \M+nXXXX) replaced, and, for MTEXT, its
// formatting codes removed.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>

// The iconv name of a $DWGCODEPAGE value (ANSI_1251 is CP1251, DOS850
// CP850, ISO8859-5 ISO-8859-5); empty when the name means nothing known.
std::string IconvNameOfCodePage(std::string_view dwgCodePage);

// What a string held that cannot be right, for a warning.
struct DecodingDoubts {
  bool BadCharacterCode = false;  // a \U+ or \M+ without its digits, or bytes the code page does not hold
  bool UnclosedBrace = false;     // an MTEXT { without its }
};

// One iconv conversion into UTF-8, closed with its owner.
class Utf8Conversion {
 public:
  Utf8Conversion() = default;
  explicit Utf8Conversion(const std::string& fromCode);
  Utf8Conversion(Utf8Conversion&& other) noexcept;
  Utf8Conversion& operator=(Utf8Conversion&& other) noexcept;
  Utf8Conversion(const Utf8Conversion&) = delete;
  Utf8Conversion& operator=(const Utf8Conversion&) = delete;
  ~Utf8Conversion();
  bool Usable() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
  // Appends bytes converted to out; a byte that cannot be converted becomes
  // U+FFFD. False when there was one.
  bool Append(std::string_view bytes, std::string& out);

 private:
  iconv_t handle_ = reinterpret_cast<iconv_t>(-1);
};

class DrawingTextDecoder {
 public:
  DrawingTextDecoder();
  // The value of $ACADVER: from AC1021 on the strings are UTF-8 already.
  void SetRelease(std::string_view release);
  // The value of $DWGCODEPAGE. False when it names no code page known here
  // for a release that is read in it: Windows-1252 is read then.
  bool SetCodePage(std::string_view name);

  // A pair of the drawing, in file order: the header's $ACADVER and
  // $DWGCODEPAGE are taken from them. False when the pair named a code page
  // not known here.
  bool TakeHeaderPair(std::int32_t code, std::string_view value);
  // The first ENDSEC has gone by: the header, the first section, is over,
  // and no later pair need be handed in.
  bool HeaderOver() const { return headerOver_; }

  // The string as the user saw it; doubts are set, never cleared.
  std::string Decode(std::string_view raw, bool mtext, DecodingDoubts& doubts);

 private:
  void AppendCodePageBytes(std::string_view bytes, std::string& out, DecodingDoubts& doubts);
  void AppendControls(std::string_view text, bool mtext, std::string& out, DecodingDoubts& doubts);

  enum class Variable : std::uint8_t { None, Release, CodePage };
  Variable valueNext_ = Variable::None;
  bool headerOver_ = false;
  bool bytesInCodePage_ = true;
  Utf8Conversion codePage_;
};
