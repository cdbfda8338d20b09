// Program-wide names of the main window: the names its Make Bill checks and
// its file panel take from the name boxes and the file list (the bill maker
// is given them as arguments).
#pragma once

#include <cstdint>
#include <string>

// Upper-cased texts of the input and output name boxes, taken by the Make
// Bill checks, for comparisons only. Linux names keep their case, so files
// are shown and opened by the names as typed (InputDxfPath, OutputCsvPath).
extern std::string InputDxfName;
extern std::string OutputCsvName;
extern std::string InputDxfPath;
extern std::string OutputCsvPath;
extern std::int16_t BillRunFlag;
// Two carriage returns: joins two message lines with an empty line between.
extern std::string DoubleBreak;
// One carriage return: a line break inside a message.
inline constexpr char LineBreak = '\r';
