// Print jobs on queues of the system's print spooler, through its own
// library: no shell and no child program ever sees the bytes.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The spooler's default destination, or nullopt when it has none (or does
// not answer).
std::optional<std::string> SpoolerDefaultDestination();

// One job of raw bytes on a queue: created by Start, written in order, and
// ended by Finish (or the destructor), so the spooler prints it as one job.
// A failure leaves Reason() saying why in the spooler's words; after a
// failed Start or Write the job is over and a new one must be started.
class SpoolerJob {
 public:
  SpoolerJob();
  ~SpoolerJob();
  SpoolerJob(const SpoolerJob&) = delete;
  SpoolerJob& operator=(const SpoolerJob&) = delete;

  // queue empty: the default destination. Queue() is then the one found.
  bool Start(std::string_view queue, std::string_view title);
  bool Write(std::string_view bytes);
  // Ends the document; what was written stays a job. Idempotent.
  bool Finish();

  bool Open() const;
  const std::string& Queue() const;
  const std::string& Reason() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
