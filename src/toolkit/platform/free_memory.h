// How much memory the program could still obtain.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The size in bytes of the largest block of free memory: what the kernel
// reports as available (MemAvailable of /proc/meminfo). Where that is not
// reported, the free physical pages; where nothing can be measured, the
// largest value, so that a missing measurement never refuses the user.
std::uint64_t LargestFreeBlock();

// MemAvailable of a /proc/meminfo text, in bytes; nullopt when absent.
std::optional<std::uint64_t> MemAvailableBytes(std::string_view meminfo);
