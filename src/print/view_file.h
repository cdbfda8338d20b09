// Viewing a file through the separate viewer program.
#pragma once

#include <string>

// The viewer program, found only beside Kestrum's own executable (the
// package's libexec folder, or the build's; ProgramFilePath), never in the
// current directory.
inline constexpr const char* ViewerProgram = "view.exe";

// Checks the file and shows it with view.exe; name is trimmed in place.
// In order: no name ("No File"), no viewer in either place ("File Missing"), the file
// missing or empty ("File Error"), less free memory than the file's length
// plus 25000 bytes ("Low Memory"); a first line of more than 80 characters
// gives the "Invalid File" warning and the file is still shown. The viewer
// is started without a shell with the name as its one argument, while the
// forms are hidden; a failure to read the file or start the viewer gives
// "View File Error".
void ViewFile(std::string& name);
