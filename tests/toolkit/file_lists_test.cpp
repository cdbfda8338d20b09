/*
 * Checks mask matching, name order and path normalising as plain functions, then the file,
 * directory and drive lists on a real directory tree. The fixture builds a fresh temporary tree
 * for each test, and the lists added to its form are read back through Items, so that order and
 * content are compared together. Handlers that count Changes are attached just before the calls
 * they should count, because a SetPath made during set-up would otherwise add to the total. One
 * test works the lists by scripted keys and clicks inside a modal form; the other list tests call
 * the methods directly.
 */
#include "toolkit/file_lists.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"
#include "toolkit/headless_backend.h"
#include "toolkit/platform/drives.h"
#include "toolkit/wildcard.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Items(const ListBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.ListCount(); ++i) items.push_back(list.List(i));
  return items;
}

// A fresh directory under the system's temporary directory, removed (with
// its permissions put back) at the end of the test, with files and
// directories made by name.
class ScopedDirectory {
 public:
  const std::string& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  void File(const std::string& name) const { std::ofstream(*this / name) << "x"; }
  void Directory(const std::string& name) const { fs::create_directories(*this / name); }

 private:
  // Must stay above path_: members are initialised in the order of declaration, and path_ is read
  // from this one.
  const testing_support::ScopedTempDir temp_;
  const std::string path_ = temp_.path().string();
};

struct MaskCase {
  const char* mask;
  const char* name;
  bool matches;
};

// "*.*" takes names without a dot, "*." takes "README" but not "plan.dxf", and "PLAN.*" takes a
// bare "plan" but not "planx". Brackets are plain characters. The long run of a's has no b to end
// on, so a matcher that tried each split among the stars would need very many steps to answer no.
TEST(WildcardTest, MasksMatchCaseBlindWithDosMeaning) {
  const MaskCase cases[] = {
      {"*.DXF", "plan.dxf", true},      {"*.DXF", "PLAN.DXF", true},
      {"*.dxf", "plan.dxf.bak", false}, {"*.dxf", "plan.dxfx", false},
      {"*.*", "README", true},          {"*.*", "plan.dxf", true},
      {"*.*", ".profile", true},        {"*", "anything.at.all", true},
      {"PLAN.*", "plan", true},         {"PLAN.*", "plan.csv", true},
      {"PLAN.*", "planx", false},       {"*.", "README", true},
      {"*.", "plan.dxf", false},        {"p?an.dxf", "plan.dxf", true},
      {"p?an.dxf", "pan.dxf", false},   {"?.txt", "\xC3\xA9.txt", true},  // one UTF-8 character
      {"pl*n*.d?f", "PLAN1.DXF", true}, {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"*.C", "plan.c", true},          {"*.CS", "plan.csv", false},
      {"", "plan.dxf", false},          {"dir/*.dxf", "plan.dxf", false},
      {"[ab].dxf", "[ab].dxf", true},   {"[ab].dxf", "a.dxf", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MaskMatches(c.mask, c.name), c.matches) << "mask " << c.mask << " name " << c.name;
  }
}

// Digits compare as numbers, so 2 comes before 10. "Plan2.dxf" and "plan02.dxf" have equal values,
// and std::sort keeps no order among equal elements, so NameLess itself has to put the one without
// the leading zero first.
TEST(FileListsTest, NamesSortCaseBlindWithNumbersByValue) {
  std::vector<std::string> names = {"plan10.dxf", "Plan2.dxf", "apple", "PLAN1.dxf", "Zeta", "plan02.dxf", "beta"};
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return NameLess(a, b); });
  const std::vector<std::string> expected = {"apple",      "beta",       "PLAN1.dxf", "Plan2.dxf",
                                             "plan02.dxf", "plan10.dxf", "Zeta"};
  EXPECT_EQ(names, expected);
}

TEST(FileListsTest, AbsolutePathIsNormalAndRelativeToTheStartDirectory) {
  const std::string start = fs::current_path().string();
  EXPECT_EQ(AbsolutePath("/a/b/../c/"), "/a/c");
  EXPECT_EQ(AbsolutePath("/"), "/");
  EXPECT_EQ(AbsolutePath("sub/x"), (fs::path(start) / "sub/x").string());
  try {
    AbsolutePath("");
    // Reached only when nothing was thrown; without it the catch block would be skipped and the
    // test would pass.
    ADD_FAILURE() << "an empty path was taken";
  } catch (const PathError& e) {
    EXPECT_EQ(e.errorNumber, ENOENT);
  }
}

class FileListBoxTest : public ::testing::Test {
 protected:
  // Of these twelve entries seven belong in a file list. The two dot names, the visible directory,
  // the pipe and the link to nothing stay out, and four of those five end in .dxf, so the mask
  // alone would not drop them.
  void SetUp() override {
    dir.File("plan.dxf");
    dir.File("PLAN2.DXF");
    dir.File("plan10.dxf");
    dir.File("notes.txt");
    dir.File("README");
    dir.File(".hidden.dxf");
    dir.File("locked.dxf");
    chmod((dir / "locked.dxf").c_str(), 0444);
    dir.Directory("drawings.dxf");  // a directory, not a file
    dir.Directory(".git");
    mkfifo((dir / "pipe.dxf").c_str(), 0644);
    fs::create_symlink(dir / "plan.dxf", dir / "linked.dxf");
    fs::create_symlink(dir / "missing", dir / "dangling.dxf");
  }

