/*
 * Checks how raw curses input becomes toolkit events: characters, function-key codes, terminal key
 * sequences and mouse reports, plus the pacing of a repeated check. The larger tests run tables
 * whose rows pair one raw input with the whole InputEvent expected, built by the small Key and
 * Mouse helpers. Equality and printing for InputEvent are defined here so that gtest can compare
 * events and show both sides of a mismatch.
 */
#include "toolkit/key_mapping.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string_view>
#include <vector>

#include "toolkit/ncurses_backend.h"

namespace tk {

// Stands in tk itself, not in the unnamed namespace below, so that gtest's templates find it
// through the argument's namespace. Fields that a kind doesn't use are compared too, so a key
// event with a stray mouse position is unequal.
bool operator==(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.keyCode == b.keyCode && a.shift == b.shift && a.ascii == b.ascii &&
         a.button == b.button && a.x == b.x && a.y == b.y;
}

std::ostream& operator<<(std::ostream& out, const InputEvent& e) {
  // Indexed by the value of Kind, so the names must keep the order of the enumerators, and a new
  // kind needs its name here or the lookup runs past the end.
  constexpr const char* kKinds[] = {"None", "Key", "MousePress", "MouseRelease", "Resize", "Hangup"};
  out << kKinds[static_cast<int>(e.kind)];
  if (e.kind == InputEvent::Kind::Key) out << " key " << e.keyCode << " shift " << e.shift << " ascii " << e.ascii;
  if (e.kind == InputEvent::Kind::MousePress || e.kind == InputEvent::Kind::MouseRelease) {
    out << " button " << e.button << " shift " << e.shift << " at " << e.x << "," << e.y;
  }
  return out;
}

namespace {

InputEvent Key(int keyCode, int shift, int ascii) {
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.keyCode = keyCode;
  e.shift = shift;
  e.ascii = ascii;
  return e;
}

InputEvent Mouse(InputEvent::Kind kind, int button, int shift, int x, int y) {
  InputEvent e;
  e.kind = kind;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  return e;
}

// The second member tells a character from a function-key code; the same number means different
// things in each, as 26 does in the suspend test.
RawKey Char(int ch) { return {ch, false}; }
RawKey Function(int code) { return {code, true}; }

struct KeyCase {
  const char* name;
  RawKey raw;
  // True when an Esc came just before the key, which the table expects as Alt: 'h' after Esc is
  // key H with AltMask and no character.
  bool afterEscape;
  InputEvent expected;
};

TEST(KeyMappingTest, KeysBecomeToolkitKeyCodes) {
  const CursesCodes& c = NcursesCodes();
  constexpr int S = ShiftMask, C = CtrlMask, A = AltMask;
  const InputEvent none{};
  // keyCode names the key and ascii the character, so '%' is key '5' with Shift, and '.',
  // character 46, is key 190. Function keys count in blocks of twelve from function0: 13 is 12 +
  // 1, Shift+F1; 29 is 24 + 5, Ctrl+F5; 52 is 48 + 4, Alt+F4.
  const KeyCase cases[] = {
      {"lower-case letter", Char('a'), false, Key('A', 0, 'a')},
      {"capital letter", Char('Q'), false, Key('Q', S, 'Q')},
      {"digit", Char('7'), false, Key('7', 0, '7')},
      {"shifted digit", Char('%'), false, Key('5', S, '%')},
      {"full stop is not Delete", Char('.'), false, Key(190, 0, '.')},
      {"apostrophe is not Right", Char('\''), false, Key(222, 0, '\'')},
      {"shifted punctuation", Char('?'), false, Key(191, S, '?')},
      {"space", Char(' '), false, Key(key::Space, 0, ' ')},
      {"Enter as CR", Char('\r'), false, Key(key::Enter, 0, 13)},
      {"Enter as LF", Char('\n'), false, Key(key::Enter, 0, 13)},
      {"keypad Enter", Function(c.enter), false, Key(key::Enter, 0, 13)},
      {"Tab", Char('\t'), false, Key(key::Tab, 0, 9)},
      {"Shift+Tab", Function(c.backTab), false, Key(key::Tab, S, 0)},
      {"Backspace as DEL", Char(127), false, Key(key::Backspace, 0, 8)},
      {"Backspace as Ctrl-H", Char(8), false, Key(key::Backspace, 0, 8)},
      {"Backspace key", Function(c.backspace), false, Key(key::Backspace, 0, 8)},
      {"Esc", Char(27), false, Key(key::Escape, 0, 27)},
      {"Ctrl-C is Esc", Char(3), false, Key(key::Escape, 0, 27)},
      {"Ctrl+letter", Char(1), false, Key('A', C, 1)},
      {"Alt+letter", Char('h'), true, Key('H', A, 0)},
      {"Alt+Shift+letter", Char('X'), true, Key('X', A | S, 0)},
      {"Alt+digit", Char('2'), true, Key('2', A, 0)},
      {"non-ASCII character", Char(0xE9), false, Key(229, 0, 0xE9)},
      {"C1 control", Char(0x85), false, none},
      {"Ctrl+backslash", Char(28), false, none},
      {"Down", Function(c.down), false, Key(key::Down, 0, 0)},
      {"Up", Function(c.up), false, Key(key::Up, 0, 0)},
      {"Left", Function(c.left), false, Key(key::Left, 0, 0)},
      {"Right", Function(c.right), false, Key(key::Right, 0, 0)},
      {"Home", Function(c.home), false, Key(key::Home, 0, 0)},
      {"End", Function(c.end), false, Key(key::End, 0, 0)},
      {"PgUp", Function(c.pageUp), false, Key(key::PageUp, 0, 0)},
      {"PgDn", Function(c.pageDown), false, Key(key::PageDown, 0, 0)},
      {"Insert", Function(c.insert), false, Key(key::Insert, 0, 0)},
      {"Delete", Function(c.deleteKey), false, Key(key::Delete, 0, 0)},
      {"Shift+Left", Function(c.shiftLeft), false, Key(key::Left, S, 0)},
      {"Shift+Delete", Function(c.shiftDelete), false, Key(key::Delete, S, 0)},
      {"keypad End", Function(c.keypadEnd), false, Key(key::End, 0, 0)},
      {"keypad centre", Function(c.keypadCentre), false, none},
      {"Alt+Down", Function(c.down), true, Key(key::Down, A, 0)},
      {"F1", Function(c.function0 + 1), false, Key(key::F1, 0, 0)},
      {"F10", Function(c.function0 + 10), false, Key(key::F10, 0, 0)},
      {"F12", Function(c.function0 + 12), false, Key(123, 0, 0)},
      {"Shift+F1 as F13", Function(c.function0 + 13), false, Key(key::F1, S, 0)},
      {"Ctrl+F5 as F29", Function(c.function0 + 29), false, Key(key::F1 + 4, C, 0)},
      {"Alt+F4 as F52", Function(c.function0 + 52), false, Key(key::F1 + 3, A, 0)},
      {"Alt+F4 after Esc", Function(c.function0 + 4), true, Key(key::F1 + 3, A, 0)},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(TranslateKey(c, k.raw, k.afterEscape), k.expected) << k.name;
  }
}

TEST(KeyMappingTest, ResizeAndSuspendKeys) {
  const CursesCodes& c = NcursesCodes();
  EXPECT_EQ(TranslateKey(c, Function(c.resize), false).kind, InputEvent::Kind::Resize);
  EXPECT_TRUE(IsSuspendKey(Char(26)));
  // Code 26 is Ctrl-Z only as a character; as a function-key code it must not suspend.
  EXPECT_FALSE(IsSuspendKey(Function(26)));
  EXPECT_FALSE(IsSuspendKey(Char(3)));
}

TEST(KeyMappingTest, ModifiedKeysFromTerminfo) {
  CursesCodes c = NcursesCodes();
  const int ctrlLeft = c.function0 + 500;  // codes beyond the standard ones
  const int ctrlShiftEnd = c.function0 + 501;
  c.modified = {{ctrlLeft, key::Left, CtrlMask}, {ctrlShiftEnd, key::End, CtrlMask | ShiftMask}};
  EXPECT_EQ(TranslateKey(c, Function(ctrlLeft), false), Key(key::Left, CtrlMask, 0));
  EXPECT_EQ(TranslateKey(c, Function(ctrlShiftEnd), false), Key(key::End, CtrlMask | ShiftMask, 0));
  // In neither the modified list nor the F-key range, so the code means nothing.
  EXPECT_EQ(TranslateKey(c, Function(c.function0 + 502), false), InputEvent{});
}

TEST(KeyMappingTest, CodesFarFromTheFunctionKeysMeanNothing) {
  // No curses sends these, but a function-key code is any int; the distance
  // to KEY_F(0) must neither overflow nor wrap into the F-key range.
  CursesCodes far = NcursesCodes();
  // Ten below the maximum, so that the smallest int minus function0 would wrap to 11 in 32 bits,
  // the distance of F11, and the smallest plus 20 would wrap to 31, that of Ctrl+F7.
  far.function0 = std::numeric_limits<int>::max() - 10;
  struct Case {
    const CursesCodes& codes;
    int code;
  };
  const Case cases[] = {
      {NcursesCodes(), std::numeric_limits<int>::min()},
      {NcursesCodes(), std::numeric_limits<int>::min() + 20},
      {NcursesCodes(), std::numeric_limits<int>::max()},
      {far, std::numeric_limits<int>::min() + 20},
      {far, std::numeric_limits<int>::min()},
  };
  for (const Case& k : cases) {
    EXPECT_EQ(TranslateKey(k.codes, Function(k.code), false), InputEvent{}) << k.code;
  }
}

// Terminals differ in the bytes they send for one key: four of the sequences here are Home. Each
// must be found and give the key with its Shift state and no character.
TEST(KeyMappingTest, KnownSequencesNameTheKeysOfEveryTerminal) {
  struct Case {
    std::string_view bytes;
    int keyCode;
    int shift;
  };
  const Case cases[] = {
      {"\033[1~", key::Home, 0},
      {"\033[4~", key::End, 0},
      {"\033OH", key::Home, 0},
      {"\033OF", key::End, 0},
      {"\033[H", key::Home, 0},
      {"\033[F", key::End, 0},
      {"\033[7~", key::Home, 0},
      {"\033[8~", key::End, 0},
      {"\033[2~", key::Insert, 0},
      {"\033[3~", key::Delete, 0},
      {"\033[5~", key::PageUp, 0},
      {"\033[6~", key::PageDown, 0},
      {"\033OP", key::F1, 0},
      {"\033OS", key::F1 + 3, 0},
      {"\033[11~", key::F1, 0},
      {"\033[14~", key::F1 + 3, 0},
      {"\033[1;2A", key::Up, ShiftMask},
      {"\033[1;2D", key::Left, ShiftMask},
      {"\033[c", key::Right, ShiftMask},
      {"\033[b", key::Down, ShiftMask},
  };
  for (const auto& k : cases) {
    const auto known = FindKnownSequence(k.bytes);
    // ASSERT leaves the test before an empty result is dereferenced, so later rows are then not
    // tried. The messages drop the first byte, the escape, which a terminal would act on.
    ASSERT_TRUE(known.has_value()) << k.bytes.substr(1);
    EXPECT_EQ(KnownSequenceEvent(*known), Key(k.keyCode, k.shift, 0)) << k.bytes.substr(1);
  }
  EXPECT_FALSE(FindKnownSequence("\033[99~").has_value());
  // The beginning of a known sequence, here of Home's ESC [ 1 ~, is not a match by itself.
  EXPECT_FALSE(FindKnownSequence("\033[1").has_value());
}

TEST(KeyMappingTest, NoKnownSequenceIsAPrefixOfAnother) {
  // Curses cannot take a sequence that begins another: one of them would be lost.
  const auto all = KnownKeySequences();
  for (const auto& a : all) {
    for (const auto& b : all) {
      // Skips by address, not by bytes, so that two entries with equal bytes are still reported.
      if (&a == &b) continue;
      EXPECT_FALSE(b.bytes.starts_with(a.bytes)) << a.bytes.substr(1) << " / " << b.bytes.substr(1);
    }
  }
}

// One report can give several events, in order, or none, hence the list.
struct MouseCase {
  const char* name;
  unsigned long buttons;
  std::vector<InputEvent> expected;
};

// Curses counts the middle button as 2 and the right as 3, while the toolkit's events use 4 and 2.
// The button bits carry no order, so a report with both press and release must come out press
// first. The wheel becomes a plain Up or Down key without the mouse position.
TEST(KeyMappingTest, MouseReportsBecomePressAndRelease) {
  const CursesCodes& c = NcursesCodes();
  using K = InputEvent::Kind;
  const MouseCase cases[] = {
      {"left press", c.button1Pressed, {Mouse(K::MousePress, 1, 0, 12, 3)}},
      {"left release", c.button1Released, {Mouse(K::MouseRelease, 1, 0, 12, 3)}},
      {"right press is button 2", c.button3Pressed, {Mouse(K::MousePress, 2, 0, 12, 3)}},
      {"middle release is button 4", c.button2Released, {Mouse(K::MouseRelease, 4, 0, 12, 3)}},
      {"press and release in one report is a click",
       c.button1Released | c.button1Pressed,
       {Mouse(K::MousePress, 1, 0, 12, 3), Mouse(K::MouseRelease, 1, 0, 12, 3)}},
      {"shift+click", c.button1Pressed | c.buttonShift, {Mouse(K::MousePress, 1, ShiftMask, 12, 3)}},
      {"ctrl+alt+click",
       c.button1Pressed | c.buttonCtrl | c.buttonAlt,
       {Mouse(K::MousePress, 1, CtrlMask | AltMask, 12, 3)}},
      {"wheel up", c.wheelUp, {Key(key::Up, 0, 0)}},
      {"wheel down", c.wheelDown, {Key(key::Down, 0, 0)}},
      {"nothing of interest", 0, {}},
  };
  for (const auto& m : cases) {
    EXPECT_EQ(TranslateMouse(c, {12, 3, m.buttons}), m.expected) << m.name;
  }
}

// The times are passed in, so the test needs no waiting. A look is due before the first call of
// Checked; after it the interval runs from the time given there, its end included: 29 ms is too
// early, 30 ms is due.
TEST(KeyMappingTest, CheckRateAllowsOneLookPerInterval) {
  CheckRate rate(std::chrono::milliseconds(30));
  const auto t0 = CheckRate::Clock::time_point{} + std::chrono::hours(1);
  EXPECT_TRUE(rate.Due(t0));
  rate.Checked(t0);
  EXPECT_FALSE(rate.Due(t0 + std::chrono::milliseconds(29)));
  EXPECT_TRUE(rate.Due(t0 + std::chrono::milliseconds(30)));
}

}  // namespace
}  // namespace tk
