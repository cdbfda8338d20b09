/*
 * Writes small files byte for byte, reads them with TextLineReader and compares lines, line ends
 * and byte offsets with tables of expected results. The first test runs Cases through ReadAll at
 * several block sizes, then seeks back to each line, and also seeks in a newly opened reader. The
 * second sets the bound to four bytes and collects the rest of a cut line through PassRestOfLine.
 * The first line end in a file decides between CR and LF mode, and many cases turn on that choice.
 */
#include "core/text_line_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

constexpr auto None = LineEnd::None;
constexpr auto Cr = LineEnd::CarriageReturn;
constexpr auto Lf = LineEnd::LineFeed;
constexpr auto CrLf = LineEnd::CarriageReturnLineFeed;

// Equality covers all three fields, so one EXPECT_EQ on two vectors compares whole lines. The
// printer escapes CR and LF, which would otherwise break up a failure message.
struct Line {
  std::string text;
  LineEnd end;
  std::int64_t start;
  friend bool operator==(const Line&, const Line&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Line& line) {
    os << '"';
    for (const char c : line.text) {
      if (c == '\r') os << "\\r";
      else if (c == '\n') os << "\\n";
      else os << c;
    }
    return os << "\" end " << static_cast<int>(line.end) << " at " << line.start;
  }
};

struct ReaderCase {
  const char* name;
  std::string bytes;
  std::vector<Line> lines;
  std::size_t lineBound = TextLineReader::MaxKeptLineBytes;
};

// The length must be given because a std::string made from a bare const char* stops at the first
// NUL. It leaves out the literal's own terminator: "a\r\0b\r" is 5.
std::string Bytes(const char* text, std::size_t length) { return {text, length}; }

const std::size_t Bound = TextLineReader::MaxKeptLineBytes;

// The start is a raw file offset, so dropped bytes still count. In "\0a\0b\0\r\0\nc" the leading
// NUL puts "ab" at 1, and the CR at 5 and the LF at 7 form one line end, so "c" starts at 8. A cut
// line also counts in full: after "abcdefgh\r\n" the next line is at 10, though only "abcd" is
// kept.
const std::vector<ReaderCase> Cases = {
    {"CR ends lines", "a\rbc\r", {{"a", Cr, 0}, {"bc", Cr, 2}}},
    {"LF after CR belongs to the line end", "a\r\nb\r\n", {{"a", CrLf, 0}, {"b", CrLf, 3}}},
    {"lone LF is data in CR mode", "a\rb\nc\r\n\n", {{"a", Cr, 0}, {"b\nc", CrLf, 2}, {"\n", None, 7}}},
    {"first line end LF: LF mode", "a\nb\r\nc\rd\n", {{"a", Lf, 0}, {"b", CrLf, 2}, {"c\rd", Lf, 5}}},
    {"CR LF first: CR mode, a later lone LF is data", "a\r\nb\nc", {{"a", CrLf, 0}, {"b\nc", None, 3}}},
    {"empty lines", "\r\r\n\r", {{"", Cr, 0}, {"", CrLf, 1}, {"", Cr, 3}}},
    {"NULs dropped, CR NUL LF is CR LF in CR mode", Bytes("\0a\0b\0\r\0\nc", 9), {{"ab", CrLf, 1}, {"c", None, 8}}},
    {"CR NUL LF is CR LF in LF mode", Bytes("a\nb\r\0\nc\n", 8), {{"a", Lf, 0}, {"b", CrLf, 2}, {"c", Lf, 6}}},
    {"NUL after CR before a plain byte", Bytes("a\r\0b\r", 5), {{"a", Cr, 0}, {"b", Cr, 3}}},
    {"NULs only give no line", Bytes("\0\0\0", 3), {}},
    {"NULs after the last line end give no line", Bytes("a\r\n\0\0", 5), {{"a", CrLf, 0}}},
    {"Ctrl-Z ends the file", "a\r\nb\x1a\r\nc\r\n", {{"a", CrLf, 0}, {"b", None, 3}}},
    {"Ctrl-Z right after a CR", "a\r\x1a\nb", {{"a", Cr, 0}}},
    {"Ctrl-Z decides no mode", "\x1a\nb", {}},
    {"final line without a line end", "a\r\nb", {{"a", CrLf, 0}, {"b", None, 3}}},
    {"empty file", "", {}},
    {"long line cut, its rest dropped, still one line", "abcdefgh\r\nij\r\n", {{"abcd", CrLf, 0}, {"ij", CrLf, 10}}, 4},
    {"NULs do not count towards the bound", Bytes("ab\0c\0d\0\0ef\rg\r", 13), {{"abcd", Cr, 0}, {"g", Cr, 11}}, 4},
    {"a line of exactly the bound is whole", "abcd\r\nef\r\n", {{"abcd", CrLf, 0}, {"ef", CrLf, 6}}, 4},
    {"CR before LF is no part of a line at the bound",
     "x\nabcd\r\ny\n",
     {{"x", Lf, 0}, {"abcd", CrLf, 2}, {"y", Lf, 8}},
     4},
    {"mode decided in the dropped rest of a first line", "abcdefgh\nij\r\n", {{"abcd", Lf, 0}, {"ij", CrLf, 9}}, 4},
    {"Ctrl-Z and NUL far into a block",
     std::string(1000, 'a') + "\r\nb" + std::string(1, '\0') + "c\r\n" + std::string(700, 'd') + "\x1a\r\ne\r\n",
     {{std::string(1000, 'a'), CrLf, 0}, {"bc", CrLf, 1002}, {std::string(700, 'd'), None, 1007}}},
    {"the 1 MiB bound",
     std::string(Bound + 10, 'B') + "\r\nC\r\n",
     {{std::string(Bound, 'B'), CrLf, 0}, {"C", CrLf, static_cast<std::int64_t>(Bound) + 12}}},
};

