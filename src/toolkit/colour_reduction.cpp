#include "toolkit/colour_reduction.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tk {
namespace {

constexpr std::array<Rgb, 16> kClassic = {{{0, 0, 0},
                                           {0, 0, 170},
                                           {0, 170, 0},
                                           {0, 170, 170},
                                           {170, 0, 0},
                                           {170, 0, 170},
                                           {170, 85, 0},
                                           {170, 170, 170},
                                           {85, 85, 85},
                                           {85, 85, 255},
                                           {85, 255, 85},
                                           {85, 255, 255},
                                           {255, 85, 85},
                                           {255, 85, 255},
                                           {255, 255, 85},
                                           {255, 255, 255}}};

constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};

int DistanceSquared(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Starts at 16 because the lower entries have no fixed RGB. The strict comparison keeps the lowest
// entry on a tie.
int Nearest(Rgb wanted) {
  int best = 16;
  for (int entry = 17; entry < 256; ++entry)
    if (DistanceSquared(XtermRgb(entry), wanted) < DistanceSquared(XtermRgb(best), wanted)) best = entry;
  return best;
}

double Luminance(Rgb c) {
  auto linear = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

}  // namespace

Rgb ClassicRgb(int colour) { return kClassic[static_cast<std::size_t>(colour & 15)]; }

// Needs an entry of at least 16, or the cube index goes negative. Entry 28 is cube position 12:
// red 12 / 36 = 0, green 12 / 6 % 6 = 2, blue 12 % 6 = 0, which gives 0,135,0.
Rgb XtermRgb(int entry) {
  if (entry >= 232) {
    const int level = 8 + 10 * (entry - 232);
    return {level, level, level};
  }
  const int cube = entry - 16;
  return {kCubeLevel[cube / 36], kCubeLevel[cube / 6 % 6], kCubeLevel[cube % 6]};
}

int XtermEntry(int colour) {
  static const std::array<int, 16> entries = [] {
    std::array<int, 16> out{};
    for (int c = 0; c < 16; ++c) out[static_cast<std::size_t>(c)] = Nearest(ClassicRgb(c));
    // Two nearest entries would leave text that the forms show below 3:1:
    // white on green (a menu's selected entry, 2.9:1 on entry 34) and black
    // on dark grey (the selected line of a list without the focus, 2.95:1 on
    // entry 240, 2.8:1 even in the classic palette). The next entries keep
    // the colours' look and read at 4.7:1 and 3.4:1.
    out[2] = 28;   // 0,135,0
    out[8] = 241;  // 98,98,98
    return out;
  }();
  return entries[static_cast<std::size_t>(colour & 15)];
}

double ContrastRatio(Rgb a, Rgb b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // The 0.05 keeps the divisor above zero for black: white on black is 1.05 / 0.05 = 21.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

int GreyedColour(int grey, int back) {
  constexpr double kReadable = 3.0;
  auto reads = [back](int colour) {
    const auto shown = [](int c) { return XtermRgb(XtermEntry(c)); };
    return ContrastRatio(shown(colour), shown(back)) >= kReadable &&
           ContrastRatio(ClassicRgb(colour), ClassicRgb(back)) >= kReadable;
  };
  // White only on a background lighter than the grey (on black, white would
  // outshine the usable text); never black, the usable text's colour on the
  // light backgrounds.
  const bool lighter = Luminance(ClassicRgb(back)) > Luminance(ClassicRgb(grey));
  return lighter && !reads(grey) && reads(15) ? 15 : grey;
}

EightColours ReduceToEightColours(int fore, int back) {
  fore &= 15;
  back &= 15;
  EightColours out{fore & 7, back & 7, (fore & 8) != 0};
  // Black on dark grey (0 on 8) reduces to 0 on 0 and becomes 7 on 0; green on light green (2 on
  // 10) becomes 0 on 2. Equal colours passed in stay equal, and a bright foreground relies on bold
  // to stand out.
  if (!out.bold && out.fore == out.back && fore != back) out.fore = out.back == 0 ? 7 : 0;
  return out;
}

bool ReverseWithoutColours(int back) {
  switch (back & 15) {
    case 7:
    case 10:
    case 11:
    case 14:
    case 15: return true;
    default: return false;
  }
}

}  // namespace tk
