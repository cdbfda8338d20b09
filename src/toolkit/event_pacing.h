// How often the toolkit looks at the terminal and redraws, and the clock it
// measures that by. Tests and benchmarks set these; the program keeps the
// defaults.
#pragma once

#include <cstdint>
#include <functional>

namespace tk {

// Milliseconds of a monotonic clock. The default reads CLOCK_MONOTONIC_COARSE
// (no system call).
using MillisClock = std::function<std::int64_t()>;
// Installs a clock (an empty one restores the default); returns the one before.
MillisClock SetClock(MillisClock clock);
std::int64_t NowMs();

struct EventPacing {
  // DoEvents reads the clock only on every n-th call; between those calls it
  // does nothing at all (and TakeIdleDoEvents lets a caller count them off
  // in bulk). Its caller, a bill run, calls it for every line read, a few
  // nanoseconds apart: the clock is still read every few microseconds, far
  // within the input interval, and the run keeps its speed.
  int callsPerClockRead = 4096;
  // DoEvents asks the backend for input at most this often.
  int inputIntervalMs = 5;
  // DoEvents redraws and flushes at most this often. (The event loop always
  // flushes before it waits for input.)
  int flushIntervalMs = 30;
  // Two presses of a button within this time on one cell are a double click.
  int doubleClickMs = 500;
};
EventPacing SetEventPacing(const EventPacing& pacing);  // returns the pacing before

// Draws every visible form into the cell buffer now and flushes the changed
// cells to the backend.
void FlushScreen();

// Forgets every form on the screen, any open menu and modal loop, and restores
// the default colour table (between tests). Forms stay registered but are
// hidden and unloaded, without events.
void ResetToolkit();

}  // namespace tk
