/*
 * Checks how the text of a mount table becomes an ordered list of drives, and which drive a path
 * belongs to.
 */
#include "toolkit/platform/drives.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DrivesTest, AreRootThenRealMountPointsInOrder) {
  // The \040 is the table's octal escape for a space. The second /home must not be listed again,
  // and the line without fields is skipped.
  const std::string mounts =
      "/dev/sda1 / ext4 rw 0 0\n"
      "proc /proc proc rw 0 0\n"
      "tmpfs /run tmpfs rw 0 0\n"
      "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "/dev/sda1 /etc/hosts ext4 rw 0 0\n"
      "/dev/sda2 /home ext4 rw 0 0\n"
      "broken line\n";
  auto isReal = [](const std::string& device, const std::string& mountPoint) {
    return device.starts_with("/dev/sd") && mountPoint != "/etc/hosts";  // a bind-mounted file
  };
  const std::vector<std::string> expected = {"/", "/media/usb stick", "/home"};
  EXPECT_EQ(DrivesFromMounts(mounts, isReal), expected);

  EXPECT_EQ(DriveOfPath(expected, "/home/ann/work"), "/home");
  EXPECT_EQ(DriveOfPath(expected, "/home"), "/home");
  // A mount point matches whole path components only, so this falls back to the root.
  EXPECT_EQ(DriveOfPath(expected, "/homework"), "/");
  EXPECT_EQ(DriveOfPath(expected, "/media/usb stick/x"), "/media/usb stick");
}

}  // namespace
