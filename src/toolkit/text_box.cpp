#include "toolkit/text_box.h"

#include <algorithm>

#include "toolkit/backend.h"
#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"

namespace tk {
namespace {

// Takes the selected bytes of the box out of text (its Text); at becomes
// the start of the selection. False when nothing is selected.
bool CutSelection(const TextBox& box, std::string& text, std::size_t& at) {
  const int size = static_cast<int>(text.size());
  const int from = std::clamp(box.SelStart, 0, size);
  const int to = std::clamp(box.SelStart + box.SelLength, from, size);
  if (to == from) return false;
  text.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  at = static_cast<std::size_t>(from);
  return true;
}

}  // namespace

void TextBox::SetText(std::string text) {
  text_ = std::move(text);
  SelStart = std::clamp(SelStart, 0, static_cast<int>(text_.size()));
  SelLength = 0;
  Raise(OnChange);
}

Reaction TextBox::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::Key: return MoveKey(input.code) ? Reaction::Used : Reaction::Ignored;
    case ControlInput::Kind::Character: return Edit(input.code) ? Reaction::Used : Reaction::Ignored;
    case ControlInput::Kind::MouseDown: {
      const Rect content = ContentRect(*this);
      // The character under the cell pressed (the one it is part of, if wide).
      const auto units = DisplayUnits(text_);
      auto unit = static_cast<std::size_t>(std::max(0, scroll_));
      for (int cell = content.x; unit < units.size(); ++unit) {
        cell += CellWidth(units[unit].ch);
        if (cell > input.x) break;
      }
      SelStart = unit < units.size() ? static_cast<int>(units[unit].offset) : static_cast<int>(text_.size());
      SelLength = 0;
      return Control::React(input);
    }
    default: return Control::React(input);
  }
}

bool TextBox::MoveKey(int keyCode) {
  if (keyCode == key::Delete) {
    std::string text = text_;
    std::size_t from = 0;
    if (CutSelection(*this, text, from)) {
      SetText(std::move(text));
      SelStart = static_cast<int>(from);
      return true;
    }
  }
  if (SelLength != 0 &&
      (keyCode == key::Left || keyCode == key::Right || keyCode == key::Home || keyCode == key::End)) {
    SelStart = std::clamp(SelStart + SelLength, 0, static_cast<int>(text_.size()));
    SelLength = 0;  // a move starts from the cursor, at the selection's end
  }
  const auto units = DisplayUnits(text_);
  std::size_t at = 0;
  while (at < units.size() && units[at].offset < static_cast<std::size_t>(std::max(0, SelStart))) ++at;
  auto offsetOf = [&](std::size_t unit) {
    return unit < units.size() ? static_cast<int>(units[unit].offset) : static_cast<int>(text_.size());
  };
  switch (keyCode) {
    case key::Left: SelStart = offsetOf(at > 0 ? at - 1 : 0); return true;
    case key::Right: SelStart = offsetOf(std::min(units.size(), at + 1)); return true;
    case key::Home: SelStart = 0; return true;
    case key::End: SelStart = static_cast<int>(text_.size()); return true;
    case key::Delete:
      if (at < units.size()) {
        std::string text = text_;
        text.erase(units[at].offset, units[at].length);
        const int keep = offsetOf(at);
        SetText(std::move(text));
        SelStart = keep;
      }
      return true;
    default: return false;
  }
}

// Enter and Esc are left to the form's buttons.
bool TextBox::Edit(int ascii) {
  if (ascii == key::Enter || ascii == key::Escape) return false;
  std::string text = text_;
  auto at = static_cast<std::size_t>(std::clamp(SelStart, 0, static_cast<int>(text.size())));
  const bool editing = ascii == key::Backspace || (ascii >= key::Space && ascii != 127);
  if (editing && CutSelection(*this, text, at) && ascii == key::Backspace) {
    SetText(std::move(text));
    SelStart = static_cast<int>(at);
    return true;
  }
  if (ascii == key::Backspace) {
    if (at == 0) return true;
    const auto units = DisplayUnits(std::string_view(text).substr(0, at));
    const std::size_t from = units.empty() ? at - 1 : units.back().offset;
    text.erase(from, at - from);
    SetText(std::move(text));
    SelStart = static_cast<int>(from);
    return true;
  }
  if (ascii < key::Space || ascii == 127) return true;
  const std::string typed = Utf8(static_cast<char32_t>(ascii));
  if (MaxLength > 0 && static_cast<int>(text.size() + typed.size()) > MaxLength) return true;
  text.insert(at, typed);
  SetText(std::move(text));
  SelStart = static_cast<int>(at + typed.size());
  return true;
}

void TextBox::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  p.Fill(r, U' ', colours.fore, colours.back);
  Rect line{r.x, r.y, r.w, 1};
  if (Border != BorderStyle::None && r.h >= 3 && r.w >= 3) {
    p.Box(r, false, colours.fore, colours.back);
    line = {r.x + 1, r.y + r.h / 2, r.w - 2, 1};
  }
  const bool focused = painter.Focused();
  // Without the focus a path box shows the end of its text, marked as cut.
  const bool endShown = ShowEnd && !focused;
  const std::string shown = endShown ? EndShown(text_, line.w, CurrentBackend().ShowsUnicode()) : std::string();
  const auto units = DisplayUnits(endShown ? shown : text_);
  // The cursor stands at the end of the selection (at SelStart without one).
  const auto selFrom = static_cast<std::size_t>(std::max(0, SelStart));
  const auto selTo = static_cast<std::size_t>(std::max(SelStart, SelStart + SelLength));
  int cursor = 0;
  while (cursor < static_cast<int>(units.size()) && units[static_cast<std::size_t>(cursor)].offset < selTo) ++cursor;
  const int count = static_cast<int>(units.size());
  const int ownCount = endShown ? static_cast<int>(DisplayUnits(text_).size()) : count;
  auto cellsOf = [&](int from, int to) {
    int cells = 0;
    for (int i = from; i < to; ++i) cells += CellWidth(units[static_cast<std::size_t>(i)].ch);
    return cells;
  };
  int& scroll = scroll_;
  if (endShown) {
    // Drawn from the shown text's start; kept as where the text's own units
    // would start, so that a click lands on the character under it.
    scroll = ownCount - count;
  } else {
    // Keep the cursor in view, with a cell for it.
    if (cursor < scroll) scroll = cursor;
    while (scroll < cursor && cellsOf(scroll, cursor) + 1 > line.w) ++scroll;
  }
  scroll = std::clamp(scroll, 0, ownCount);
  Painter inner = p.Clipped(line);
  int x = line.x;
  for (int i = endShown ? 0 : scroll; i < count && x < line.x + line.w; ++i) {
    const auto& unit = units[static_cast<std::size_t>(i)];
    const bool selected = focused && unit.offset >= selFrom && unit.offset < selTo;
    x = inner.Put(x, line.y, unit.ch, selected ? colours.back : colours.fore, selected ? colours.fore : colours.back);
  }
  if (focused) painter.SetCursor(line.x + cellsOf(scroll, cursor), line.y);
}

}  // namespace tk
