// Writes a large, realistic R12 drawing for the speed benchmarks: a HEADER
// with $ACADVER AC1009, TABLES, BLOCKS, then ENTITIES where TEXT entities
// (material notes on layer 0) stand among LINE, ARC, CIRCLE, INSERT and
// POLYLINE/VERTEX/SEQEND entities. Group codes are right-aligned in three
// columns and lines end with CR LF, as the usual writers put them.
//
//   make_drawing [--size MB] [--text-share FRACTION] [--seed N] [--lf] OUTPUT
//
// --size is the size to reach in megabytes (10^6 bytes; default 200), and
// --text-share the share of TEXT among the entities (default 0.0053, about
// 9000 texts in 200 MB). The same arguments give the same file byte for byte.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// splitmix64: small, fast and the same on every platform.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state moves by a fixed step and only the returned copy is mixed, so the sequence depends
  // on the seed and the number of calls alone. One draw added or removed anywhere shifts every
  // later value in the drawing.
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31U);
  }
  // n must not be zero, since it is a divisor. Results run from 0 to n - 1.
  std::size_t Below(std::size_t n) { return static_cast<std::size_t>(Next() % n); }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11U) * 0x1.0p-53; }

 private:
  std::uint64_t state_;
};

// Collects groups in memory and hands them to the stream in blocks of about 1 MiB. It does not own
// the stream: the caller opens it and must keep it open until the writer is destroyed, because the
// destructor still flushes.
class DrawingWriter {
 public:
  DrawingWriter(std::FILE* out, bool lfOnly) : out_(out), lineEnd_(lfOnly ? "\n" : "\r\n") {
    buffer_.reserve(1U << 20U);
  }
  ~DrawingWriter() { Flush(); }
  DrawingWriter(const DrawingWriter&) = delete;
  DrawingWriter& operator=(const DrawingWriter&) = delete;

