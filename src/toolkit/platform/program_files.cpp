#include "toolkit/platform/program_files.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

// The install layout, relative to the folder of the programs (set by the
// build from its install directories).
#ifndef KESTRUM_PROGRAMS_FROM_BINDIR
#define KESTRUM_PROGRAMS_FROM_BINDIR "../libexec/kestrum"
#endif
#ifndef KESTRUM_DATA_FROM_BINDIR
#define KESTRUM_DATA_FROM_BINDIR "../share/kestrum"
#endif
// The build tree, and the folder in it where the build puts its programs.
#ifndef KESTRUM_BUILD_TREE
#define KESTRUM_BUILD_TREE ""
#endif
#ifndef KESTRUM_BUILD_PROGRAMS
#define KESTRUM_BUILD_PROGRAMS ""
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

std::string ProgramsFolderOverride;

std::filesystem::path RunningExecutable() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return executable;
}

// The build's programs folder while the running executable lies in the
// build tree; empty for an installed program, which has its own.
std::string BuildProgramsFolder() {
  const std::string tree = KESTRUM_BUILD_TREE;
  if (tree.empty()) return {};
  std::error_code error;
  // The executable's path has its links resolved; the tree's may not.
  const std::string realTree = std::filesystem::weakly_canonical(tree, error).string();
  const std::string executable = RunningExecutable().string();
  if (error || !executable.starts_with(realTree + "/")) return {};
  return KESTRUM_BUILD_PROGRAMS;
}

}  // namespace

std::string InstalledFolder(ProgramFolder folder) {
  const std::filesystem::path executable = RunningExecutable();
  if (executable.empty()) return {};
  const char* relative = folder == ProgramFolder::Programs ? KESTRUM_PROGRAMS_FROM_BINDIR : KESTRUM_DATA_FROM_BINDIR;
  return (executable.parent_path() / relative).lexically_normal().string();
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string ProgramFilePath(const std::string& name, ProgramFolder folder) {
  if (folder == ProgramFolder::Programs) {
    // Code is taken only from the package's own folders, never from the
    // current directory: a folder of drawings may come from anywhere.
    const std::string folders[] = {ProgramsFolderOverride.empty() ? InstalledFolder(folder) : ProgramsFolderOverride,
                                   ProgramsFolderOverride.empty() ? BuildProgramsFolder() : std::string()};
    for (const std::string& programs : folders)
      if (!programs.empty() && IsRegularFile(programs + "/" + name)) return programs + "/" + name;
    return {};
  }
  // Anything of that name here counts, even one that cannot be examined:
  // the current directory comes first, as the system designed.
  if (EntryExists(name)) return name;
  const std::string installedFolder = InstalledFolder(folder);
  if (installedFolder.empty()) return name;
  const std::string installed = installedFolder + "/" + name;
  return IsRegularFile(installed) ? installed : name;
}

void SetProgramsFolder(std::string folder) { ProgramsFolderOverride = std::move(folder); }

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
