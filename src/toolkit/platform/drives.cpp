/*
 * Builds the drive list by splitting the mount table into lines, decoding the first two fields of
 * each and asking a predicate whether the pair counts. MountedDrives supplies the live table and a
 * block-device test, while DrivesFromMounts works on whatever text and predicate it is given.
 * DriveOfPath then matches a path against such a list by text alone.
 */
#include "toolkit/platform/drives.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The mount table writes a space as \040, which gives 0 * 64 + 4 * 8 + 0 = 32. A backslash without
// three digits after it is copied as it stands.
std::string DecodeMountField(std::string_view field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && i + 3 < field.size() && IsDigit(field[i + 1]) && IsDigit(field[i + 2]) &&
        IsDigit(field[i + 3])) {
      out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

bool IsRealFileSystem(const std::string& device, const std::string& mountPoint) {
  struct stat status {};
  if (device.empty() || device[0] != '/' || stat(device.c_str(), &status) != 0 || !S_ISBLK(status.st_mode)) {
    return false;
  }
  return stat(mountPoint.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

std::vector<std::string> MountedDrives() {
  std::ifstream file("/proc/mounts");
  std::stringstream text;
  text << file.rdbuf();
  return DrivesFromMounts(text.str(), IsRealFileSystem);
}

std::vector<std::string> DrivesFromMounts(
    std::string_view mounts,
    const std::function<bool(const std::string& device, const std::string& mountPoint)>& isReal) {
  std::vector<std::string> drives{"/"};
  std::istringstream lines{std::string(mounts)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, mountPoint;
    if (!(fields >> device >> mountPoint)) continue;
    device = DecodeMountField(device);
    mountPoint = DecodeMountField(mountPoint);
    // The list starts with "/", so the root's own entry is skipped here too, before isReal is
    // asked.
    if (std::find(drives.begin(), drives.end(), mountPoint) != drives.end()) continue;
    if (isReal(device, mountPoint)) drives.push_back(mountPoint);
  }
  return drives;
}

std::string DriveOfPath(const std::vector<std::string>& drives, std::string_view path) {
  std::string best = "/";
  for (const auto& drive : drives) {
    // The slash test keeps /media/usb from holding /media/usb2; "/" is exempt because it already
    // ends in the separator.
    const bool holds = path == drive || (path.starts_with(drive) && path.size() > drive.size() &&
                                         (drive == "/" || path[drive.size()] == '/'));
    if (holds && drive.size() > best.size()) best = drive;
  }
  return best;
}
