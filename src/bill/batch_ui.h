// The user interface of the batch command: message boxes become text on
// standard error, questions are asked on the terminal or answered by what
// the command line chose, and a progress bar shows how far a run has got.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "toolkit/dialogs.h"

// Turns the text of a message box into lines for a terminal: a CR ends a
// line, each line is indented under the title, and other control bytes
// (but tab) are shown in caret form (ESC as ^[).
std::string BoxAsText(std::string_view title, std::string_view text);

class BatchUi : public tk::UserInterface {
 public:
  // How questions (Yes/No and Yes/No/Cancel boxes) are answered.
  enum class Questions {
    AnswerYes,  // the user chose on the command line: a question becomes a message and the run goes on
    Ask,        // asked on the terminal, answers read from `answers`
  };

  // Messages go to err; answers are read from answers (with Questions::Ask).
  BatchUi(std::FILE* err, std::FILE* answers, Questions questions);

  int MessageBox(std::string_view text, int buttons, std::string_view title) override;
  std::string InputBox(std::string_view prompt, std::string_view title, std::string_view defaultText) override;
  // Sets *stopFlag (when given) to 1 once an interrupt has been requested.
  void DoEvents() override;

  // The run's stop request, which an interrupt (Ctrl-C) sets.
  void SetStopFlag(std::int16_t* stopFlag) { stop_flag_ = stopFlag; }
  // Installs the SIGINT handler that turns Ctrl-C into a stop request; the
  // previous handler comes back with the object's end.
  void CatchInterrupt();
  ~BatchUi() override;
  BatchUi(const BatchUi&) = delete;
  BatchUi& operator=(const BatchUi&) = delete;

  // The progress bar on err (a terminal). Drawn at most ten times a second;
  // Clear removes it before anything else is written.
  void EnableProgress(bool enabled) { progress_enabled_ = enabled; }
  void ShowProgress(std::int64_t bytesRead, std::int64_t fileSize, std::int32_t lines, std::int32_t items);
  void ClearProgress();

 private:
  int Ask(std::string_view prompt, int buttons);

  std::FILE* err_;
  std::FILE* answers_;
  Questions questions_;
  std::int16_t* stop_flag_ = nullptr;
  bool progress_enabled_ = false;
  bool progress_shown_ = false;
  bool catching_ = false;
  std::chrono::steady_clock::time_point last_drawn_{};
};
