/*
 * Holds the lines, selection and scroll position of a list and handles its keys, clicks and
 * drawing. React passes input to MoveSelection, FindByLetter or Press, which change the selection
 * through SetListIndex; that is where the line is scrolled into view and the events are raised.
 * Adding, removing and clearing adjust listIndex_ directly and so raise none. Press and Draw must
 * agree on ControlRect, TopIndex and the scroll column.
 */
#include "toolkit/list_box.h"

#include <algorithm>
#include <iterator>

#include "toolkit/backend.h"
#include "toolkit/control_painter.h"
#include "toolkit/display_text.h"

namespace tk {
namespace {
// Folds A-Z only and compares unsigned bytes, so bytes beyond ASCII sort behind the ASCII ones;
// "abc" and "ABC" count as equal.
bool CaseBlindLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return static_cast<unsigned char>(lower(x)) < static_cast<unsigned char>(lower(y));
  });
}
}  // namespace

// A sorted list ignores index and puts the item behind its equals. Otherwise an index outside the
// list appends.
void ListBox::AddItem(std::string item, int index) {
  int at = static_cast<int>(items_.size());
  if (Sorted) {
    at = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), item, CaseBlindLess) - items_.begin());
  } else if (index >= 0 && index < at) {
    at = index;
  }
  items_.insert(items_.begin() + at, std::move(item));
  // An insertion at or before the selected line pushes it down, so the index follows it.
  if (listIndex_ >= at) ++listIndex_;
}

