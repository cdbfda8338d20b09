// The Make Bill dialog `Coptions`.
#pragma once

// Shows `Coptions` modal; returns when it has been unloaded. The main window
// calls it after its checks have passed (InputDxfName/OutputCsvName set).
void ShowMakeBillDialog();
