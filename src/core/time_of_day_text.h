// The time of day as the system shows it.
#pragma once

#include <chrono>
#include <string>

// A time of day on the local clock as hh:mm:ss, 24-hour, rounded to the
// nearest second.
std::string TimeOfDayText();
std::string TimeOfDayText(std::chrono::system_clock::time_point when);
