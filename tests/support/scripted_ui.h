// A UserInterface for engine tests: answers message and input boxes from a
// script and records every box shown, so tests can assert texts word for word.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/box_lines.h"
#include "toolkit/dialogs.h"

namespace testing_support {

struct ShownBox {
  enum class Kind { Message, Input } kind = Kind::Message;
  std::string text;  // message text or input prompt, CRs as they were passed
  std::string title;
  int buttons = 0;  // button set of a message box
  std::string defaultText;
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
  friend std::ostream& operator<<(std::ostream& os, const ShownBox& b) {
    std::string t = b.text;
    for (auto& c : t)
      if (c == '\r') c = '|';
    return os << (b.kind == Kind::Message ? "MsgBox" : "InputBox") << "{title=\"" << b.title
              << "\", buttons=" << b.buttons << ", text=\"" << t << "\"}";
  }
};

class ScriptedUi : public tk::UserInterface {
 public:
  // Answers are taken in order; with none left a message box gets its first
  // button and an input box its default text.
  ScriptedUi& Answer(int button) {
    msgAnswers.push_back(button);
    return *this;
  }
  ScriptedUi& Type(std::string text) {
    inputAnswers.push_back(std::move(text));
    return *this;
  }

  int MessageBox(std::string_view text, int buttons, std::string_view title) override {
    shown.push_back({ShownBox::Kind::Message, std::string(text), std::string(title), buttons, {}});
    if (!msgAnswers.empty()) {
      int a = msgAnswers.front();
      msgAnswers.pop_front();
      return a;
    }
    switch (buttons) {
      case tk::vbYesNoCancel:
      case tk::vbYesNo: return tk::vbYes;
      case tk::vbRetryCancel: return tk::vbRetry;
      default: return tk::vbOK;
    }
  }
  std::string InputBox(std::string_view prompt, std::string_view title, std::string_view def) override {
    shown.push_back({ShownBox::Kind::Input, std::string(prompt), std::string(title), 0, std::string(def)});
    if (!inputAnswers.empty()) {
      std::string a = inputAnswers.front();
      inputAnswers.pop_front();
      return a;
    }
    return std::string(def);
  }
  void DoEvents() override {}

  std::vector<ShownBox> shown;
  std::deque<int> msgAnswers;
  std::deque<std::string> inputAnswers;
};

// Runs a callback when a box is shown, as a user who fixes the cause before
// pressing Retry would.
class FixingUi : public ScriptedUi {
 public:
  int MessageBox(std::string_view text, int buttons, std::string_view title) override {
    if (onBox) onBox();
    return ScriptedUi::MessageBox(text, buttons, title);
  }
  std::function<void()> onBox;
};

}  // namespace testing_support
