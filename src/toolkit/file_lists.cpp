/*
 * Keeps three list boxes in step with the file system: the drives, the directory tree down to a
 * current path, and the files there that match a pattern. Directories are read through
 * ReadDirectory, which throws PathError, or through ReadDirectoryOrNothing where an empty list
 * will do; Fill then rebuilds the rows from what was read. The setters raise OnChange last, once
 * the new state is in place, while the constructors and Refresh do not raise it. The boxes hold no
 * links to one another, so a program joins them through those handlers.
 */
#include "toolkit/file_lists.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>

#include "toolkit/platform/drives.h"
#include "toolkit/wildcard.h"

namespace tk {
namespace {

namespace fs = std::filesystem;

struct DirectoryContents {
  std::vector<std::string> directories;
  std::vector<std::string> files;  // regular files only
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// The visible entries of path, each kind in NameLess order. Dot files count
// as hidden; links count as what they point to; entries that cannot be
// examined are left out.
DirectoryContents ReadDirectory(const std::string& path) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(path.c_str()));
  if (!dir) throw PathError{errno};
  DirectoryContents contents;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    struct stat status {};
    // Flag 0 follows links, so a link to a directory is listed as one, and a dangling link fails
    // here and is dropped. The name is resolved against the open directory, not the process's
    // current one.
    if (fstatat(dirfd(dir.get()), name.c_str(), &status, 0) != 0) continue;
    if (S_ISDIR(status.st_mode)) contents.directories.push_back(name);
    else if (S_ISREG(status.st_mode)) contents.files.push_back(name);
  }
  auto less = [](const std::string& a, const std::string& b) { return NameLess(a, b); };
  std::sort(contents.directories.begin(), contents.directories.end(), less);
  std::sort(contents.files.begin(), contents.files.end(), less);
  return contents;
}

// Empty where the directory cannot be read now (the list shows nothing).
DirectoryContents ReadDirectoryOrNothing(const std::string& path) {
  try {
    return ReadDirectory(path);
  } catch (const PathError&) {
    return {};
  }
}

std::string Join(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Works on the text alone once the start is known: from /home/u, "plans/../bills/" gives
// "/home/u/bills" whether or not plans exists, and links are not resolved.
std::string AbsolutePath(std::string_view path) {
  if (path.empty()) throw PathError{ENOENT};
  fs::path full(path);
  if (full.is_relative()) {
    std::error_code error;
    const fs::path start = fs::current_path(error);
    if (error) throw PathError{error.value()};
    full = start / full;
  }
  std::string normal = full.lexically_normal().string();
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  return normal;
}

bool NameLess(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      // Compare the numbers: without leading zeros, the longer is larger.
      std::size_t ai = i, bj = j;
      while (ai < a.size() && a[ai] == '0') ++ai;
      while (bj < b.size() && b[bj] == '0') ++bj;
      std::size_t ae = ai, be = bj;
      while (ae < a.size() && IsDigit(a[ae])) ++ae;
      while (be < b.size() && IsDigit(b[be])) ++be;
      // The digits are compared as text, so a run of any length cannot overflow: for "plan2" and
      // "plan10" the lengths 1 and 2 decide.
      if (ae - ai != be - bj) return ae - ai < be - bj;
      const auto digitsA = a.substr(ai, ae - ai), digitsB = b.substr(bj, be - bj);
      if (digitsA != digitsB) return digitsA < digitsB;
      i = ae;
      j = be;
      continue;
    }
    const char ca = Fold(a[i]), cb = Fold(b[j]);
    // Unsigned, so that bytes from 0x80 up sort after ASCII whether or not char is signed.
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    ++i;
    ++j;
  }
  if ((a.size() - i) != (b.size() - j)) return a.size() - i < b.size() - j;
  // Reached by names that differ at most in case or leading zeros, such as "plan02" and "plan2".
  // The byte order puts "plan02" first and gives the sort a fixed result.
  return a < b;
}

// ---- DriveListBox ----

DriveListBox::DriveListBox(Form& form, ControlType type, std::string name, int index, Control* container)
    : ListBox(form, type, std::move(name), index, container) {
  ReadDrives();
  std::error_code error;
  drive_ = DriveOfPath(items_, fs::current_path(error).string());
  const auto found = std::find(items_.begin(), items_.end(), drive_);
  listIndex_ = static_cast<int>(found - items_.begin());
}

Reaction DriveListBox::React(const ControlInput& input) {
  if (input.kind == ControlInput::Kind::Character) return Reaction::Ignored;
  return ListBox::React(input);
}

void DriveListBox::ReadDrives() { items_ = MountedDrives(); }

void DriveListBox::SetDrive(std::string drive) {
  drive_ = std::move(drive);
  const auto found = std::find(items_.begin(), items_.end(), drive_);
  if (found != items_.end()) listIndex_ = static_cast<int>(found - items_.begin());
  if (OnChange) OnChange();
}

void DriveListBox::Refresh() {
  ReadDrives();
  // The rows may have moved, so the drive is found again by name; if it is gone no row is
  // selected, though Drive() keeps its value.
  const auto found = std::find(items_.begin(), items_.end(), drive_);
  listIndex_ = found != items_.end() ? static_cast<int>(found - items_.begin()) : -1;
  Control::Refresh();
}

