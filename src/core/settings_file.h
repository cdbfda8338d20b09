// The settings record's defaults and the settings file kestrum.ini that keeps
// it from one run to the next.
//
// The file is 36 lines ended by CR LF: the version stamp 96.8, then the
// record's items in a fixed order (numbers in decimal, strings in double
// quotes, items of a line separated by commas). The reader takes the items
// one after the other and does not care which line they stand on.
#pragma once

#include <ostream>
#include <string>

#include "core/settings_file_save.h"
#include "core/user_settings.h"

// The name of the settings file.
inline constexpr const char* SettingsFileName = "kestrum.ini";

// The settings file in use: kestrum.ini of the current directory when there
// is an entry of that name; otherwise kestrum.ini in the user's config
// folder ($XDG_CONFIG_HOME/kestrum, else $HOME/.config/kestrum), which need
// not exist yet; the bare name when the user has no home at all. Decided
// anew at each load and save.
std::string SettingsFilePath();

// Sets the CSV field layout (the four field arrays and the six field numbers)
// of UserSettings, or of the record given, to its defaults.
void ResetFieldLayout();
void ResetFieldLayout(UserSettingsRecord& settings);

// Sets FileMask, TextLength, UnitsTable and the field layout to their
// defaults. The five Make Bill options are left as they are.
void ResetSettings();
void ResetSettings(UserSettingsRecord& settings);

// Start-up: defaults (DisplayBill 1), leftovers of killed saves beside the
// settings file (SettingsFilePath) removed (RemoveDeadReplacements), then
// the values of the file when it is current. A missing, empty or
// unreachable file is written anew with the defaults; an old version is reported ("Old iNi File") and replaced by the
// defaults; a damaged file is reported ("File Error") and the items read
// before the damage are kept, the rest stay at their defaults (a field
// number outside 1 to 10 and a failure to read, such as running out of
// memory, are damage too). Shows boxes only through
// tk::MsgBox; never fails.
void LoadSettings();

// The texts of its "Old iNi File" and "File Error" boxes, CR between lines
// (the batch command prints them).
std::string OldIniFileText();
std::string IniLoadErrorText();

// Writes UserSettings to the settings file (SettingsFilePath; the config
// folder is made first, mode 0700, when it is missing; see
// WriteSettingsFile); on failure shows "Error occured during iNi file save".
void SaveSettings();

// What reading a settings file came to.
enum class SettingsReadStatus {
  Read,            // every item was read; the record holds the file's values
  MissingOrEmpty,  // no such file, or a file of length 0; the record is untouched
  OldVersion,      // the version stamp is not 96.8; the record is untouched
  Damaged,         // opening or reading failed part way; see itemsRead
};

struct SettingsReadResult {
  SettingsReadStatus status = SettingsReadStatus::MissingOrEmpty;
  // Items stored into the record before the reading stopped (the version
  // stamp not counted; the dropped reserved item counted): 74 when Read.
  int itemsRead = 0;
  // The line of the file (from 1) on which reading stopped; 0 when the file
  // could not be opened.
  int line = 0;
  // For Damaged: the error number (62 input past end of file, 6 overflow of
  // a 16-bit item or a field number outside 1 to 10, else the number of the failed open or read, see
  // print/file_helpers.h).
  int errorNumber = 0;
  float version = 0.0f;  // the stamp read, when there was one
  friend bool operator==(const SettingsReadResult&, const SettingsReadResult&) = default;
  friend std::ostream& operator<<(std::ostream& os, const SettingsReadResult& r) {
    static constexpr const char* Names[] = {"Read", "MissingOrEmpty", "OldVersion", "Damaged"};
    return os << "{" << Names[static_cast<int>(r.status)] << ", items " << r.itemsRead << ", line " << r.line
              << ", error " << r.errorNumber << ", version " << r.version << "}";
  }
};

// Reads the settings file at path into settings, item by item: each value is
// stored as soon as it has been read, so after Damaged the fields read keep
// the file's values and the others what settings held before. Shows no box
// and writes nothing. The caller sets the defaults first (ResetSettings, and
// DisplayBill = 1 as at start-up).
SettingsReadResult ReadSettingsFile(const std::string& path, UserSettingsRecord& settings);

// The 36 lines of the settings file for settings, each ended by CR LF. A
// double quote inside a string is written as an apostrophe, since the format
// has no way to hold one.
std::string SettingsFileText(const UserSettingsRecord& settings);

// Writes settings to path without showing anything, as WriteSettingsText
// (core/settings_file_save.h) writes their text. Returns 0, or the error
// number of the failure (print/file_helpers.h).
int WriteSettingsFile(const std::string& path, const UserSettingsRecord& settings);
