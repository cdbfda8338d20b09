/*
 * Checks that TimeOfDayText gives the local time as HH:MM:SS, rounded to the nearest second.
 */
#include "core/time_of_day_text.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

TEST(TimeOfDayText, RoundedToTheNearestSecondOnTheLocalClock) {
  std::tm local{};
  local.tm_year = 126;
  local.tm_mon = 11;
  local.tm_mday = 22;
  local.tm_hour = 13;
  local.tm_min = 59;
  local.tm_sec = 59;
  // A negative value lets mktime work out daylight saving itself.
  local.tm_isdst = -1;
  auto at = std::chrono::system_clock::from_time_t(std::mktime(&local));
  EXPECT_EQ(TimeOfDayText(at), "13:59:59");
  EXPECT_EQ(TimeOfDayText(at + std::chrono::milliseconds(499)), "13:59:59");
  // The half second rounds up and carries through the minutes into the hour.
  EXPECT_EQ(TimeOfDayText(at + std::chrono::milliseconds(500)), "14:00:00");
}

}  // namespace