void DriveListBox::SelectionChanged() {
  // Landing on the drive already set raises no Change. SetDrive takes its argument by value, so
  // the row's text is copied before a handler can rebuild items_.
  if (listIndex_ >= 0 && listIndex_ < ListCount() && items_[static_cast<std::size_t>(listIndex_)] != drive_) {
    SetDrive(items_[static_cast<std::size_t>(listIndex_)]);
  }
}

// ---- DirListBox ----

DirListBox::DirListBox(Form& form, ControlType type, std::string name, int index, Control* container)
    : ListBox(form, type, std::move(name), index, container) {
  try {
    const std::string start = AbsolutePath(".");
    Fill(start, ReadDirectory(start).directories);
  } catch (const PathError&) {
    Fill("/", ReadDirectoryOrNothing("/").directories);
  }
  TopIndex = 0;  // the design height is not known yet
}

// items_ and entryPaths_ grow in step, one path a row, as the indented text alone cannot give it.
// For /home/u with a subdirectory plans the paths are "/", "/home", "/home/u" and "/home/u/plans",
// and row 2 is selected. path must not refer into entryPaths_, which is cleared while path is
// still needed.
void DirListBox::Fill(const std::string& path, std::vector<std::string> subdirectories) {
  path_ = path;
  items_.clear();
  entryPaths_.clear();
  // The levels from the root down: "/", then each component of the path.
  static constexpr int kMaxIndent = 8;  // deeper levels line up, so names stay in view
  auto indent = [](int level) { return std::string(static_cast<std::size_t>(std::min(level, kMaxIndent)), ' '); };
  items_.push_back("/");
  entryPaths_.push_back("/");
  int level = 0;
  std::string sofar;
  for (const auto& part : fs::path(path).relative_path()) {
    sofar += "/" + part.string();
    items_.push_back(indent(++level) + part.string());
    entryPaths_.push_back(sofar);
  }
  listIndex_ = level;
  for (const auto& sub : subdirectories) {
    items_.push_back(indent(level + 1) + sub);
    entryPaths_.push_back(Join(path, sub));
  }
  // The current directory in view, with its subdirectories below it.
  TopIndex = listIndex_ < Height ? 0 : listIndex_ - Height / 2;
}

void DirListBox::SetPath(std::string path) {
  const std::string full = AbsolutePath(path);
  // The read comes before Fill touches a member, so a PathError leaves path and rows as they were
  // and raises no Change.
  Fill(full, ReadDirectory(full).directories);
  if (OnChange) OnChange();
}

std::string DirListBox::EntryPath(int index) const {
  if (index < 0 || index >= static_cast<int>(entryPaths_.size())) return "";
  return entryPaths_[static_cast<std::size_t>(index)];
}

void DirListBox::Refresh() {
  const int selected = listIndex_;
  Fill(path_, ReadDirectoryOrNothing(path_).directories);
  // Fill has selected the current directory; the former row is put back by position, if the list
  // still reaches that far.
  if (selected >= 0 && selected < ListCount()) listIndex_ = selected;
  Control::Refresh();
}

void DirListBox::Activated() {
  const std::string target = EntryPath(listIndex_);
  if (target.empty()) return;
  try {
    SetPath(target);
  } catch (const PathError&) {
    // A directory that cannot be opened: the list stays as it was.
  }
}

// ---- FileListBox ----

FileListBox::FileListBox(Form& form, ControlType type, std::string name, int index, Control* container)
    : ListBox(form, type, std::move(name), index, container) {
  try {
    path_ = AbsolutePath(".");
  } catch (const PathError&) {
    path_ = "/";
  }
  Fill(ReadDirectoryOrNothing(path_).files);
}

void FileListBox::Fill(const std::vector<std::string>& files) {
  items_.clear();
  for (const auto& name : files) {
    if (MaskMatches(pattern_, name)) items_.push_back(name);
  }
  listIndex_ = -1;
  TopIndex = 0;
}

void FileListBox::SetPath(std::string path) {
  const std::string full = AbsolutePath(path);
  // Read into a local first: if this throws, path_ and the rows still belong together.
  const auto contents = ReadDirectory(full);
  path_ = full;
  Fill(contents.files);
  if (OnChange) OnChange();
}

void FileListBox::SetPattern(std::string pattern) {
  pattern_ = std::move(pattern);
  Fill(ReadDirectoryOrNothing(path_).files);
  if (OnChange) OnChange();
}

std::string FileListBox::FileName() const { return List(listIndex_); }

void FileListBox::Refresh() {
  const std::string selected = FileName();
  const int top = TopIndex;
  Fill(ReadDirectoryOrNothing(path_).files);
  const auto found = std::find(items_.begin(), items_.end(), selected);
  if (!selected.empty() && found != items_.end()) {
    listIndex_ = static_cast<int>(found - items_.begin());
    // If files above were removed, the old top row may lie past the selected one: top 20 with the
    // selection now at 5 scrolls to 5.
    TopIndex = std::min(top, listIndex_);
  }
  Control::Refresh();
}

}  // namespace tk
