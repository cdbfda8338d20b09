// A hook around the toolkit's message and input boxes: it may answer a box
// without showing it, and it hears of every box shown. The headless backend
// uses it for scripted answers and the record of boxes.
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace tk {

struct BoxRecord {
  enum class Kind { Message, Input };
  Kind kind = Kind::Message;
  std::string text;  // message text or prompt, CRs as passed
  std::string title;
  int buttons = 0;          // button set of a message box
  std::string defaultText;  // of an input box
  int answer = 0;           // button of a message box (0 when none)
  std::string answerText;   // what an input box returned
  bool scripted = false;    // answered from the script without being shown
  friend bool operator==(const BoxRecord&, const BoxRecord&) = default;
  friend std::ostream& operator<<(std::ostream& os, const BoxRecord& b);
};

class BoxObserver {
 public:
  virtual ~BoxObserver() = default;
  // An answer for the message box about to be shown, if the script has one.
  virtual std::optional<int> ScriptedMessageAnswer() = 0;
  virtual std::optional<std::string> ScriptedInputAnswer() = 0;
  // Called once per box, after it has been answered.
  virtual void BoxShown(const BoxRecord& record) = 0;
};

// Installs observer (not owned; nullptr for none); returns the one before.
BoxObserver* SetBoxObserver(BoxObserver* observer);

}  // namespace tk