struct ReadBack {
  std::vector<Line> lines;
  std::vector<std::int64_t> nextStarts;
};

// Reads on from the reader's current position, not from the file's start, so it also serves after
// a Seek.
ReadBack ReadAll(TextLineReader& reader) {
  ReadBack read;
  while (!reader.AtEnd()) {
    const std::string text(reader.ReadLine());
    read.lines.push_back({text, reader.LastLineEnd(), reader.LastLineStart()});
    read.nextStarts.push_back(reader.NextLineStart());
  }
  return read;
}

TEST(TextLineReaderTest, LinesPositionsAndSeeksByTheRules) {
  const ScopedTempDir dir;
  const std::string path = dir / "case.txt";
  for (const ReaderCase& c : Cases) {
    WriteFileBytes(path, c.bytes);
    // Only the 1 MiB case is over 4096 bytes; with one-byte blocks it would take more than a
    // million of them.
    const bool big = c.bytes.size() > 4096;
    // Block edges anywhere: inside lines, between CR and LF, among NULs.
    for (const std::size_t block : big ? std::vector<std::size_t>{4093, TextLineReader::BlockBytes}
                                       : std::vector<std::size_t>{1, 2, 3, 5, 64, TextLineReader::BlockBytes}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      TextLineReader reader(TextLineReader::Limits{.lineBound = c.lineBound, .blockBytes = block});
      ASSERT_EQ(reader.Open(path), 0);
      // NULs and the bytes after a Ctrl-Z count here too: "\x1a\nb" has size 3 but no lines.
      EXPECT_EQ(reader.FileSize(), static_cast<std::int64_t>(c.bytes.size()));
      const ReadBack read = ReadAll(reader);
      EXPECT_EQ(read.lines, c.lines);
      EXPECT_TRUE(reader.ReadLine().empty());
      EXPECT_FALSE(reader.Failed());
      // With too few lines read, the index into nextStarts below would run past its end.
      if (read.lines != c.lines) continue;
      // Comparing i + 1 avoids the unsigned wrap of size() - 1 when there are no lines. NULs are
      // already skipped: after "a" in "a\r\0b\r" the next start is 3, not 2.
      for (std::size_t i = 0; i + 1 < c.lines.size(); ++i) EXPECT_EQ(read.nextStarts[i], c.lines[i + 1].start);
      // Back to each line, last first, so that seeks cross blocks both ways.
      for (std::size_t i = c.lines.size(); i-- > 0;) {
        reader.Seek(c.lines[i].start);
        EXPECT_EQ(ReadAll(reader).lines,
                  std::vector<Line>(c.lines.begin() + static_cast<std::ptrdiff_t>(i), c.lines.end()));
      }
      // A seek before anything is read still reads by the file's own mode.
      if (!c.lines.empty()) {
        TextLineReader fresh(TextLineReader::Limits{.lineBound = c.lineBound, .blockBytes = block});
        ASSERT_EQ(fresh.Open(path), 0);
        // In "a\nb\r\nc\rd\n" the last line, at 5, is "c\rd" in LF mode. Choosing the mode from
        // there would meet the CR first and give just "c".
        fresh.Seek(c.lines.back().start);
        EXPECT_EQ(ReadAll(fresh).lines, std::vector<Line>{c.lines.back()});
      }
    }
  }
}

