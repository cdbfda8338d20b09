/*
 * Formats a clock time as local time text; the overload without an argument passes the current
 * time.
 */
#include "core/time_of_day_text.h"

#include <ctime>

std::string TimeOfDayText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Half a second plus floor: 12:00:00.500 gives 12:00:01.
  std::time_t rounded = system_clock::to_time_t(floor<seconds>(when + milliseconds(500)));
  std::tm local{};
  localtime_r(&rounded, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string TimeOfDayText() { return TimeOfDayText(std::chrono::system_clock::now()); }