  // Declared before the form, so the form and its lists are destroyed before the directory is
  // removed.
  ScopedDirectory dir;
  Form form{"Test"};
};

TEST_F(FileListBoxTest, ListsVisibleRegularFilesThatMatch) {
  auto& files = form.Add<FileListBox>("File1");
  const std::string start = fs::current_path().string();
  files.SetPattern("*.DXF");
  files.SetPath(dir.Path());
  EXPECT_EQ(files.Path(), dir.Path());
  const std::vector<std::string> dxf = {"linked.dxf", "locked.dxf", "plan.dxf", "PLAN2.DXF", "plan10.dxf"};
  EXPECT_EQ(Items(files), dxf);
  EXPECT_EQ(files.ListIndex(), -1);
  EXPECT_EQ(files.FileName(), "");

  files.SetPattern("*.*");
  const std::vector<std::string> all = {"linked.dxf", "locked.dxf", "notes.txt", "plan.dxf",
                                        "PLAN2.DXF",  "plan10.dxf", "README"};
  EXPECT_EQ(Items(files), all);

  files.SetPattern("no/such");
  EXPECT_EQ(files.ListCount(), 0);
  EXPECT_EQ(fs::current_path().string(), start);
}

// "*.T" and "*.TX" list nothing because a mask must cover the whole extension. Going from one to
// the other leaves the list empty, yet it still counts among the five Changes.
TEST_F(FileListBoxTest, PatternFollowsEachKeystrokeAndRaisesChange) {
  auto& files = form.Add<FileListBox>("File1");
  files.SetPath(dir.Path());
  int changes = 0;
  files.OnChange = [&] { ++changes; };
  struct Step {
    const char* pattern;
    std::vector<std::string> listed;
  };
  const Step steps[] = {
      {"*", {"linked.dxf", "locked.dxf", "notes.txt", "plan.dxf", "PLAN2.DXF", "plan10.dxf", "README"}},
      {"*.", {"README"}},
      {"*.T", {}},
      {"*.TX", {}},
      {"*.TXT", {"notes.txt"}},
  };
  for (const auto& step : steps) {
    files.SetPattern(step.pattern);
    EXPECT_EQ(Items(files), step.listed) << step.pattern;
  }
  EXPECT_EQ(changes, 5);
}

TEST_F(FileListBoxTest, RefreshKeepsTheSelectedFileByName) {
  auto& files = form.Add<FileListBox>("File1");
  files.SetPattern("*.dxf");
  files.SetPath(dir.Path());
  // The order is linked, locked, plan, PLAN2, plan10, so index 3 is PLAN2.DXF. A new first name
  // moves it to 4, and once its file is gone the selection becomes -1 instead of passing to a
  // neighbour.
  files.SetListIndex(3);
  ASSERT_EQ(files.FileName(), "PLAN2.DXF");
  dir.File("aardvark.dxf");
  files.Refresh();
  EXPECT_EQ(files.FileName(), "PLAN2.DXF");
  EXPECT_EQ(files.ListIndex(), 4);

  fs::remove(dir / "PLAN2.DXF");
  files.Refresh();
  EXPECT_EQ(files.ListIndex(), -1);
  EXPECT_EQ(files.ListCount(), 5);
}

TEST_F(FileListBoxTest, DirectoryListShowsThePathThenSubdirectories) {
  dir.Directory("drawings.dxf/old");
  dir.Directory("drawings.dxf/New");
  dir.Directory("drawings.dxf/.cache");
  auto& dirs = form.Add<DirListBox>("Dir1");
  int changes = 0;
  dirs.OnChange = [&] { ++changes; };
  const std::string path = dir / "drawings.dxf";
  dirs.SetPath(path + "/");
  EXPECT_EQ(dirs.Path(), path);
  EXPECT_EQ(changes, 1);

  // Builds the expected rows from the real path, whose depth depends on the machine. For
  // /tmp/x/drawings.dxf they are "/", then tmp, x and drawings.dxf indented by 1, 2 and 3, then
  // New and old by 4; the indent stops at 8. level ends at 3, the row of the open directory, which
  // is the one selected.
  std::vector<std::string> expected = {"/"};
  std::vector<std::string> entryPaths = {"/"};
  std::string sofar;
  int level = 0;
  for (const auto& part : fs::path(path).relative_path()) {
    sofar += "/" + part.string();
    expected.push_back(std::string(static_cast<std::size_t>(std::min(++level, 8)), ' ') + part.string());
    entryPaths.push_back(sofar);
  }
  const std::string indent(static_cast<std::size_t>(std::min(level + 1, 8)), ' ');
  expected.push_back(indent + "New");
  expected.push_back(indent + "old");
  entryPaths.push_back(path + "/New");
  entryPaths.push_back(path + "/old");
  EXPECT_EQ(Items(dirs), expected);
  EXPECT_EQ(dirs.ListIndex(), level);
  for (int i = 0; i < dirs.ListCount(); ++i) EXPECT_EQ(dirs.EntryPath(i), entryPaths[static_cast<std::size_t>(i)]);
}

