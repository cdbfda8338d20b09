/*
 * Holds the single definitions of the program-wide settings, names and run flag.
 */
#include "core/globals.h"

#include "core/user_settings.h"

UserSettingsRecord UserSettings;
std::string InputDxfName;
std::string OutputCsvName;
std::string InputDxfPath;
std::string OutputCsvPath;
std::int16_t BillRunFlag = 0;
std::string DoubleBreak = "\r\r";
