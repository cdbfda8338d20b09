// A file made under a temporary name beside the file it is to replace, and
// renamed over it once complete, so that the file is there whole or as it
// was: the settings file, and the bills of kestrum-bill's folder form.
//
// The temporary name is ".NAME.kestrum-PID.tmp": a dot name, so that the
// file lists do not show it; the program's name and a marker, so that no
// name a user would choose is taken for one; and the id of the process that
// makes it. That process holds a lock on it (an open file description lock)
// from its making until it is renamed or removed, so a later start can tell
// what a killed one left from a file that is still being written, also one
// written from another machine of a shared folder.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// The temporary name of a file whose base name is base, made by process pid.
std::string ReplacementName(std::string_view base, pid_t pid);

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // removes the file unless it was kept
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Makes the temporary file of target (ReplacementName of our process id,
  // in target's folder), new and locked, with mode under the umask, never
  // through a link. A file of that name that a killed process of the same id
  // left is made anew. False, with errno, when it cannot be made (EEXIST
  // when something else has the name).
  bool Make(const std::string& target, mode_t mode);

  // Open for writing while the file is held.
  int Descriptor() const { return fd_; }
  const std::string& Path() const { return path_; }

  // Renames the file over target and lets it go. False, with errno, when
  // the rename failed; the file is then still held, and removed with the
  // object.
  bool KeepAs(const std::string& target);

 private:
  std::string path_;
  int fd_ = -1;
};

// Removes from directory what killed processes left: files of the temporary
// name that are regular, owned by the user, locked by nobody, and whose
// process has ended or is this one (an earlier process of the same id: the
// caller is making none now). Nothing else is touched.
void RemoveDeadReplacements(const std::string& directory);
