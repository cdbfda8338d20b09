// The drives of this machine: "/" and the mount points of the real file
// systems (those backed by a block device), so that a user can move to a
// mounted stick or disk.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The drive list of this machine, from /proc/mounts.
std::vector<std::string> MountedDrives();

// The drive list from the text of /proc/mounts: "/" first, then each mount
// point (octal escapes decoded) whose device isReal says is a real file
// system, in the order of the file, once each.
std::vector<std::string> DrivesFromMounts(
    std::string_view mounts,
    const std::function<bool(const std::string& device, const std::string& mountPoint)>& isReal);

// The drive (of drives) that holds path: the longest mount point that is
// path or a parent of it; "/" when none is.
std::string DriveOfPath(const std::vector<std::string>& drives, std::string_view path);
