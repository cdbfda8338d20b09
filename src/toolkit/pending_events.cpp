// The events that come while a handler works: DoEvents and a job's events,
// paced by the clock so that a long run reads the input and draws the
// screen only every so often, and the input held back for the windows.
#include <ctime>
#include <utility>

#include "toolkit/application.h"

namespace tk {

void Application::DoEvents() {
  if (++doEventsCalls_ < pacing.callsPerClockRead) return;
  PollPaced(false);
}

JobInput Application::DoJobEvents() {
  if (++doEventsCalls_ >= pacing.callsPerClockRead) PollPaced(true);
  if (ending_) return JobInput::Ending;
  return std::exchange(jobStopAsked_, false) ? JobInput::StopAsked : JobInput::None;
}

void Application::PollPaced(bool job) {
  doEventsCalls_ = 0;
  const std::int64_t now = NowMs();
  if (now - lastInputCheck_ >= pacing.inputIntervalMs) {
    lastInputCheck_ = now;
    Backend& backend = CurrentBackend();
    InputEvent event;
    if (!job) {
      for (int i = 0; i < 64 && NextEvent(event, 0); ++i) Dispatch(event);
    } else {
      // The job's handler still runs: keys and clicks wait for the windows
      // after it, as typed-ahead keys do; an Esc asks to stop, and voids
      // what was typed before it.
      for (int i = 0; i < 64 && backend.JobEventPending() && backend.PollEvent(event, 0); ++i) {
        if (event.kind == InputEvent::Kind::Resize || event.kind == InputEvent::Kind::Hangup) {
          Dispatch(event);
        } else if (event.kind == InputEvent::Kind::Key && event.keyCode == key::Escape) {
          jobStopAsked_ = true;
          heldForWindows_.clear();
        } else if (event.kind != InputEvent::Kind::None) {
          heldForWindows_.push_back(event);
        }
      }
    }
  }
  if (now - lastFlush_ >= pacing.flushIntervalMs) FlushNow();
}

bool Application::NextEvent(InputEvent& event, int timeoutMs) {
  if (heldForWindows_.empty()) {
    Backend& backend = CurrentBackend();
    return (timeoutMs != 0 || backend.MaybePending()) && backend.PollEvent(event, timeoutMs);
  }
  event = heldForWindows_.front();
  heldForWindows_.pop_front();
  return true;
}

int Application::TakeIdleDoEvents() {
  const int idle = pacing.callsPerClockRead - 1 - doEventsCalls_;
  if (idle <= 0) return 0;
  doEventsCalls_ += idle;
  return idle;
}

namespace {

std::int64_t CoarseMonotonicMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

MillisClock& InstalledClock() {
  static MillisClock clock;
  return clock;
}
}  // namespace

MillisClock SetClock(MillisClock clock) {
  MillisClock previous = std::move(InstalledClock());
  InstalledClock() = std::move(clock);
  return previous;
}

std::int64_t NowMs() {
  const MillisClock& clock = InstalledClock();
  return clock ? clock() : CoarseMonotonicMs();
}

EventPacing SetEventPacing(const EventPacing& pacing) {
  EventPacing previous = Application::Get().pacing;
  Application::Get().pacing = pacing;
  return previous;
}

}  // namespace tk
