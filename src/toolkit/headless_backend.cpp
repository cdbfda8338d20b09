/*
 * Plays a test's script to the toolkit's event loop and keeps the screen in an array of cells, row
 * after row. The script calls queue steps through Push, and PollEvent takes them from the front,
 * moves the virtual clock by each step's gap and then either runs an action or hands out an event.
 * Reading the screen flushes pending drawing first, so a test sees the state after the last step.
 * HeadlessSession puts such a backend in place of the global one, with its clock and observer, and
 * puts the former ones back at the end.
 */
#include "toolkit/headless_backend.h"

#include <gtest/gtest.h>

#include <utility>

#include "toolkit/application.h"
#include "toolkit/character_keys.h"
#include "toolkit/display_text.h"
#include "toolkit/forms.h"

namespace tk {
namespace {

std::string Trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

HeadlessBackend::HeadlessBackend(int width, int height)
    : width_(width), height_(height), cells_(static_cast<std::size_t>(width * height)) {}

void HeadlessBackend::WriteCell(int x, int y, const Cell& cell) {
  // Without the test on x, a cell past the right edge would land in the next row: at width 80,
  // (80, 0) has index 80, which is (0, 1).
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  cells_[static_cast<std::size_t>(y * width_ + x)] = cell;
}

void HeadlessBackend::SetCursor(int x, int y, bool visible) {
  cursorX_ = x;
  cursorY_ = y;
  cursorVisible_ = visible;
}

bool HeadlessBackend::JobEventPending() {
  // Only the front step counts, and it stays in the queue: a hangup behind a click is not reported
  // until the click has been polled.
  if (script_.empty() || script_.front().action) return false;
  const InputEvent& next = script_.front().event;
  return next.kind == InputEvent::Kind::Resize || next.kind == InputEvent::Kind::Hangup ||
         (next.kind == InputEvent::Kind::Key && next.keyCode == key::Escape);
}

bool HeadlessBackend::PollEvent(InputEvent& event, int timeoutMs) {
  if (!script_.empty()) {
    Step step = std::move(script_.front());
    // The step leaves the queue before its action runs, because the action may put new steps at
    // the front (ClickNext does); removing it afterwards would drop the new press instead.
    script_.pop_front();
    now_ += step.gapMs;
    if (step.action) {
      // An empty event gives the loop that polled a chance to see what the
      // action changed (a form hidden, say) before it waits again.
      step.action();
      event = InputEvent{};
      return true;
    }
    if (step.event.kind == InputEvent::Kind::Resize) {
      // The new size and blank cells are in place before the event goes out, so whoever handles it
      // already reads the new Width and Height. The old cells cannot stay, as their index depends
      // on the width.
      width_ = step.event.x;
      height_ = step.event.y;
      cells_.assign(static_cast<std::size_t>(width_ * height_), Cell{});
    }
    event = step.event;
    return true;
  }
  // A poll with a time limit returns at once when the script is empty, and the virtual clock
  // stands still. Only a negative limit, a wait without end, reaches the cases below.
  if (timeoutMs >= 0) return false;
  const Application& app = Application::Get();
  if (!app.InModalLoop()) {
    EndApplication(0);  // the program's own loop: the script has ended the program
    return false;
  }
  const Form* waiting = app.FrontForm();
  Exhausted("the script ran out while the modal form \"" + (waiting != nullptr ? waiting->Caption : std::string()) +
            "\" waited for input");
}

void HeadlessBackend::ReportFault(const std::string& message) { ADD_FAILURE() << "Headless script: " << message; }

void HeadlessBackend::Exhausted(const std::string& message) {
  ReportFault(message);
  throw ScriptExhausted(message);
}

std::string HeadlessBackend::AnswersLeftOverText() const {
  return "the session ended with " + std::to_string(msgAnswers_.size()) + " message box and " +
         std::to_string(inputAnswers_.size()) + " input box answer(s) unused";
}

Cell HeadlessBackend::At(int x, int y) {
  FlushScreen();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Cell{};
  return cells_[static_cast<std::size_t>(y * width_ + x)];
}

std::string HeadlessBackend::Text() { return Text(0, 0, width_, height_); }

std::string HeadlessBackend::Row(int y) { return Text(0, y, width_, 1); }

std::string HeadlessBackend::FormText(const Form& form) {
  const Rect screen = Application::Get().ScreenRect();
  return Text(screen.x + form.Left, screen.y + form.Top, form.Width, form.Height);
}

std::string HeadlessBackend::Text(int left, int top, int width, int height) {
  FlushScreen();
  std::string out;
  for (int y = top; y < top + height; ++y) {
    std::string row;
    for (int x = left; x < left + width; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
      const char32_t ch = inside ? cells_[static_cast<std::size_t>(y * width_ + x)].ch : U' ';
      if (ch != kRightHalf) row += Utf8(ch);  // a wide character's second cell
    }
    // The break goes before each row but the first, so blank rows still count as empty lines and
    // the text does not end with a break of its own.
    if (y > top) out += '\n';
    out += Trimmed(std::move(row));
  }
  return out;
}

// Unlike Text, this neither trims rows nor skips the second half of a wide character: each row has
// exactly width digits, so a digit's place in its row is its column less left. Colour 12 shows as
// 'c', and cells outside the screen show the colours of a default Cell.
std::string HeadlessBackend::Grid(int left, int top, int width, int height, bool fore) {
  FlushScreen();
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (int y = top; y < top + height; ++y) {
    if (y > top) out += '\n';
    for (int x = left; x < left + width; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < width_ && y < height_;
      const Cell cell = inside ? cells_[static_cast<std::size_t>(y * width_ + x)] : Cell{};
      out += kHex[(fore ? cell.fore : cell.back) & 15];
    }
  }
  return out;
}

std::string HeadlessBackend::ForeGrid(int left, int top, int width, int height) {
  return Grid(left, top, width, height, true);
}

std::string HeadlessBackend::BackGrid(int left, int top, int width, int height) {
  return Grid(left, top, width, height, false);
}

std::optional<std::pair<int, int>> HeadlessBackend::Find(std::string_view text) {
  FlushScreen();
  const std::u32string wanted = DisplayText(text);
  for (int y = 0; y < height_; ++y) {
    std::u32string row;
    std::vector<int> columns;  // of each character of row
    for (int x = 0; x < width_; ++x) {
      const char32_t ch = cells_[static_cast<std::size_t>(y * width_ + x)].ch;
      if (ch == kRightHalf) continue;
      row.push_back(ch);
      columns.push_back(x);
    }
    const auto at = row.find(wanted);
    // The index counts characters, not cells, so it goes through columns: after a wide character
    // in cells 0 and 1, the next one has index 1 but column 2. A text is found only within one
    // row.
    if (at != std::u32string::npos) return std::make_pair(columns[at], y);
  }
  return std::nullopt;
}

HeadlessBackend& HeadlessBackend::Push(Step step) {
  // Waits add up and go to the next step queued, once: Wait(500).Enter() gives the key a gap of
  // 1000 + 500 = 1500 ms. A wait with no step after it never moves the clock.
  step.gapMs += pendingWait_;
  pendingWait_ = 0;
  script_.push_back(std::move(step));
  return *this;
}

HeadlessBackend& HeadlessBackend::Key(int keyCode, int shift, int ascii) {
  Step step;
  step.event.kind = InputEvent::Kind::Key;
  step.event.keyCode = keyCode;
  step.event.shift = shift;
  step.event.ascii = ascii;
  return Push(std::move(step));
}

HeadlessBackend& HeadlessBackend::Type(std::string_view text) {
  for (char ch : text) {
    Step step;
    step.event = CharacterKeyEvent(ch);
    Push(std::move(step));
  }
  return *this;
}

HeadlessBackend& HeadlessBackend::Alt(char letter) {
  // Letter keys are coded by their capital, so Alt('f') sends the code of 'F'; other characters
  // pass unchanged.
  const char upper = letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
  return Key(upper, AltMask, 0);
}

HeadlessBackend::Step HeadlessBackend::MouseStep(InputEvent::Kind kind, int x, int y, int button) {
  Step step;
  step.event.kind = kind;
  step.event.x = x;
  step.event.y = y;
  step.event.button = button;
  // A release follows its press closely; a press comes a while after the last event.
  step.gapMs = kind == InputEvent::Kind::MouseRelease ? 10 : 1000;
  return step;
}

// Puts a click ahead of the steps still queued, for use from a running action. The release is
// pushed first so that the press ends up in front of it. Going round Push leaves a pending Wait
// for the step it was meant for.
void HeadlessBackend::ClickNext(int x, int y) {
  Step press = MouseStep(InputEvent::Kind::MousePress, x, y, 1);
  press.gapMs = 0;
  script_.push_front(MouseStep(InputEvent::Kind::MouseRelease, x, y, 1));
  script_.push_front(std::move(press));
}

HeadlessBackend& HeadlessBackend::Press(int x, int y, int button) {
  return Push(MouseStep(InputEvent::Kind::MousePress, x, y, button));
}

HeadlessBackend& HeadlessBackend::Release(int x, int y, int button) {
  return Push(MouseStep(InputEvent::Kind::MouseRelease, x, y, button));
}

HeadlessBackend& HeadlessBackend::Click(int x, int y, int button) { return Press(x, y, button).Release(x, y, button); }

HeadlessBackend& HeadlessBackend::DoubleClick(int x, int y, int button) {
  Click(x, y, button);
  Press(x, y, button);
  // The last step is the press just queued. With gaps of 10 ms for the release and 10 ms here, the
  // second press comes 20 ms after the first. A pending Wait is not lost, as the first press has
  // already taken it.
  script_.back().gapMs = 10;
  return Release(x, y, button);
}

HeadlessBackend& HeadlessBackend::ClickControl(const Control& control, int dx, int dy) {
  // The control's place is read when the click comes up, as it may move.
  const Control* c = &control;
  // The step holds only a pointer, so the control must still exist when the script reaches it.
  return Then([this, c, dx, dy] {
    const Rect screen = Application::Get().ScreenRect();
    ClickNext(screen.x + c->ScreenLeft() + dx, screen.y + c->ScreenTop() + dy);
  });
}

HeadlessBackend& HeadlessBackend::ClickText(std::string text) {
  return Then([this, text] {
    const auto at = Find(text);
    if (!at) Exhausted("ClickText: \"" + text + "\" is not on the screen");
    ClickNext(at->first, at->second);
  });
}

HeadlessBackend& HeadlessBackend::Then(std::function<void()> action) {
  Step step;
  step.action = std::move(action);
  // An action takes no time of its own; the clock moves for it only by a Wait queued before it.
  step.gapMs = 0;
  return Push(std::move(step));
}

HeadlessBackend& HeadlessBackend::ResizeTo(int width, int height) {
  Step step;
  step.event.kind = InputEvent::Kind::Resize;
  step.event.x = width;
  step.event.y = height;
  return Push(std::move(step));
}

HeadlessBackend& HeadlessBackend::Hangup() {
  Step step;
  step.event.kind = InputEvent::Kind::Hangup;
  return Push(std::move(step));
}

HeadlessBackend& HeadlessBackend::Wait(int ms) {
  pendingWait_ += ms;
  return *this;
}

HeadlessBackend& HeadlessBackend::AnswerMsgBox(int button) {
  msgAnswers_.push_back(button);
  return *this;
}

HeadlessBackend& HeadlessBackend::AnswerInputBox(std::string text) {
  inputAnswers_.push_back(std::move(text));
  return *this;
}

std::optional<int> HeadlessBackend::ScriptedMessageAnswer() {
  if (msgAnswers_.empty()) return std::nullopt;
  const int answer = msgAnswers_.front();
  msgAnswers_.pop_front();
  return answer;
}

std::optional<std::string> HeadlessBackend::ScriptedInputAnswer() {
  // No answer left is not the same as a queued empty text, which stands for Cancel.
  if (inputAnswers_.empty()) return std::nullopt;
  std::string answer = std::move(inputAnswers_.front());
  inputAnswers_.pop_front();
  return answer;
}

// Each setter returns what was installed before, and the members keep it for the destructor. The
// clock's lambda holds this, so it must not stay installed after the session is gone.
HeadlessSession::HeadlessSession(int width, int height)
    : HeadlessBackend(width, height),
      previousBackend_(SetBackend(this)),
      previousUi_(InstallUserInterface(&FormsUserInterface())),
      previousObserver_(SetBoxObserver(this)),
      previousClock_(SetClock([this] { return NowMs(); })) {
  EventPacing pacing;
  pacing.callsPerClockRead = 1;
  pacing.inputIntervalMs = 0;
  previousPacing_ = SetEventPacing(pacing);
  ResetToolkit();
}

HeadlessSession::~HeadlessSession() {
  if (AnswersLeftOver()) ReportFault(AnswersLeftOverText());
  // The reset runs while this session's backend and clock are still installed. The former ones
  // then return in reverse order of installation, so nested sessions must end innermost first.
  ResetToolkit();
  SetEventPacing(previousPacing_);
  SetClock(std::move(previousClock_));
  SetBoxObserver(previousObserver_);
  InstallUserInterface(previousUi_);
  SetBackend(previousBackend_);
}

}  // namespace tk
