// Where the program's own files are. The system looks for its files by bare
// name in the current directory; an installed program is started from any
// folder, so its installed copies are looked for next, beside the running
// executable, and the settings live in the user's config folder. Programs
// are code and come only from beside the running executable.
#pragma once

#include <string>

// The installed folders of the package: <prefix>/libexec/kestrum for
// programs (view.exe), <prefix>/share/kestrum for data (kestrum.hlp, the
// demo drawing).
enum class ProgramFolder { Programs, Data };

// The installed folder, found relative to the running executable (its
// folder's parent is the prefix), so that a relocated install works. Empty
// when the executable's path cannot be read.
std::string InstalledFolder(ProgramFolder folder);

// Whether path names a regular file (following links).
bool IsRegularFile(const std::string& path);

// Where the program's file name is.
// Data (kestrum.hlp): name itself when the current directory has an entry
// of that name (whatever it is, so that the caller's own checks and
// messages apply to it); else the installed file of that name when it is a
// regular file; else name again, which the caller then finds missing.
// Programs (view.exe): the installed folder's file when it is a regular
// file; else, while the running executable lies in the build tree, the one
// where the build puts it; else empty. Never the current directory's.
std::string ProgramFilePath(const std::string& name, ProgramFolder folder);

// Makes folder the one place programs are taken from (empty: as above),
// so that tests can put a stand-in there.
void SetProgramsFolder(std::string folder);

// The user's config folder of the program: $XDG_CONFIG_HOME/kestrum, or
// $HOME/.config/kestrum when XDG_CONFIG_HOME is unset, empty or relative (a
// relative one is not valid). HOME falls back to the user database. Empty
// when there is no home either.
std::string UserConfigFolder();

// Makes folder and any missing folders above it, each new one with mode
// 0700 (settings are the user's own). Returns 0, or the errno of the
// failure; a folder that exists already is no failure.
int MakePrivateFolder(const std::string& folder);