void ListBox::AddItems(std::vector<std::string> items) {
  const auto old = static_cast<std::ptrdiff_t>(items_.size());
  items_.insert(items_.end(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  if (!Sorted) return;
  const auto mid = items_.begin() + old;
  std::stable_sort(mid, items_.end(), CaseBlindLess);
  // Items added one by one go after equal ones: so do these.
  if (listIndex_ >= 0) {
    // New items less than the selected one will land before it, so their number is added. This has
    // to precede the merge, while the index still finds the item. With b and d in the list, d
    // selected, and a, c, d added, two are less and the index goes from 1 to 3.
    const std::string& selected = items_[static_cast<std::size_t>(listIndex_)];
    listIndex_ += static_cast<int>(std::lower_bound(mid, items_.end(), selected, CaseBlindLess) - mid);
  }
  std::inplace_merge(items_.begin(), mid, items_.end(), CaseBlindLess);
}

void ListBox::RemoveItem(int index) {
  if (index < 0 || index >= ListCount()) return;
  items_.erase(items_.begin() + index);
  // Removing the selected line leaves none selected; a selection further down moves up with its
  // line.
  if (listIndex_ == index) listIndex_ = -1;
  else if (listIndex_ > index) --listIndex_;
  TopIndex = std::clamp(TopIndex, 0, std::max(0, ListCount() - 1));
}

void ListBox::Clear() {
  items_.clear();
  listIndex_ = -1;
  TopIndex = 0;
}

const std::string& ListBox::List(int index) const {
  static const std::string empty;
  if (index < 0 || index >= ListCount()) return empty;
  return items_[static_cast<std::size_t>(index)];
}

void ListBox::SetList(int index, std::string item) {
  if (index < 0 || index >= ListCount()) return;
  items_[static_cast<std::size_t>(index)] = std::move(item);
}

void ListBox::SetListIndex(int index) {
  if (index < -1 || index >= ListCount()) index = -1;
  // Scrolls just far enough to show the line, even when it is selected already: with Height 5 and
  // TopIndex 0, index 7 gives TopIndex 3.
  if (index >= 0 && Height > 1) {
    if (index < TopIndex) TopIndex = index;
    if (index >= TopIndex + Height) TopIndex = index - Height + 1;
  }
  if (index == listIndex_) return;
  listIndex_ = index;
  SelectionChanged();
  Raise(OnClick);
}

Reaction ListBox::React(const ControlInput& input) {
  switch (input.kind) {
    case ControlInput::Kind::EnterArrives:
      if (ListIndex() >= 0) Activated();
      return Reaction::Used;
    case ControlInput::Kind::Key: MoveSelection(input.code); return Reaction::Used;
    case ControlInput::Kind::Character: return FindByLetter(input.code) ? Reaction::Used : Reaction::Ignored;
    case ControlInput::Kind::MouseDown: Press(input.x, input.y, input.doubleClick); return Reaction::Used;
    case ControlInput::Kind::Click: return Reaction::Used;  // a list is no button
    default: return Control::React(input);
  }
}

void ListBox::MoveSelection(int keyCode) {
  const int count = ListCount();
  if (count == 0) return;
  // Paging leaves one line of overlap: a height of 10 moves by 9.
  const int page = std::max(1, Height - 1);
  const int at = ListIndex();
  int to = at;
  switch (keyCode) {
    case key::Up:
    case key::Left: to = at - 1; break;
    case key::Down:
    case key::Right: to = at + 1; break;
    case key::PageUp: to = at - page; break;
    case key::PageDown: to = at + page; break;
    case key::Home: to = 0; break;
    case key::End: to = count - 1; break;
    default: return;
  }
  // With nothing selected, End picks the last line and the other movement keys the first.
  if (at < 0) to = keyCode == key::End ? count - 1 : 0;
  to = std::clamp(to, 0, count - 1);
  if (to != at) SetListIndex(to);
}

// A letter moves to the next item that starts with it.
bool ListBox::FindByLetter(int ascii) {
  if (ascii <= key::Space) return false;
  const int n = ListCount();
  for (int step = 1; step <= n; ++step) {
    const int i = (std::max(ListIndex(), -1) + step + n) % n;
    const std::string& item = List(i);
    if (!item.empty() && AsciiUpper(static_cast<unsigned char>(item[0])) == AsciiUpper(ascii)) {
      SetListIndex(i);
      return true;
    }
  }
  // A letter without a match still counts as used.
  return true;
}

void ListBox::Press(int x, int y, bool doubleClick) {
  const Rect r = ControlRect(*this);
  if (Height <= 1) {  // a one-row list works as a drop-down: each click steps on
    if (ListCount() > 0) SetListIndex((ListIndex() + 1) % ListCount());
    return;
  }
  // Must match the condition for the scroll column in Draw, or clicks would not fit what is shown.
  const bool bar = ListCount() > Height && r.w >= 2 && x == r.x + r.w - 1;
  if (bar) {
    // The end cells scroll by one line, the cells between them by a whole height, up or down by
    // the half that was clicked. The selection stays as it is.
    const int last = std::max(0, ListCount() - Height);
    if (y == r.y) TopIndex = std::max(0, TopIndex - 1);
    else if (y == r.y + r.h - 1) TopIndex = std::min(last, TopIndex + 1);
    else TopIndex = std::clamp(TopIndex + (y - r.y < r.h / 2 ? -Height : Height), 0, last);
    return;
  }
  const int index = TopIndex + (y - r.y);
  if (index < 0 || index >= ListCount()) return;
  if (index != ListIndex()) SetListIndex(index);
  if (doubleClick) {
    Activated();
    Raise(OnDblClick);
  }
}

void ListBox::Draw(ControlPainter& painter) const {
  Painter& p = painter.paint;
  const Rect r = ControlRect(*this);
  const Colours colours = painter.Own(*this);
  const bool focused = painter.Focused();
  const Colours bar = focused ? Colours{painter.C(12), painter.C(11)} : Colours{colours.fore, painter.C(14)};
  p.Fill(r, U' ', colours.fore, colours.back);
  if (r.h <= 1) {  // one row: the selected item, as a drop-down shows it
    const Colours shown = focused ? bar : colours;
    p.Fill(r, U' ', shown.fore, shown.back);
    p.Clipped({r.x, r.y, r.w - 1, 1}).Text(r.x, r.y, DisplayText(List(ListIndex())), shown.fore, shown.back);
    // The arrow as a button of its own (colours reversed), so that it stands
    // apart from whatever follows the box on its right.
    p.Put(r.x + r.w - 1, r.y, U'↓', colours.back, colours.fore);
    if (focused) painter.SetCursor(r.x, r.y);
    return;
  }
  const int count = ListCount();
  const bool scroll = count > r.h && r.w >= 2;
  const int textWidth = r.w - (scroll ? 1 : 0);
  for (int row = 0; row < r.h; ++row) {
    const int index = TopIndex + row;
    if (index >= count) break;
    const Colours line = index == ListIndex() ? bar : colours;
    const Rect cells{r.x, r.y + row, textWidth, 1};
    p.Fill(cells, U' ', line.fore, line.back);
    p.Clipped(cells).Text(r.x, r.y + row, DisplayText(List(index)), line.fore, line.back);
  }
  // The cursor shows where the focus is, also when no line is selected yet.
  if (focused) {
    // A selection scrolled out of view leaves the cursor on the top row.
    const int caret = ListIndex() >= TopIndex && ListIndex() < TopIndex + r.h ? ListIndex() - TopIndex : 0;
    painter.SetCursor(r.x, r.y + caret);
  }
  if (scroll) {
    const int x = r.x + r.w - 1;
    for (int row = 1; row < r.h - 1; ++row) p.Put(x, r.y + row, U'░', colours.fore, colours.back);
    p.Put(x, r.y, U'▲', colours.fore, colours.back);
    p.Put(x, r.y + r.h - 1, U'▼', colours.fore, colours.back);
    const int track = r.h - 2;
    const int last = count - r.h;
    if (track > 0) {
      // Scales 0..last to the track's cells: 30 lines in 10 rows give last 20 and track 8, so
      // TopIndex 10 puts the thumb at 10 * 7 / 20 = 3, and TopIndex 20 at 7, the lowest cell.
      const int thumb = last <= 0 ? 0 : std::clamp(TopIndex, 0, last) * (track - 1) / last;
      p.Put(x, r.y + 1 + thumb, U'█', colours.fore, colours.back);
    }
  }
}

}  // namespace tk
