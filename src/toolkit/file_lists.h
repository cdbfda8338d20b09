// The drive, directory and file list boxes: list boxes that follow the file
// system as the platform layer describes it. They never change the process's
// current directory; relative paths refer to it (the directory the program
// started in). Paths use "/" and keep their case; a Path is kept absolute and
// without a trailing "/" (except the root itself).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/forms.h"

namespace tk {

// The failure of reading a directory: what setting a Path that cannot be read
// throws (the lists stay as they were).
struct PathError {
  int errorNumber;  // errno of the failure
};

// The drives of this machine: "/" and the mount points of real file systems.
// Moving the selection sets Drive. Setting Drive raises Change.
class DriveListBox : public ListBox {
 public:
  DriveListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Drive() const { return drive_; }
  void SetDrive(std::string drive);
  void Refresh();  // reads the drives again and redraws

 protected:
  void SelectionChanged() override;

 private:
  Reaction React(const ControlInput& input) override;  // no choice by a letter
  void ReadDrives();
  std::string drive_;
};

// The path from the root down to the current directory, one line a level,
// then the current directory's subdirectories (not hidden ones), indented
// like a tree. Setting Path (or opening an entry with Enter or a double
// click) raises Change; an entry that cannot be opened leaves the list as it
// was.
class DirListBox : public ListBox {
 public:
  DirListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Path() const { return path_; }
  // Throws PathError when the directory cannot be read.
  void SetPath(std::string path);
  // The full path of entry index ("" when out of range).
  std::string EntryPath(int index) const;
  void Refresh();  // reads the directory again and redraws

 protected:
  void Activated() override;

 private:
  void Fill(const std::string& path, std::vector<std::string> subdirectories);
  std::string path_;
  std::vector<std::string> entryPaths_;
};

// The regular, non-hidden files of Path that match Pattern (MaskMatches,
// case-blind DOS wildcards; "*.*" matches every file), read-only ones
// included, in case-blind order (numbers in names by their value).
class FileListBox : public ListBox {
 public:
  FileListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Path() const { return path_; }
  // Throws PathError when the directory cannot be read. Raises Change.
  void SetPath(std::string path);
  const std::string& Pattern() const { return pattern_; }
  // Never throws: a pattern that cannot be used, or a directory that can no
  // longer be read, shows an empty list. Raises Change.
  void SetPattern(std::string pattern);
  std::string FileName() const;  // the selected file's name, "" when none
  // Reads the directory again, keeps the selected file selected (by name)
  // when it is still listed, and redraws.
  void Refresh();

 private:
  void Fill(const std::vector<std::string>& files);
  std::string path_;
  std::string pattern_ = "*.*";
};

// The absolute, lexically normal form of path (relative to the current
// directory); PathError ENOENT for an empty path.
std::string AbsolutePath(std::string_view path);

// Case-blind order of names as a user expects it: runs of digits compare by
// their value ("plan2" before "plan10"); ties by bytes.
bool NameLess(std::string_view a, std::string_view b);

}  // namespace tk