// The rest of a cut line, handed on instead of dropped, is the line's bytes
// after the bound: NULs and the line end left out, a CR inside kept.
TEST(TextLineReaderTest, RestOfACutLineIsHandedOnInPieces) {
  struct RestCase {
    const char* name;
    std::string bytes;
    std::string kept, rest, next;
  };
  const std::vector<RestCase> cases = {
      {"CR LF file", "abcdefgh\r\nij\r\n", "abcd", "efgh", "ij"},
      {"NULs dropped", Bytes("abcd\0ef\0\0g\r\nx\r", 14), "abcd", "efg", "x"},
      {"CR before LF belongs to the line end", "x\nabcdefg\r\ny\n", "abcd", "efg", "y"},
      {"CR NUL LF too", Bytes("x\nabcdefg\r\0\ny\n", 15), "abcd", "efg", "y"},
      {"CR inside the rest is data", "x\nabcd\ref\ny\n", "abcd", "\ref", "y"},
      {"CR at the file's end is data", "x\nabcdef\r", "abcd", "ef\r", ""},
      {"a line of the bound has no rest", "abcd\r\nef\r\n", "abcd", "", "ef"},
  };
  const ScopedTempDir dir;
  const std::string path = dir / "rest.txt";
  for (const RestCase& c : cases) {
    WriteFileBytes(path, c.bytes);
    for (const std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{5}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(c.name) + ", blocks of " + std::to_string(block));
      TextLineReader reader(TextLineReader::Limits{.lineBound = 4, .blockBytes = block});
      ASSERT_EQ(reader.Open(path), 0);
      std::string line(reader.ReadLine());
      // The leading "x\n" puts the file in LF mode, where a lone CR is data. Without it the CR in
      // "abcd\ref\n" would end the line.
      if (line == "x") line = reader.ReadLine();
      EXPECT_EQ(line, c.kept);
      EXPECT_EQ(reader.LastLineCut(), !c.rest.empty());
      std::string rest;
      // Only the joined pieces are compared, not their number, and an empty piece counts as an
      // error.
      reader.PassRestOfLine([&rest](std::string_view piece) {
        EXPECT_FALSE(piece.empty());
        rest += piece;
      });
      EXPECT_EQ(rest, c.rest);
      // Handing on the rest must leave the kept text readable and the reader at the start of the
      // next line.
      EXPECT_EQ(reader.LastLine(), c.kept);
      EXPECT_EQ(reader.ReadLine(), c.next);
      EXPECT_FALSE(reader.LastLineCut());
    }
  }
}

}  // namespace
