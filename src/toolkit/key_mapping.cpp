/*
 * Translates what curses reports, key codes and mouse button bits, into the toolkit's input
 * events. The functions keep no state: the codes that depend on the terminal come in through
 * CursesCodes, and the caller says whether an escape came before the key. TranslateKey sends
 * characters and function keys down separate paths, while a fixed table covers escape sequences
 * matched by their bytes. Input without a meaning here comes back as a default event, or as an
 * empty list for the mouse.
 */
#include "toolkit/key_mapping.h"

#include <cstdint>

#include "toolkit/character_keys.h"

namespace tk {
namespace {

constexpr int kCtrlC = 3;
constexpr int kCtrlZ = 26;
constexpr int kDel = 127;
constexpr int kF11 = 122;
// The key code of a character that no key of a US keyboard gives (as for a
// character composed by an input method); never 0, which means swallowed.
constexpr int kComposedCharacter = 229;

InputEvent KeyEvent(int keyCode, int shift, int ascii) {
  InputEvent event;
  event.kind = InputEvent::Kind::Key;
  event.keyCode = keyCode;
  event.shift = shift;
  event.ascii = ascii;
  return event;
}

InputEvent CharacterEvent(int ch, int alt) {
  // With Alt the key is a command (access keys), not typing: no character.
  auto key = [alt](int keyCode, int shift, int ascii) { return KeyEvent(keyCode, shift | alt, alt ? 0 : ascii); };
  // The named keys must come before the Ctrl+letter range below, since Tab, Backspace, Enter and
  // Ctrl+C also have codes from 1 to 26.
  switch (ch) {
    case kCtrlC:
    // This skips the lambda on purpose of Alt: after another escape it is still a plain Escape,
    // with its character.
    case key::Escape: return KeyEvent(key::Escape, 0, key::Escape);
    case '\r':
    case '\n': return key(key::Enter, 0, key::Enter);
    case key::Tab: return key(key::Tab, 0, key::Tab);
    case key::Backspace:
    case kDel: return key(key::Backspace, 0, key::Backspace);
    // Terminals send code 0 for Ctrl+Space.
    case 0: return key(key::Space, CtrlMask, 0);
    case key::Space: return key(key::Space, 0, key::Space);
    default: break;
  }
  // Code 1 becomes 'A' with Ctrl and code 19 becomes 'S'; the character stays the control code
  // itself.
  if (ch >= 1 && ch <= kCtrlZ) return key('A' + ch - 1, CtrlMask, ch);
  // This leaves 28 to 31, which are swallowed.
  if (ch < key::Space) return {};
  if (ch < kDel) {
    // Printable ASCII: the codes of a US keyboard, as the toolkit defines them.
    const InputEvent typed = CharacterKeyEvent(static_cast<char>(ch));
    return key(typed.keyCode, typed.shift, ch);
  }
  if (ch < 0xA0) return {};  // C1 controls
  // All these characters share one key code, and only ascii tells them apart: 233 gives key code
  // 229 with ascii 233. With Alt the character is dropped too.
  return key(kComposedCharacter, 0, ch);
}

InputEvent FunctionKeyEvent(const CursesCodes& c, int code, int alt) {
  struct Binding {
    int code;
    int keyCode;
    int shift;
  };
  const Binding bindings[] = {
      {c.down, key::Down, 0},
      {c.up, key::Up, 0},
      {c.left, key::Left, 0},
      {c.right, key::Right, 0},
      {c.home, key::Home, 0},
      {c.end, key::End, 0},
      {c.pageUp, key::PageUp, 0},
      {c.pageDown, key::PageDown, 0},
      {c.insert, key::Insert, 0},
      {c.deleteKey, key::Delete, 0},
      {c.backspace, key::Backspace, 0},
      {c.enter, key::Enter, 0},
      {c.backTab, key::Tab, ShiftMask},
      {c.shiftLeft, key::Left, ShiftMask},
      {c.shiftRight, key::Right, ShiftMask},
      {c.shiftHome, key::Home, ShiftMask},
      {c.shiftEnd, key::End, ShiftMask},
      {c.shiftDelete, key::Delete, ShiftMask},
      {c.shiftInsert, key::Insert, ShiftMask},
      {c.shiftPageUp, key::PageUp, ShiftMask},
      {c.shiftPageDown, key::PageDown, ShiftMask},
      {c.keypadHome, key::Home, 0},
      {c.keypadPageUp, key::PageUp, 0},
      {c.keypadEnd, key::End, 0},
      {c.keypadPageDown, key::PageDown, 0},
  };
  auto event = [alt](int keyCode, int shift) {
    // For these two keys the key code is also the character, so they type the same as when they
    // arrive as characters.
    const int ascii = (keyCode == key::Enter || keyCode == key::Backspace) && !alt ? keyCode : 0;
    return KeyEvent(keyCode, shift | alt, ascii);
  };
  if (code == c.resize) {
    // The event only says that the size changed; x and y are not filled in here.
    InputEvent resize;
    resize.kind = InputEvent::Kind::Resize;
    return resize;
  }
  for (const auto& b : bindings) {
    // A binding whose code is 0 is passed over, or a raw code of 0 would match it. The first match
    // wins.
    if (b.code != 0 && code == b.code) return event(b.keyCode, b.shift);
  }
  for (const auto& m : c.modified) {
    if (code == m.code) return event(m.keyCode, m.shift);
  }
  // Function keys: terminals report the modified forms as F13 and up, twelve
  // to a modifier (Shift, Ctrl, Ctrl+Shift, Alt).
  // In 64 bits: a code far from KEY_F(0) (none that curses sends, but the
  // code is an int from the terminal library) must not overflow the difference.
  const std::int64_t distance = std::int64_t{code} - c.function0;
  // The upper limit of 60 is five groups of twelve, which keeps the index into kModifiers within
  // its five entries.
  if (distance >= 1 && distance <= 60) {
    const int n = static_cast<int>(distance);
    constexpr int kModifiers[] = {0, ShiftMask, CtrlMask, CtrlMask | ShiftMask, AltMask};
    // F13 has n = 13, so f = 0 and group 1: Shift+F1. F24 has f = 11, also in group 1: Shift+F12,
    // with key code 122 + 11 - 10 = 123.
    const int f = (n - 1) % 12;
    const int keyCode = f < 10 ? key::F1 + f : kF11 + f - 10;
    return event(keyCode, kModifiers[(n - 1) / 12]);
  }
  return {};
}

// Terminals differ in what they send, so one key may have several entries; Home has four.
constexpr KnownSequence kKnownSequences[] = {
    {"\033[1~", key::Home, 0},
    {"\033[7~", key::Home, 0},
    {"\033OH", key::Home, 0},
    {"\033[H", key::Home, 0},
    {"\033[4~", key::End, 0},
    {"\033[8~", key::End, 0},
    {"\033OF", key::End, 0},
    {"\033[F", key::End, 0},
    {"\033[2~", key::Insert, 0},
    {"\033[3~", key::Delete, 0},
    {"\033[5~", key::PageUp, 0},
    {"\033[6~", key::PageDown, 0},
    {"\033OP", key::F1, 0},
    {"\033OQ", key::F1 + 1, 0},
    {"\033OR", key::F1 + 2, 0},
    {"\033OS", key::F1 + 3, 0},
    {"\033[11~", key::F1, 0},
    {"\033[12~", key::F1 + 1, 0},
    {"\033[13~", key::F1 + 2, 0},
    {"\033[14~", key::F1 + 3, 0},
    {"\033[1;2A", key::Up, ShiftMask},
    {"\033[1;2B", key::Down, ShiftMask},
    {"\033[1;2C", key::Right, ShiftMask},
    {"\033[1;2D", key::Left, ShiftMask},
    {"\033[a", key::Up, ShiftMask},
    {"\033[b", key::Down, ShiftMask},
    {"\033[c", key::Right, ShiftMask},
    {"\033[d", key::Left, ShiftMask},
};

}  // namespace

// The table lasts as long as the program, so the span may be kept.
std::span<const KnownSequence> KnownKeySequences() { return kKnownSequences; }

// Only a complete sequence matches; the beginning of one finds nothing.
std::optional<KnownSequence> FindKnownSequence(std::string_view bytes) {
  for (const auto& known : kKnownSequences) {
    if (known.bytes == bytes) return known;
  }
  return std::nullopt;
}

InputEvent KnownSequenceEvent(const KnownSequence& known) { return KeyEvent(known.keyCode, known.shift, 0); }

// This looks at the raw key, because TranslateKey would turn the same code into an ordinary Ctrl+Z
// event. The flag matters, as function key codes are a separate set of numbers.
bool IsSuspendKey(RawKey key) { return !key.functionKey && key.code == kCtrlZ; }

InputEvent TranslateKey(const CursesCodes& codes, RawKey key, bool afterEscape) {
  // Terminals commonly send Alt with a key as an escape followed by that key.
  const int alt = afterEscape ? AltMask : 0;
  if (key.functionKey) return FunctionKeyEvent(codes, key.code, alt);
  return CharacterEvent(key.code, alt);
}

std::vector<InputEvent> TranslateMouse(const CursesCodes& c, RawMouse mouse) {
  int shift = 0;
  if (mouse.buttons & c.buttonShift) shift |= ShiftMask;
  if (mouse.buttons & c.buttonCtrl) shift |= CtrlMask;
  if (mouse.buttons & c.buttonAlt) shift |= AltMask;
  // The button numbers change on the way: curses button 3 becomes 2, and button 2 becomes 4.
  struct Binding {
    unsigned long bit;
    InputEvent::Kind kind;
    int button;
  };
  // Presses before releases, so that a report holding both is a click.
  const Binding bindings[] = {
      {c.button1Pressed, InputEvent::Kind::MousePress, 1},    {c.button3Pressed, InputEvent::Kind::MousePress, 2},
      {c.button2Pressed, InputEvent::Kind::MousePress, 4},    {c.button1Released, InputEvent::Kind::MouseRelease, 1},
      {c.button3Released, InputEvent::Kind::MouseRelease, 2}, {c.button2Released, InputEvent::Kind::MouseRelease, 4},
  };
  // One report can hold several bits, and each gives an event of its own at the same position and
  // with the same modifiers.
  std::vector<InputEvent> events;
  for (const auto& b : bindings) {
    if (b.bit != 0 && (mouse.buttons & b.bit)) {
      InputEvent event;
      event.kind = b.kind;
      event.button = b.button;
      event.shift = shift;
      event.x = mouse.x;
      event.y = mouse.y;
      events.push_back(event);
    }
  }
  // The wheel counts only when no button changed. A turn becomes one Up or Down key with the
  // modifiers, and the mouse position is lost.
  if (!events.empty()) return events;
  if (c.wheelUp != 0 && (mouse.buttons & c.wheelUp)) return {KeyEvent(key::Up, shift, 0)};
  if (c.wheelDown != 0 && (mouse.buttons & c.wheelDown)) return {KeyEvent(key::Down, shift, 0)};
  return {};
}

}  // namespace tk