TEST_F(FileListBoxTest, APathThatCannotBeReadThrowsAndLeavesTheLists) {
  auto& dirs = form.Add<DirListBox>("Dir1");
  auto& files = form.Add<FileListBox>("File1");
  dirs.SetPath(dir.Path());
  files.SetPath(dir.Path());
  // Taken before "closed" is made, so the comparison at the end would also notice a directory list
  // that had been read again.
  const auto dirItems = Items(dirs);
  const auto fileItems = Items(files);
  int changes = 0;
  dirs.OnChange = files.OnChange = [&] { ++changes; };

  struct Bad {
    std::string path;
    int errorNumber;
  };
  std::vector<Bad> bad = {{dir / "missing", ENOENT}, {dir / "notes.txt", ENOTDIR}};
  if (geteuid() != 0) {  // permissions do not stop root
    dir.Directory("closed");
    chmod((dir / "closed").c_str(), 0);
    bad.push_back({dir / "closed", EACCES});
  }
  for (const auto& b : bad) {
    for (int list = 0; list < 2; ++list) {
      try {
        if (list == 0) dirs.SetPath(b.path);
        else files.SetPath(b.path);
        ADD_FAILURE() << b.path << " was read";
      } catch (const PathError& e) {
        EXPECT_EQ(e.errorNumber, b.errorNumber) << b.path;
      }
    }
  }
  EXPECT_EQ(dirs.Path(), dir.Path());
  EXPECT_EQ(files.Path(), dir.Path());
  EXPECT_EQ(Items(dirs), dirItems);
  EXPECT_EQ(Items(files), fileItems);
  EXPECT_EQ(changes, 0);
}

TEST_F(FileListBoxTest, RelativePathsReferToTheStartDirectory) {
  auto& files = form.Add<FileListBox>("File1");
  const std::string start = fs::current_path().string();
  EXPECT_EQ(files.Path(), start);
  const std::string relative = fs::relative(dir.Path(), start).string();
  files.SetPath(relative);
  EXPECT_EQ(files.Path(), dir.Path());
  EXPECT_EQ(fs::current_path().string(), start);
}

TEST_F(FileListBoxTest, EnterAndDoubleClickOpenADirectory) {
  dir.Directory("sub");
  dir.File("sub/inner.dxf");
  HeadlessSession session;
  form.Move(0, 0, 80, 20);
  auto& dirs = form.Add<DirListBox>("Dir1");
  dirs.Width = 40;
  dirs.Height = 14;
  auto& files = form.Add<FileListBox>("File1");
  files.Left = 42;
  files.Width = 20;
  files.Height = 10;
  files.TabIndex = 1;
  dirs.OnChange = [&] { files.SetPath(dirs.Path()); };
  // Has to come after the handler is set: the Change it raises gives the file list its first
  // directory.
  dirs.SetPath(dir.Path());

  // Down twice: past "drawings.dxf" to "sub".
  session.Down().Down().Enter().Then([&] {
    EXPECT_EQ(dirs.Path(), dir / "sub");
    EXPECT_EQ(Items(files), std::vector<std::string>{"inner.dxf"});
    // The row above the open directory is its parent. Subtracting TopIndex below turns the list
    // index into a screen row even when the list has scrolled.
    const int parent = dirs.ListIndex() - 1;
    session.DoubleClick(dirs.ScreenLeft() + 2, dirs.ScreenTop() + parent - dirs.TopIndex).Then([&] {
      EXPECT_EQ(dirs.Path(), dir.Path());
      EXPECT_EQ(files.Path(), dir.Path());
      form.Hide();
    });
  });
  form.Show(true);
  EXPECT_EQ(session.Pending(), 0u);
}

TEST(DriveListBoxTest, StartsOnTheDriveOfTheStartDirectoryAndSetsDrive) {
  Form form("Test");
  auto& drives = form.Add<DriveListBox>("Drive1");
  ASSERT_GE(drives.ListCount(), 1);
  EXPECT_EQ(drives.List(0), "/");
  EXPECT_EQ(drives.Drive(), DriveOfPath(Items(drives), fs::current_path().string()));
  EXPECT_EQ(drives.List(drives.ListIndex()), drives.Drive());
  std::vector<std::string> seen;
  drives.OnChange = [&] { seen.push_back(drives.Drive()); };
  // One Change is expected even where the start directory is already on "/" and the selection does
  // not move.
  drives.SetDrive("/");
  EXPECT_EQ(drives.ListIndex(), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"/"});
}

}  // namespace
}  // namespace tk
