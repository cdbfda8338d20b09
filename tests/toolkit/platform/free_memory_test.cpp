/*
 * Checks reading available memory from meminfo text.
 */
#include "toolkit/platform/free_memory.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(FreeMemoryTest, MemAvailableIsReadInBytes) {
  // The kB are units of 1024, so 1234 gives 1263616 bytes; a missing or non-numeric entry gives
  // nullopt.
  EXPECT_EQ(MemAvailableBytes("MemTotal:  100 kB\nMemFree:    50 kB\nMemAvailable:   1234 kB\n"), 1234u * 1024u);
  EXPECT_EQ(MemAvailableBytes("MemTotal:  100 kB\nMemFree:    50 kB\n"), std::nullopt);
  EXPECT_EQ(MemAvailableBytes("MemAvailable: lots\n"), std::nullopt);
  EXPECT_GT(LargestFreeBlock(), 0u);
}

}  // namespace
