// Viewing a file through the separate viewer program.
#pragma once

#include <string>

// Checks the file and shows it with view.exe; name is trimmed in place.
void ViewFile(std::string& name);
