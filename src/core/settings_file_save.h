// Saving the settings file safely: the text written whole or not at all
// where the folder allows.
#pragma once

#include <string>
#include <string_view>

// Writes the text of a settings file to path without showing anything.
// Returns 0, or the error number of the failure (print/file_helpers.h).
//
// Only a regular file that may be written is replaced: a link (never
// followed), a FIFO, a device or a folder at path is refused, and so is a
// file without any write permission bit (the read-only mark, which holds
// for root too). The text goes to a temporary file beside path
// (ReplacementFile), is synced and renamed over the old file, which
// keeps its mode and owner; a failure then leaves the old file as it was.
// Where no temporary file can be made (a read-only folder), an existing file
// is written in place, synced, and may be left partly written on failure.
int WriteSettingsText(const std::string& path, std::string_view text);
