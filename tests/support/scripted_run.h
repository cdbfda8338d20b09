// A BillRunReporter for engine tests: answers the boxes of a run and its
// scanner from a script and records every box shown, so tests can assert
// texts word for word.
#pragma once

#include <deque>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bill/run_reporter.h"
#include "support/box_lines.h"

namespace testing_support {

struct RunBoxShown {
  std::string title;
  std::string text;  // CRs as they were passed
  RunButtons buttons = RunButtons::OK;
  friend bool operator==(const RunBoxShown&, const RunBoxShown&) = default;
  friend std::ostream& operator<<(std::ostream& os, const RunBoxShown& b) {
    std::string t = b.text;
    for (auto& c : t)
      if (c == '\r') c = '|';
    return os << "{title=\"" << b.title << "\", buttons=" << b.buttons << ", text=\"" << t << "\"}";
  }
};

class ScriptedRun : public BillRunReporter {
 public:
  // Answers are taken in order; with none left a box gets its first button.
  ScriptedRun& Answer(RunAnswer answer) {
    answers.push_back(answer);
    return *this;
  }

  void ReadingStarted() override { ++readingStarts; }
  void LinesRead(const BillRunProgress& progress) override { lastProgress = progress; }
  void RecordFound(const FoundRecord& record) override {
    records.push_back(std::string(record.FirstOfItem ? "" : "+ ") + std::string(record.Description));
    lastCounters = record.Counters;
  }
  RunAnswer ShowBox(const RunBox& box) override {
    shown.push_back({std::string(box.Title), std::string(box.Text), box.Buttons});
    if (answerBox) return answerBox(shown.back());
    if (!answers.empty()) {
      const RunAnswer a = answers.front();
      answers.pop_front();
      return a;
    }
    return box.Buttons == RunButtons::OK ? RunAnswer::OK : RunAnswer::Yes;
  }
  void WarnItem(const ItemWarning& warning) override {
    std::ostringstream line;
    line << warning.Kind << " " << warning.LineNumber << " " << warning.Text;
    itemWarnings.push_back(line.str());
  }
  void ShowWarnings(const RunWarnings& shownWarnings) override {
    warnings.push_back(shownWarnings);
    boxesBeforeWarnings = shown.size();
  }
  bool StopRequested() override {
    ++eventChecks;
    return stopAtCheck != 0 && eventChecks >= stopAtCheck;
  }
  std::int32_t TakeIdleStopChecks() override { return idleChecks; }
  void RunEnded(bool viewBill) override { ends.push_back(viewBill ? "ended, view bill" : "ended"); }

  std::vector<std::string> Titles() const {
    std::vector<std::string> titles;
    for (const auto& box : shown) titles.push_back(box.title);
    return titles;
  }

  std::vector<RunBoxShown> shown;
  std::deque<RunAnswer> answers;
  std::function<RunAnswer(const RunBoxShown&)> answerBox;  // in place of the script when set
  long readingStarts = 0;
  BillRunProgress lastProgress{-1, -1, -1, -1};  // -1: never reported
  std::vector<std::string> records;              // descriptions, "+ " before a continuation
  ItemCounters lastCounters;
  long eventChecks = 0;
  long stopAtCheck = 0;         // from this check on a stop is requested (0: never)
  std::int32_t idleChecks = 0;  // the checks after each that would do nothing
  std::vector<std::string> ends;
  std::vector<std::string> itemWarnings;  // "<kind> <line number> <text>"
  std::vector<RunWarnings> warnings;
  std::size_t boxesBeforeWarnings = 0;  // of the last warnings
};

}  // namespace testing_support