  // One group: the code right-aligned in three columns, then the value.
  void Group(int code, std::string_view value) {
    char codeText[8];
    auto [end, ec] = std::to_chars(codeText, codeText + sizeof codeText, code);
    (void)ec;
    auto width = static_cast<std::size_t>(end - codeText);
    // Pads codes shorter than three characters, so 0 becomes "  0" and 10 becomes " 10"; a longer
    // code is written whole.
    for (std::size_t i = width; i < 3; ++i) buffer_.push_back(' ');
    buffer_.append(codeText, width);
    buffer_.append(lineEnd_);
    buffer_.append(value);
    buffer_.append(lineEnd_);
    // The size is tested after the whole group is in, so a block may run past 1 MiB by part of a
    // group, and a group is never split between buffers.
    if (buffer_.size() >= (1U << 20U)) Flush();
  }
  // Integer values are right-aligned in six columns ("     0").
  void Integer(int code, int value) {
    // The array holds six blanks and the digits are written straight after them. For 65 that gives
    // eight characters; dropping two from the front leaves "    65", six wide. From six digits on,
    // all the blanks go and the number stands alone.
    char text[16] = "      ";
    auto digits = text + 6;
    auto [end, ec] = std::to_chars(digits, text + sizeof text, value);
    (void)ec;
    const auto width = static_cast<std::size_t>(end - digits);
    // Six blanks, then the digits: drop as many blanks as there are digits.
    std::string_view field(text, static_cast<std::size_t>(end - text));
    field.remove_prefix(width < 6 ? width : 6);
    Group(code, field);
  }
  void Real(int code, double value) {
    char text[32];
    // snprintf returns the length it needed, which the view then trusts, so values must fit the 32
    // bytes. Coordinates here stay below about 44000.
    int n = std::snprintf(text, sizeof text, "%.4f", value);
    std::string_view v(text, static_cast<std::size_t>(n));
    // Writers drop trailing zeros but keep one digit after the point.
    while (v.size() > 2 && v.back() == '0' && v[v.size() - 2] != '.') v.remove_suffix(1);
    // For example 2.5 is printed as "2.5000" and cut to "2.5", while 0 stops at "0.0" because the
    // zero after the point is kept.
    Group(code, v);
  }
  // Takes the code of x; y goes under code + 10 and a constant zero z under code + 20, so
  // Point(11, ...) writes groups 11, 21 and 31. That is six lines of output.
  void Point(int code, double x, double y) {
    Real(code, x);
    Real(code + 10, y);
    Group(code + 20, "0.0");
  }
  // Counts the bytes still in the buffer too, so the size loop in main sees every group at once
  // and not only after a flush.
  std::uint64_t Written() const { return written_ + buffer_.size(); }
  bool Flush() {
    if (!buffer_.empty()) {
      if (std::fwrite(buffer_.data(), 1, buffer_.size(), out_) != buffer_.size()) failed_ = true;
      // Counted and cleared even after a short write, so the buffer cannot grow without bound;
      // failed_ stays set from then on and every later Flush returns false.
      written_ += buffer_.size();
      buffer_.clear();
    }
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  std::FILE* out_;
  std::string lineEnd_;
  std::string buffer_;
  std::uint64_t written_ = 0;
  bool failed_ = false;
};

// WriteTables declares these layers and WriteEntity picks among them, so a name added here reaches
// both. A changed count also changes what the random picks yield, and with it the whole drawing.
// The same holds for the block names and WriteBlocks.
constexpr const char* kLayers[] = {"WALLS", "PIPEWORK", "ELECTRICAL", "STEEL", "HATCH", "DIMENSIONS"};
constexpr const char* kBlocks[] = {"VALVE", "PUMP", "DOOR", "NORTH"};

void WriteHeader(DrawingWriter& w) {
  w.Group(0, "SECTION");
  w.Group(2, "HEADER");
  w.Group(9, "$ACADVER");
  w.Group(1, "AC1009");
  w.Group(9, "$INSBASE");
  w.Point(10, 0.0, 0.0);
  w.Group(9, "$EXTMIN");
  w.Point(10, 0.0, 0.0);
  w.Group(9, "$EXTMAX");
  w.Point(10, 42000.0, 29700.0);
  w.Group(9, "$LIMMIN");
  // The limits are two-dimensional, so x and y are written singly; Point would add a z group.
  w.Real(10, 0.0);
  w.Real(20, 0.0);
  w.Group(9, "$LIMMAX");
  w.Real(10, 42000.0);
  w.Real(20, 29700.0);
  w.Group(9, "$TEXTSIZE");
  w.Real(40, 2.5);
  w.Group(9, "$TEXTSTYLE");
  w.Group(7, "STANDARD");
  w.Group(9, "$CLAYER");
  w.Group(8, "0");
  w.Group(9, "$LUNITS");
  w.Integer(70, 2);
  w.Group(9, "$LUPREC");
  w.Integer(70, 4);
  w.Group(0, "ENDSEC");
}

void WriteTables(DrawingWriter& w) {
  w.Group(0, "SECTION");
  w.Group(2, "TABLES");
  w.Group(0, "TABLE");
  w.Group(2, "LTYPE");
  w.Integer(70, 1);
  w.Group(0, "LTYPE");
  w.Group(2, "CONTINUOUS");
  w.Integer(70, 0);
  w.Group(3, "Solid line");
  w.Integer(72, 65);
  w.Integer(73, 0);
  w.Real(40, 0.0);
  w.Group(0, "ENDTAB");
  w.Group(0, "TABLE");
  w.Group(2, "LAYER");
  // One more than the array, for layer "0", which is declared separately below.
  w.Integer(70, static_cast<int>(std::size(kLayers)) + 1);
  auto layer = [&w](const char* name, int colour) {
    w.Group(0, "LAYER");
    w.Group(2, name);
    w.Integer(70, 0);
    w.Integer(62, colour);
    w.Group(6, "CONTINUOUS");
  };
  layer("0", 7);
  int colour = 1;
  for (const char* name : kLayers) layer(name, colour++);
  w.Group(0, "ENDTAB");
  w.Group(0, "TABLE");
  w.Group(2, "STYLE");
  w.Integer(70, 1);
  w.Group(0, "STYLE");
  w.Group(2, "STANDARD");
  w.Integer(70, 0);
  w.Real(40, 0.0);
  w.Real(41, 1.0);
  w.Real(50, 0.0);
  w.Integer(71, 0);
  w.Real(42, 2.5);
  w.Group(3, "txt");
  w.Group(4, "");
  w.Group(0, "ENDTAB");
  w.Group(0, "ENDSEC");
}

void WriteBlocks(DrawingWriter& w) {
  w.Group(0, "SECTION");
  w.Group(2, "BLOCKS");
  for (const char* name : kBlocks) {
    w.Group(0, "BLOCK");
    w.Group(8, "0");
    w.Group(2, name);
    w.Integer(70, 0);
    w.Point(10, 0.0, 0.0);
    w.Group(3, name);
    w.Group(0, "LINE");
    w.Group(8, "0");
    w.Point(10, -50.0, 0.0);
    w.Point(11, 50.0, 0.0);
    w.Group(0, "CIRCLE");
    w.Group(8, "0");
    w.Point(10, 0.0, 0.0);
    w.Real(40, 25.0);
    w.Group(0, "ENDBLK");
    w.Group(8, "0");
  }
  w.Group(0, "ENDSEC");
}

// Material notes as draughtsmen write them: a description, often a quantity
// before a unit, sometimes sizes. Some are longer than 30 characters, so the
// bill cuts them into pieces.
std::string MaterialNote(Random& random) {
  // Each form may hold at most three %d and no other conversion, and its result must fit the 96
  // bytes below. Forms with fewer simply ignore the surplus arguments.
  static constexpr const char* kForms[] = {
      "PIPE %dmm %d m.",
      "PUMP SET %d No.",
      "GATE VALVE DN%d %d No.",
      "CABLE TRAY %dmm WIDE GALVANISED %d m.",
      "CONCRETE C%d/37 FOUNDATION %d m3",
      "STEEL PLATE %d x %d x 10 GRADE S275",
      "FLOOR TILES 300 x 300 %d m2",
      "COPPER TUBE %dmm %d m.",
      "DUCTWORK %d x %d RECTANGULAR %d m.",
      "BOLT M%d x 50 HDG %d No.",
      "INSULATION %dmm MINERAL WOOL %d m2",
      "HANDRAIL %dmm DIA %d ft.",
  };
  const char* form = kForms[random.Below(std::size(kForms))];
  char text[96];
  // Ranges: a is 10 to 299, b is 1 to 120, c is 1 to 60. All three are drawn whatever the form, so
  // each note uses four random numbers.
  int a = static_cast<int>(10 + random.Below(290));
  int b = static_cast<int>(1 + random.Below(120));
  int c = static_cast<int>(1 + random.Below(60));
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  int n = std::snprintf(text, sizeof text, form, a, b, c);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return std::string(text, static_cast<std::size_t>(n));
}

double Coordinate(Random& random, double extent) { return random.Unit() * extent; }

// Returns whether the entity was a TEXT.
bool WriteEntity(DrawingWriter& w, Random& random, double textShare) {
  double x = Coordinate(random, 42000.0);
  double y = Coordinate(random, 29700.0);
  // Drawn before the kind is known, so a TEXT uses up this number as well although it goes on
  // layer "0".
  const char* layer = kLayers[random.Below(std::size(kLayers))];
  // Unit stays below 1, so a share of 1 makes every entity a TEXT and a share of 0 makes none.
  if (random.Unit() < textShare) {
    w.Group(0, "TEXT");
    w.Group(8, "0");
    w.Point(10, x, y);
    w.Real(40, 2.5);
    // The note is the twelfth line after "TEXT": two for the layer, six for the point, two for the
    // height, then code 1 and the note. This is the text offset 12 the bill runs rely on, so the
    // optional rotation has to come after it.
    w.Group(1, MaterialNote(random));
    if (random.Below(4) == 0) w.Real(50, 90.0);
    return true;
  }
  // The limits are cumulative percentages: 55 LINE, 15 ARC, 15 CIRCLE, 10 INSERT and 5 POLYLINE.
  std::size_t kind = random.Below(100);
  if (kind < 55) {
    w.Group(0, "LINE");
    w.Group(8, layer);
    w.Point(10, x, y);
    w.Point(11, x + Coordinate(random, 2000.0), y + Coordinate(random, 2000.0));
  } else if (kind < 70) {
    w.Group(0, "ARC");
    w.Group(8, layer);
    w.Point(10, x, y);
    w.Real(40, 10.0 + Coordinate(random, 500.0));
    w.Real(50, Coordinate(random, 360.0));
    w.Real(51, Coordinate(random, 360.0));
  } else if (kind < 85) {
    w.Group(0, "CIRCLE");
    w.Group(8, layer);
    w.Point(10, x, y);
    w.Real(40, 5.0 + Coordinate(random, 300.0));
  } else if (kind < 95) {
    w.Group(0, "INSERT");
    w.Group(8, layer);
    w.Group(2, kBlocks[random.Below(std::size(kBlocks))]);
    w.Point(10, x, y);
    w.Real(50, Coordinate(random, 360.0));
  } else {
    w.Group(0, "POLYLINE");
    w.Group(8, layer);
    w.Integer(66, 1);
    w.Point(10, 0.0, 0.0);
    w.Integer(70, 0);
    // Two to six vertices, each an entity of its own, closed by SEQEND.
    std::size_t vertices = 2 + random.Below(5);
    for (std::size_t i = 0; i < vertices; ++i) {
      w.Group(0, "VERTEX");
      w.Group(8, layer);
      w.Point(10, x + Coordinate(random, 1000.0), y + Coordinate(random, 1000.0));
    }
    w.Group(0, "SEQEND");
    w.Group(8, layer);
  }
  return false;
}

int Usage() {
  std::fputs("usage: make_drawing [--size MB] [--text-share FRACTION] [--seed N] [--lf] OUTPUT\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  double sizeMb = 200.0;
  double textShare = 0.0053;
  std::uint64_t seed = 1996;
  bool lfOnly = false;
  const char* output = nullptr;
  std::vector<std::string_view> args(argv + 1, argv + argc);
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Steps i onto the option's value, so the main loop does not read it as an argument again. It
    // gives null when the option is the last argument.
    auto value = [&]() -> const char* { return i + 1 < args.size() ? args[++i].data() : nullptr; };
    if (args[i] == "--size" || args[i] == "--text-share" || args[i] == "--seed") {
      // Kept before value() moves i, after which args[i] is the value and no longer the option.
      std::string_view name = args[i];
      const char* v = value();
      if (v == nullptr) return Usage();
      char* end = nullptr;
      if (name == "--size") sizeMb = std::strtod(v, &end);
      else if (name == "--text-share") textShare = std::strtod(v, &end);
      else seed = std::strtoull(v, &end, 10);
      // Rejects an empty value and trailing characters, such as "200MB".
      if (end == v || *end != '\0') return Usage();
    } else if (args[i] == "--lf") {
      lfOnly = true;
    } else if (!args[i].empty() && args[i][0] == '-') {
      return Usage();
    } else if (output == nullptr) {
      output = args[i].data();
    } else {
      return Usage();
    }
  }
  if (output == nullptr || sizeMb <= 0.0 || textShare < 0.0 || textShare > 1.0) return Usage();

  std::FILE* out = std::fopen(output, "wb");
  if (out == nullptr) {
    std::perror(output);
    return 1;
  }
  Random random(seed);
  auto target = static_cast<std::uint64_t>(sizeMb * 1e6);
  std::uint64_t entities = 0;
  std::uint64_t texts = 0;
  bool ok = false;
  {
    DrawingWriter w(out, lfOnly);
    WriteHeader(w);
    WriteTables(w);
    WriteBlocks(w);
    w.Group(0, "SECTION");
    w.Group(2, "ENTITIES");
    // The 40 bytes leave room for the two closing groups, 23 bytes with CR LF. The last entity may
    // still carry the file past the target, and a tiny target gives a complete drawing without
    // entities. Adding on the left avoids an unsigned wrap for targets below 40. A failed write
    // ends the loop early.
    while (w.Written() + 40 < target && !w.Failed()) {
      if (WriteEntity(w, random, textShare)) ++texts;
      ++entities;
    }
    w.Group(0, "ENDSEC");
    w.Group(0, "EOF");
    // Flushed here because the destructor cannot report a failure. The block then ends the writer
    // before the stream is closed.
    ok = w.Flush();
  }
  // The C library may hold back bytes until the close, so a full disk can show up only here.
  if (std::fclose(out) != 0) ok = false;
  if (!ok) {
    std::perror(output);
    return 1;
  }
  std::fprintf(stderr, "%s: %llu entities, %llu of them TEXT\n", output, static_cast<unsigned long long>(entities),
               static_cast<unsigned long long>(texts));
  return 0;
}
