/*
 * Checks the tables that turn errno values into the program's own error numbers, one for files and
 * one for printer ports.
 */
#include "toolkit/platform/error_numbers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"

namespace {

using testing_support::ScopedTempDir;

TEST(ErrorNumberTest, OfAFileFromErrno) {
  ScopedTempDir dir;
  struct Case {
    int err;
    std::string path;
    int expected;
  };
  // ENOENT depends on the path: 53 when only the file is missing, 76 when its folder is missing
  // too. A bare name has no folder part to miss, so it gives 53.
  const std::vector<Case> cases = {
      {ENOENT, dir / "missing.txt", 53},
      {ENOENT, dir / "nodir/missing.txt", 76},
      {ENOENT, "bare-name", 53},
      {EACCES, "", 70},
      {EPERM, "", 70},
      {EROFS, "", 70},
      {ENOSPC, "", 61},
      {EMFILE, "", 67},
      {EISDIR, "", 75},
      {ENOTDIR, "", 76},
      {ENAMETOOLONG, "", 64},
      {EIO, "", 57},
      {ENXIO, "", 68},
      {ENODEV, "", 68},
      {EBUSY, "", 55},
      {ENOMEM, "", 7},
      {EXDEV, "", 57},
  };
  for (const auto& c : cases) {
    // The symbolic name, a glibc extension, tells which row failed.
    SCOPED_TRACE(std::string(strerrorname_np(c.err)) + " " + c.path);
    EXPECT_EQ(ErrorNumberFromErrno(c.err, c.path), c.expected);
  }
}

// A port differs from a file where a printer does: a full spool is out of
// paper, a missing device is unavailable; the rest are file numbers.
TEST(ErrorNumberTest, OfAPrinterPortFromErrno) {
  struct Case {
    int err;
    int expected;
  };
  // ENOSPC gives 27 here but 61 for a file, and ENOENT gives 68 whatever the path.
  const std::vector<Case> cases = {
      {ENOSPC, 27}, {ETIMEDOUT, 24}, {EAGAIN, 24}, {EIO, 57},    {ENXIO, 68}, {ENODEV, 68},
      {ENOENT, 68}, {EACCES, 70},    {EPERM, 70},  {EISDIR, 75}, {ENOMEM, 7}, {EXDEV, 57},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(strerrorname_np(c.err));
    EXPECT_EQ(PortErrorNumberFromErrno(c.err), c.expected);
  }
}

}  // namespace
