// The drive, directory and file list boxes: list boxes that follow the file
// system as the platform layer describes it. They never change the process's
// current directory.
#pragma once

#include <string>
#include <vector>

#include "toolkit/forms.h"

namespace tk {

// The drives of this machine: "/" and the mount points of real file systems.
// Setting Drive raises Change.
class DriveListBox : public ListBox {
 public:
  DriveListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Drive() const { return drive_; }
  void SetDrive(std::string drive);
  void Refresh();  // reads the drives again

 private:
  std::string drive_;
};

// The path from the root to the current directory and its subdirectories.
// Setting Path (or opening an entry with Enter or a double click) raises
// Change. Never changes the process's current directory. Setting a Path that
// cannot be read throws PathError and leaves the list as it was.
class DirListBox : public ListBox {
 public:
  DirListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  void Refresh();

 private:
  std::string path_;
};

// The regular, non-hidden files of Path that match Pattern (case-blind DOS
// wildcards; "*.*" matches every file). A pattern that cannot be used shows an
// empty list.
class FileListBox : public ListBox {
 public:
  FileListBox(Form& form, ControlType type, std::string name, int index, Control* container);
  const std::string& Path() const { return path_; }
  void SetPath(std::string path);
  const std::string& Pattern() const { return pattern_; }
  void SetPattern(std::string pattern);
  std::string FileName() const;  // the selected file's name, "" when none
  void Refresh();

 private:
  std::string path_;
  std::string pattern_ = "*.*";
};

struct PathError {
  int errorNumber;  // errno of the failure
};

}  // namespace tk
