// Event handlers of the application's windows run inside the toolkit's event
// loop, and no failure may end the program there: a handler that fails ends
// silently and its window stays usable.
#pragma once

// fn wrapped so that anything it raises is caught and dropped.
template <class Fn>
auto Trapped(Fn fn) {
  return [fn](auto&&... args) {
    try {
      fn(args...);
    } catch (...) {
    }
  };
}
