// A backend without a terminal, for tests: a virtual screen of cells that a
// test reads back as text and colours, and a script of input events (keys,
// mouse, actions) that the toolkit's real event loop consumes. Message and
// input boxes can be answered from the script without being shown; every box
// is recorded.
//
//   tk::HeadlessSession s;                 // installs backend, UI and clock
//   s.AnswerMsgBox(tk::vbYes);             // the next message box says Yes
//   s.Type("plan.dxf").Tab().Enter();      // keys for the forms
//   MainForm().Show(true);                 // runs on the script
//   EXPECT_EQ(s.Text(0, 0, 80, 3), "...");  // golden text of a rectangle
//
// When a modal loop (a box, or a form shown modally) waits for input and
// the script is empty, the test fails at once and PollEvent throws
// ScriptExhausted so that it does not hang; the failure is reported to the
// test directly, so a handler that catches everything cannot hide it. When
// the program's own loop waits and the script is empty, the script has
// ended the program (as EndApplication(0)). A session that ends with box
// answers left over fails the test too (steps may be left over: a test may
// end its script with a step that must not be reached).
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/box_observer.h"
#include "toolkit/dialogs.h"
#include "toolkit/event_pacing.h"

namespace tk {

class Control;
class Form;

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend, public BoxObserver {
 public:
  explicit HeadlessBackend(int width = 80, int height = 25);

  // ---- Backend
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  int ColourCount() const override { return 16; }
  void WriteCell(int x, int y, const Cell& cell) override;
  void SetCursor(int x, int y, bool visible) override;
  void Flush() override { ++flushes; }
  bool PollEvent(InputEvent& event, int timeoutMs) override;
  bool MaybePending() override { return !script_.empty(); }
  // A step that a print job does not take (a click, another key, an
  // action) is left in the script for the windows after the job.
  bool JobEventPending() override;
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }

  // ---- the screen (each read draws the forms first, so it is current)
  Cell At(int x, int y);
  // Rows joined by '\n', trailing blanks of each row cut, as UTF-8.
  std::string Text();
  std::string Text(int left, int top, int width, int height);
  std::string Row(int y);
  // The rectangle a form takes on the screen (FormText(f) == Text(f.Left, f.Top, f.Width, f.Height)
  // where the terminal is the screen; in a larger one, shifted to where the screen lies).
  std::string FormText(const Form& form);
  // One hex digit (0-f) per cell, rows joined by '\n'.
  std::string ForeGrid(int left, int top, int width, int height);
  std::string BackGrid(int left, int top, int width, int height);
  // Where a text first appears on the screen (reading order); nullopt if not.
  std::optional<std::pair<int, int>> Find(std::string_view text);
  int CursorX() const { return cursorX_; }
  int CursorY() const { return cursorY_; }
  bool CursorVisible() const { return cursorVisible_; }

