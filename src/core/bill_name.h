// The name of a drawing's bill, as the main window fills it in and the batch
// command names the bills it makes into a folder.
#pragma once

#include <string>
#include <string_view>

// The bill's name for a drawing's name: the file-name part's extension (from
// its last ".", not counting a leading one) replaced by ".csv" when the old
// extension has lower-case letters and no upper-case ones, else by ".CSV".
// Directories are kept as they are; a name without an extension is returned
// unchanged (the Make Bill checks then refuse the pair).
std::string CsvNameFor(std::string_view dxfName);
