// The Make Bill dialog `Coptions`.
#pragma once

#include <string>

// Shows `Coptions` modal for the drawing inputPath and the bill outputPath,
// named as typed (the main window's checks have passed them); returns when
// it has been unloaded.
void ShowMakeBillDialog(std::string inputPath, std::string outputPath);