  // ---- the script (each call appends; all return *this for chaining)
  HeadlessBackend& Key(int keyCode, int shift = 0, int ascii = 0);
  HeadlessBackend& Type(std::string_view text);  // one key per byte
  HeadlessBackend& Tab() { return Key(key::Tab, 0, key::Tab); }
  HeadlessBackend& ShiftTab() { return Key(key::Tab, ShiftMask, 0); }
  HeadlessBackend& Enter() { return Key(key::Enter, 0, key::Enter); }
  HeadlessBackend& Escape() { return Key(key::Escape, 0, key::Escape); }
  HeadlessBackend& Space() { return Key(key::Space, 0, key::Space); }
  HeadlessBackend& Backspace() { return Key(key::Backspace, 0, key::Backspace); }
  HeadlessBackend& Delete() { return Key(key::Delete); }
  HeadlessBackend& Up() { return Key(key::Up); }
  HeadlessBackend& Down() { return Key(key::Down); }
  HeadlessBackend& Left() { return Key(key::Left); }
  HeadlessBackend& Right() { return Key(key::Right); }
  HeadlessBackend& Home() { return Key(key::Home); }
  HeadlessBackend& End() { return Key(key::End); }
  HeadlessBackend& PageUp() { return Key(key::PageUp); }
  HeadlessBackend& PageDown() { return Key(key::PageDown); }
  HeadlessBackend& F10() { return Key(key::F10); }
  HeadlessBackend& Alt(char letter);  // Alt+letter (access keys, menus)
  HeadlessBackend& Ctrl(int keyCode) { return Key(keyCode, CtrlMask); }
  HeadlessBackend& Press(int x, int y, int button = 1);
  HeadlessBackend& Release(int x, int y, int button = 1);
  HeadlessBackend& Click(int x, int y, int button = 1);        // press and release
  HeadlessBackend& DoubleClick(int x, int y, int button = 1);  // two clicks in quick succession
  // Clicks a control at (dx, dy) from its top-left cell (where it lies now;
  // Press, Release and Click take terminal cells).
  HeadlessBackend& ClickControl(const Control& control, int dx = 0, int dy = 0);
  // Clicks the first cell of a text on the screen as it is when the click
  // comes up in the script; fails the test (and throws ScriptExhausted) if
  // it is not there.
  HeadlessBackend& ClickText(std::string text);
  // Runs an action when the script reaches it (e.g. to check the screen
  // while a modal form is up, or to call a handler); not an input event.
  HeadlessBackend& Then(std::function<void()> action);
  // Changes the terminal size when reached (a Resize event follows).
  HeadlessBackend& ResizeTo(int width, int height);
  HeadlessBackend& Hangup();
  // Advances the virtual clock by ms before the next event.
  HeadlessBackend& Wait(int ms);
  std::size_t Pending() const { return script_.size(); }

  // ---- message and input boxes
  HeadlessBackend& AnswerMsgBox(int button);          // e.g. tk::vbYes
  HeadlessBackend& AnswerInputBox(std::string text);  // "" is Cancel
  std::vector<BoxRecord> boxes;                       // every box shown, in order
  std::optional<int> ScriptedMessageAnswer() override;
  std::optional<std::string> ScriptedInputAnswer() override;
  void BoxShown(const BoxRecord& record) override { boxes.push_back(record); }

  // The virtual clock: every scripted event moves it on (by a second, or a
  // few milliseconds inside a double click).
  std::int64_t NowMs() const { return now_; }

  int flushes = 0;
  int suspends = 0;
  int resumes = 0;

 protected:
  // Fails the running test (a non-fatal failure, reported at once).
  static void ReportFault(const std::string& message);
  // Fails the running test and throws ScriptExhausted, so that the toolkit's
  // loop that waits does not hang.
  [[noreturn]] static void Exhausted(const std::string& message);
  bool AnswersLeftOver() const { return !msgAnswers_.empty() || !inputAnswers_.empty(); }
  std::string AnswersLeftOverText() const;

 private:
  struct Step {
    InputEvent event;
    std::function<void()> action;  // when set, run instead of an event
    std::int64_t gapMs = 1000;
  };
  HeadlessBackend& Push(Step step);
  static Step MouseStep(InputEvent::Kind kind, int x, int y, int button);
  void ClickNext(int x, int y);  // a click as the very next events
  std::string Grid(int left, int top, int width, int height, bool fore);

  int width_;
  int height_;
  std::vector<Cell> cells_;
  int cursorX_ = 0, cursorY_ = 0;
  bool cursorVisible_ = false;
  std::deque<Step> script_;
  std::deque<int> msgAnswers_;
  std::deque<std::string> inputAnswers_;
  std::int64_t now_ = 1000000;
  std::int64_t pendingWait_ = 0;
};

// A headless test session: installs a HeadlessBackend as the backend, the
// forms toolkit as the UserInterface, the box observer and the virtual clock,
// with DoEvents looking at the script on every call; restores all of it and
// resets the toolkit's state (forms hidden and unloaded) on destruction,
// failing the test if box answers were left unused.
class HeadlessSession : public HeadlessBackend {
 public:
  explicit HeadlessSession(int width = 80, int height = 25);
  ~HeadlessSession() override;
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

 private:
  Backend* previousBackend_;
  UserInterface* previousUi_;
  BoxObserver* previousObserver_;
  MillisClock previousClock_;
  EventPacing previousPacing_;
};

}  // namespace tk
