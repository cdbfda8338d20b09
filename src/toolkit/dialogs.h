// The narrow calls through which code that does not know the terminal reaches
// the user: the message box, the input box and the processing of pending
// events. The settings file and the file helpers of the engine use only
// these (a bill run reaches the user through a reporter of its own).
// Whoever owns the screen installs a UserInterface: the forms toolkit in the
// real program, a scripted one in tests.
#pragma once

#include <string>
#include <string_view>

namespace tk {

// Button sets of MsgBox.
enum MsgBoxButtons : int {
  vbOKOnly = 0,
  vbOKCancel = 1,
  vbYesNoCancel = 3,
  vbYesNo = 4,
  vbRetryCancel = 5,
};

// What MsgBox returns.
enum MsgBoxResult : int {
  vbOK = 1,
  vbCancel = 2,
  vbRetry = 4,
  vbYes = 6,
  vbNo = 7,
};

// What DoJobEvents saw.
enum class JobInput {
  None,
  StopAsked,  // Esc (or Ctrl+C): the user would stop the job
  Ending,     // the program is ending (a hang-up, SIGTERM)
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // Shows a modal box; a CR (13) in text breaks a line. Returns a MsgBoxResult.
  virtual int MessageBox(std::string_view text, int buttons, std::string_view title) = 0;
  // OK gives the text in the box, Cancel an empty text.
  virtual std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) = 0;
  // Processes pending events. The Make Bill dialog calls it for every line
  // a run reads, so an implementation must cost next to nothing when
  // nothing is pending.
  virtual void DoEvents() = 0;
  // How many of the coming DoEvents calls would do nothing at all (look at
  // no input, draw nothing), counted as made: a caller in a tight loop may
  // then let that many of its rounds go by without the calls. 0 when every
  // call may do something.
  virtual int TakeIdleDoEvents() { return 0; }
  // DoEvents for a job that runs without a window of its own (printing),
  // called between its steps, with the same pacing: the screen stays drawn
  // and follows the terminal's size, but no input reaches a window (the
  // job's handler is still running); an Esc among the keys is reported.
  virtual JobInput DoJobEvents() {
    DoEvents();
    return JobInput::None;
  }
};

// Installs ui (not owned; may be nullptr) and returns the one installed before.
UserInterface* InstallUserInterface(UserInterface* ui);
UserInterface* InstalledUserInterface();

// Restores the previous interface when it goes out of scope.
class ScopedUserInterface {
 public:
  explicit ScopedUserInterface(UserInterface& ui) : previous_(InstallUserInterface(&ui)) {}
  ~ScopedUserInterface() { InstallUserInterface(previous_); }
  ScopedUserInterface(const ScopedUserInterface&) = delete;
  ScopedUserInterface& operator=(const ScopedUserInterface&) = delete;

 private:
  UserInterface* previous_;
};

// With no interface installed: MsgBox returns the way out of the set (OK
// alone, Cancel, or No of Yes/No), InputBox its default text, and DoEvents
// does nothing.
int MsgBox(std::string_view text, int buttons, std::string_view title);
std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText = {});
void DoEvents();
int TakeIdleDoEvents();  // 0 with no interface installed
JobInput DoJobEvents();  // None with no interface installed

}  // namespace tk
