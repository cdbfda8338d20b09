// The print destination dialog `PrintTo`.
#pragma once

#include <string>

// Shows `PrintTo` modal and returns when it has been unloaded. After OK the
// destination is open as PrintChannel (PrintDestinationKind says whether a
// printer port or a file), with the chosen printer codes sent to a port;
// after Cancel, a refused answer or a cancelled error PrintChannel is 0.
// Either way the lines per page and the printer options shown are kept in
// PrintToSettings for the next opening. printedFile names the file the job
// is going to read: it is refused as the output file, since opening it
// there would empty it (or make it read what it writes). A spooler queue's
// job is named jobTitle, else after printedFile (its last name), else
// "Kestrum".
void ShowPrintTo(const std::string& printedFile = {}, const std::string& jobTitle = {});
