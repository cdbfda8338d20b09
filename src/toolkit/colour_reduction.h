// How the 16 text-mode colours show on the terminal's colours.
//
// Colour numbers 0 to 15 mean the classic text-mode palette (6 is brown,
// 7 light grey). A terminal of 256 colours (or direct colour) draws each of
// them with the nearest entry of the fixed xterm palette, the 6x6x6 cube
// and the grey ramp (16 to 255): entries 0 to 15 are left alone, as themes
// change their RGB, and the forms would no longer look as designed there.
// Green and dark grey take a slightly darker and lighter entry than the
// nearest, so that every pair the forms use reads at 3:1 or better.
// A terminal of 16 colours uses its own 16 in the same order.
//
// On a terminal of only eight colours the low
// three bits choose the colour and a bright foreground shows bold. A bright
// background has no colour of its own there, so a foreground that would
// match the dimmed background is turned light grey on black, or black on
// the others, to keep the text readable (black on dark grey, the selection
// of a list without the focus, would otherwise vanish).
#pragma once

namespace tk {

struct Rgb {
  int r, g, b;  // 0-255
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The classic RGB value of text-mode colour 0-15.
Rgb ClassicRgb(int colour);
// The RGB value of xterm palette entry 16-255.
Rgb XtermRgb(int entry);
// The xterm palette entry (16-255) that draws text-mode colour 0-15.
int XtermEntry(int colour);
// The contrast ratio of two colours, 1 to 21, from their relative luminance
// (as the usual readability guidelines define it).
double ContrastRatio(Rgb a, Rgb b);

// The colour of greyed (unusable) text on back: grey where it reads at 3:1
// on the terminal's colours, else, on a background lighter than the grey,
// white where that reads (dark grey on green, a help button that cannot be
// used, would not read).
int GreyedColour(int grey, int back);

struct EightColours {
  int fore;  // 0-7
  int back;  // 0-7
  bool bold;
  friend bool operator==(const EightColours&, const EightColours&) = default;
};

EightColours ReduceToEightColours(int fore, int back);

// On a terminal without colours a cell on a light background (light grey,
// white, light green, light cyan, yellow) shows in reverse video, one on a
// dark background plainly: so a focus or selection bar in a dark colour
// stands out from the light list or form around it.
bool ReverseWithoutColours(int back);

}  // namespace tk
