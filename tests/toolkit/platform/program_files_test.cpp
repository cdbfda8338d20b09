/*
 * Checks where the program looks for its config folder, data files and helper programs, and how it
 * makes private folders. Environment variables and the current directory belong to the whole
 * process, so the tests change them through scoped objects. The installed folders lie beside the
 * running test executable, so two tests put a file into that real tree and take it out again at
 * the end.
 */
#include "toolkit/platform/program_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"

namespace {

using testing_support::ScopedCurrentDir;
using testing_support::ScopedTempDir;
using testing_support::WriteFileBytes;

// Sets variables for one test (nullopt: unset) and puts back what was there.
class ScopedVariables {
 public:
  explicit ScopedVariables(std::vector<std::pair<std::string, std::optional<std::string>>> values) {
    for (auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      // Copies the old value before Set runs, because setenv may invalidate the pointer getenv
      // returned. An unset variable is kept as nullopt, apart from an empty one.
      saved_.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
      Set(name, value);
    }
  }
  // Restores in the order saved, so a name may be listed only once: a second entry would hold the
  // first new value and win.
  ~ScopedVariables() {
    for (const auto& [name, value] : saved_) Set(name, value);
  }
  ScopedVariables(const ScopedVariables&) = delete;
  ScopedVariables& operator=(const ScopedVariables&) = delete;

 private:
  static void Set(const std::string& name, const std::optional<std::string>& value) {
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(ProgramFilesTest, UserConfigFolderFollowsXdgConfigHomeElseHome) {
  const struct {
    const char* what;
    std::optional<std::string> configHome;
    std::optional<std::string> home;
    std::string folder;
  } cases[] = {
      {"config home set", "/cfg", "/home/u", "/cfg/kestrum"},
      {"unset", std::nullopt, "/home/u", "/home/u/.config/kestrum"},
      {"empty counts as unset", "", "/home/u", "/home/u/.config/kestrum"},
      {"a relative one is not valid", "cfg", "/home/u", "/home/u/.config/kestrum"},
  };
  for (const auto& c : cases) {
    const ScopedVariables variables({{"XDG_CONFIG_HOME", c.configHome}, {"HOME", c.home}});
    EXPECT_EQ(UserConfigFolder(), c.folder) << c.what;
  }
  // Without HOME, the user database's home folder.
  const ScopedVariables variables({{"XDG_CONFIG_HOME", std::nullopt}, {"HOME", std::nullopt}});
  // The home folder depends on the account running the test, so only the ending can be checked.
  EXPECT_TRUE(UserConfigFolder().ends_with("/.config/kestrum")) << UserConfigFolder();
}

TEST(ProgramFilesTest, PrivateFolderIsMadeWithTheFoldersAboveIt) {
  const ScopedTempDir dir;
  const std::string folder = dir / "a/b/kestrum";
  ASSERT_EQ(MakePrivateFolder(folder), 0);
  for (const std::string& path : {dir / "a", dir / "a/b", folder}) {
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Drops the file type bits; the folders made on the way must be as private as the last one.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << path;
  }
  EXPECT_EQ(MakePrivateFolder(folder), 0);  // there already
  WriteFileBytes(dir / "file", "x");
  // A file in the way gives ENOTDIR, whether it is the folder itself or one above it.
  EXPECT_EQ(MakePrivateFolder(dir / "file"), ENOTDIR);
  EXPECT_EQ(MakePrivateFolder(dir / "file/kestrum"), ENOTDIR);
}

// The installed folders hang off the folder above the running program's:
// for this test program that is the test tree, where the test puts a file.
TEST(ProgramFilesTest, CurrentDirectoryComesFirstThenTheInstalledFolder) {
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
  // Goes up twice: for /t/bin/test the prefix is /t and the data folder /t/share/kestrum.
  const std::filesystem::path prefix = self.parent_path().parent_path();
  EXPECT_EQ(InstalledFolder(ProgramFolder::Programs), (prefix / "libexec/kestrum").string());
  EXPECT_EQ(InstalledFolder(ProgramFolder::Data), (prefix / "share/kestrum").string());

  const std::string name = "program-files-test-" + std::to_string(getpid()) + ".txt";
  const std::string installed = InstalledFolder(ProgramFolder::Data) + "/" + name;
  const ScopedTempDir dir;
  // Declared after dir, so it is destroyed while the folder still exists.
  const ScopedCurrentDir cwd(dir.path());
  EXPECT_EQ(ProgramFilePath(name, ProgramFolder::Data), name);  // neither: the bare name
  const std::filesystem::path share = prefix / "share";
  // Must be noted before the folders are created, as it decides whether share may be deleted whole
  // at the end. The checks between are EXPECT, since an ASSERT that returned early would leave the
  // files behind.
  const bool madeShare = !std::filesystem::exists(share);
  std::filesystem::create_directories(InstalledFolder(ProgramFolder::Data));
  WriteFileBytes(installed, "x");
  EXPECT_EQ(ProgramFilePath(name, ProgramFolder::Data), installed);
  EXPECT_EQ(ProgramFilePath(name, ProgramFolder::Programs), "");  // not in the other folder
  // Anything of the name here, even a folder, is the current directory's.
  std::filesystem::create_directory(name);
  EXPECT_EQ(ProgramFilePath(name, ProgramFolder::Data), name);
  std::filesystem::remove(installed);
  if (madeShare) std::filesystem::remove_all(share);
}

// Programs are code: never the current directory's, the installed one when
// there is one, else, for a program of the build tree, the build's.
TEST(ProgramFilesTest, ProgramsComeOnlyFromBesideTheExecutable) {
  const ScopedTempDir dir;
  const ScopedCurrentDir cwd(dir.path());
  WriteFileBytes("view.exe", "#!/bin/sh\n");
  WriteFileBytes("other.exe", "#!/bin/sh\n");
  // The view.exe in the current directory is passed over for the build's; other.exe, with no such
  // path, gives an empty string instead of the bare name that data files get.
  EXPECT_EQ(ProgramFilePath("view.exe", ProgramFolder::Programs), KESTRUM_BINARY_DIR "/src/print/view.exe");
  EXPECT_EQ(ProgramFilePath("other.exe", ProgramFolder::Programs), "");
  const std::string libexec = InstalledFolder(ProgramFolder::Programs);
  const bool madeLibexec = !std::filesystem::exists(std::filesystem::path(libexec).parent_path());
  std::filesystem::create_directories(libexec);
  const std::string installed = libexec + "/other.exe";
  WriteFileBytes(installed, "#!/bin/sh\n");
  // other.exe is now in both places, and the installed one is taken.
  EXPECT_EQ(ProgramFilePath("other.exe", ProgramFolder::Programs), installed);
  std::filesystem::remove(installed);
  if (madeLibexec) std::filesystem::remove_all(std::filesystem::path(libexec).parent_path());
}

}  // namespace
