// The toolkit's one event loop and its state: the forms on the screen and
// their z-order, modal loops, the open menu, focus, the colour table and the
// cell buffer. Internal to the toolkit; the public face is forms.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "toolkit/event_pacing.h"
#include "toolkit/forms.h"
#include "toolkit/menus.h"
#include "toolkit/screen_buffer.h"

namespace tk {

// The menu being used, if any: a form's menu bar with one entry selected
// and, when that entry has items, its drop-down open.
struct MenuState {
  Form* form = nullptr;  // nullptr: no menu in use
  int top = 0;           // index among the visible bar entries
  int item = -1;         // index among the visible items, -1 when none
};

class Application {
 public:
  static Application& Get();

  void Register(Form& form);
  void Unregister(Form& form);

  void ShowForm(Form& form, bool modal);
  void HideForm(Form& form);
  void UnloadForm(Form& form);
  void MoveForm(Form& form, int left, int top, int width, int height);
  void BringToFront(Form& form);
  Form* FrontForm() const;  // the form that takes the input
  bool InModalLoop() const { return !modal_.empty(); }
  void FocusControl(Control& control);

  int Run();
  void End(int status);
  bool Ending() const { return ending_; }
  void DoEvents();
  // The calls before DoEvents next reads the clock, counted as made.
  int TakeIdleDoEvents();
  // DoEvents for a job without a window (see UserInterface::DoJobEvents).
  JobInput DoJobEvents();
  void Dispatch(const InputEvent& event);
  void FlushNow();
  void Reset();
  void HideAll();
  void ShowAll();

  int Colour(int entry) const;
  const std::array<int, 18>& ColourTable() const { return colours_; }
  void SetColour(int entry, int colour);
  // Forms in drawing order, bottom to top (modal forms above the rest).
  std::vector<Form*> DrawingOrder() const;
  const MenuState& Menu() const { return menu_; }
  ScreenBuffer& Buffer() { return buffer_; }
  bool TooSmall() const;
  // Where the program's screen lies in the terminal.
  Rect ScreenRect() const;
  // The cells drawn, in the screen's coordinates: the screen, or the whole
  // terminal around it while a window maximized to the terminal shows.
  Rect DrawingArea() const;

  EventPacing pacing;

 private:
  Application();
  void RunModal(Form& form);
  // DoEvents once its calls are counted off: input (for a job: only resize
  // and hang-up, an Esc noted in jobStopAsked_) and the paced flush.
  void PollPaced(bool job);
  // The next event (waiting as Backend::PollEvent does): input held back
  // during a job first.
  bool NextEvent(InputEvent& event, int timeoutMs);
  void HandleKey(const InputEvent& event);
  void HandleMouse(const InputEvent& event);
  // The title bar's buttons, and their keys: Ctrl+F9 minimizes, Ctrl+F10
  // maximizes (or restores a maximized window), Ctrl+F5 restores, Alt+Space
  // opens the window menu.
  void TitleBarPress(Form& form, int x);
  bool WindowKey(Form& form, int keyCode, int shift);
  bool WindowMenu(Form& form);  // Alt+Space: the commands as a list
  void Minimize(Form& form);
  void Maximize(Form& form);
  void Restore(Form& form);
  void FitMaximized();  // after the terminal's size changed
  Rect MaximizedRect(const Form& form) const;
  void ControlRelease(Control& control, const InputEvent& event);
  void CharacterKey(Form& form, Control& control, int ascii);
  // Alt+letter reaches the menu bar first; a plain letter only controls.
  bool AccessKey(Form& form, char32_t letter, bool menus);
  void MenuKey(const InputEvent& event);
  void MenuPress(int x, int y);
  void OpenMenu(Form& form, int top);
  void CloseMenu();
  void ChooseMenu(tk::Menu& menu);
  Control* NextInTabOrder(Form& form, Control* from, int direction);
  Control* ControlAt(Form& form, int x, int y);
  Form* FormAt(int x, int y);

  std::vector<Form*> forms_;  // every form that exists
  std::vector<Form*> stack_;  // forms on the screen, bottom to top
  std::vector<Form*> modal_;  // modal loops, innermost last
  MenuState menu_;
  ScreenBuffer buffer_;
  std::array<int, 18> colours_{};
  bool ending_ = false;
  int exitStatus_ = 0;
  int suspendDepth_ = 0;
  int doEventsCalls_ = 0;
  bool jobStopAsked_ = false;
  std::deque<InputEvent> heldForWindows_;  // input that came during a job
  // Far enough back that any clock reading is past the intervals, and near
  // enough that the difference cannot overflow.
  static constexpr std::int64_t kLongAgoMs = -(std::int64_t{1} << 60);
  std::int64_t lastInputCheck_ = kLongAgoMs;
  std::int64_t lastFlush_ = kLongAgoMs;
  // Mouse: the control pressed (it gets the release) and the last press,
  // for double clicks.
  Control* pressed_ = nullptr;
  std::int64_t lastPressTime_ = -1000000;
  int lastPressX_ = -1, lastPressY_ = -1, lastPressButton_ = 0;
  Control* lastPressControl_ = nullptr;
};

// Draws the whole screen into the application's buffer.
class Renderer {
 public:
  static void DrawScreen(Application& app);
};

}  // namespace tk
