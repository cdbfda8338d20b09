// What the batch command's run shows and asks: its boxes become text on
// standard error, questions are asked on the terminal, a progress bar shows
// how far the run has got, and Ctrl-C (or SIGTERM, SIGHUP) is its stop
// request.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "bill/run_reporter.h"
#include "core/terminal_safe_text.h"

// Turns the text of a message box into lines for a terminal: a CR ends a
// line, each line is indented under the title, and the rest is in caret
// form (TerminalSafeText; the batch command's own messages use it too).
std::string BoxAsText(std::string_view title, std::string_view text);

// The name the batch command's messages begin with.
inline constexpr const char* BatchProgramName = "kestrum-bill";

// Which of the run's boxes the command shows. A line of the command's own
// says what an error box says, so those boxes are shown on request only.
struct BatchUiShows {
  bool ErrorBoxes = false;  // "File Error", "Error", "User Cancelled"
  bool Statistics = true;
  std::string Label;  // before each title: the drawing, when there are many
};

class BatchUi final : public BillRunReporter {
 public:
  // Messages go to err; answers to questions are read from answers (none
  // without it: each question takes the safe way out). A run
  // whose user chose beforehand (--offset, --accept, --accept-first) asks
  // none: the run shows its questions as messages then.
  BatchUi(std::FILE* err, std::FILE* answers);
  ~BatchUi() override;
  BatchUi(const BatchUi&) = delete;
  BatchUi& operator=(const BatchUi&) = delete;

  void ReadingStarted() override {}
  void LinesRead(const BillRunProgress& progress) override;
  void RecordFound(const FoundRecord& /*record*/) override {}
  RunAnswer ShowBox(const RunBox& box) override;
  // A warning line for each count of items not named one by one.
  void ShowWarnings(const RunWarnings& warnings) override;
  // A warning line on err: the drawing's name, the line number and the
  // line taken, as a compiler names a place.
  void WarnItem(const ItemWarning& warning) override;
  // True once an interrupt has been caught.
  bool StopRequested() override;
  void RunEnded(bool /*viewBill*/) override {}

  // Installs the handlers that turn Ctrl-C, SIGTERM and SIGHUP into a stop
  // request (a second one ends the command at once); the previous handlers
  // come back with the object's end.
  void CatchInterrupt();

  // The progress bar on err (a terminal), drawn by LinesRead at most ten
  // times a second; Clear removes it before anything else is written.
  void EnableProgress(bool enabled) { progressEnabled_ = enabled; }
  // The drawing's name as the warning lines give it.
  void NameDrawing(std::string name) { drawingName_ = std::move(name); }
  void ClearProgress();

  void Show(BatchUiShows shows) { shows_ = std::move(shows); }
  // The warnings the run has shown: the questions it showed as messages
  // because the user had chosen beforehand, and its counted warnings.
  int Warnings() const { return warnings_; }

 private:
  void ShowProgress(std::int64_t bytesRead, std::int64_t fileSize, std::int32_t lines, std::int32_t items);
  RunAnswer Ask(std::string_view prompt, RunButtons buttons);

  std::FILE* err_;
  std::FILE* answers_;
  std::string drawingName_;
  BatchUiShows shows_;
  int warnings_ = 0;
  bool progressEnabled_ = false;
  bool progressShown_ = false;
  bool catching_ = false;
  std::chrono::steady_clock::time_point lastDrawn_{};
};
