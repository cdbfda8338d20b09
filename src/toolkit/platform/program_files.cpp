/*
 * Finds files by way of the current directory, the running executable's link in /proc and the
 * user's environment, and makes settings folders. ProgramFilePath goes on to InstalledFolder when
 * the bare name is missing; UserConfigFolder just composes a path, which MakePrivateFolder can
 * create.
 */
#include "toolkit/platform/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

// The install layout, relative to the folder of the programs (set by the
// build from its install directories).
#ifndef KESTRUM_PROGRAMS_FROM_BINDIR
#define KESTRUM_PROGRAMS_FROM_BINDIR "../libexec/kestrum"
#endif
#ifndef KESTRUM_DATA_FROM_BINDIR
#define KESTRUM_DATA_FROM_BINDIR "../share/kestrum"
#endif

namespace {

bool EntryExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as an entry; so does a name that fails
  // with another error, such as EACCES.
  return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

}  // namespace

std::string InstalledFolder(ProgramFolder folder) {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || executable.empty()) return {};
  const char* relative = folder == ProgramFolder::Programs ? KESTRUM_PROGRAMS_FROM_BINDIR : KESTRUM_DATA_FROM_BINDIR;
  // Works on the text alone, so the folder need not exist: /opt/k/bin with ../share/kestrum gives
  // /opt/k/share/kestrum.
  return (executable.parent_path() / relative).lexically_normal().string();
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramFilePath(const std::string& name, ProgramFolder folder) {
  // Anything of that name here counts, even one that cannot be examined:
  // the current directory comes first, as the system designed.
  if (EntryExists(name)) return name;
  const std::string installedFolder = InstalledFolder(folder);
  if (installedFolder.empty()) return name;
  const std::string installed = installedFolder + "/" + name;
  return IsRegularFile(installed) ? installed : name;
}

std::string UserConfigFolder() {
  const std::string configHome = EnvironmentValue("XDG_CONFIG_HOME");
  if (configHome.starts_with('/')) return configHome + "/kestrum";
  std::string home = EnvironmentValue("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_dir != nullptr) home = user->pw_dir;
  }
  if (home.empty()) return {};
  return home + "/.config/kestrum";
}

int MakePrivateFolder(const std::string& folder) {
  if (folder.empty()) return ENOENT;
  struct stat st {};
  if (stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (errno != ENOENT) return errno;
  const std::string parent = std::filesystem::path(folder).parent_path().string();
  // The root is its own parent and a bare relative name has an empty one; both end the recursion.
  if (!parent.empty() && parent != folder) {
    if (const int err = MakePrivateFolder(parent); err != 0) return err;
  }
  // EEXIST is accepted because another process may make the folder between the stat above and this
  // call.
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}
