// The system's error numbers for failed file and printer-port operations,
// from the errno that Linux reports.
#pragma once

#include <cstdint>
#include <string_view>

// Error numbers the code raises without an errno, and the ones callers test.
inline constexpr std::int16_t ErrOverflow = 6;
inline constexpr std::int16_t ErrOutOfMemory = 7;
inline constexpr std::int16_t ErrFileNotFound = 53;
inline constexpr std::int16_t ErrInputPastEnd = 62;

// The error number of a failed file operation on path, from errno: ENOENT 53
// (76 when a directory of path is missing), EACCES/EPERM/EROFS 70, ENOSPC 61,
// EMFILE 67, EISDIR 75, ENOTDIR 76, ENAMETOOLONG 64, EIO 57, ENXIO/ENODEV
// 68, EBUSY 55, ENOMEM 7; anything else 57. path is only looked at for
// ENOENT.
std::int16_t ErrorNumberFromErrno(int err, std::string_view path = {});

// The error number of a failed operation on a printer port, from errno:
// ENOSPC 27 "Out of paper", ETIMEDOUT/EAGAIN 24 "Device timeout", EIO 57,
// ENXIO/ENODEV/ENOENT 68 "Device unavailable", EACCES 70. A port may be any
// path (a file, a FIFO), so any other errno gets its file number.
std::int16_t PortErrorNumberFromErrno(int err);
