// The start-up of the program, before its event loop.
#pragma once

struct KestrumForm;

// Sets the screen colour table's entries 1 to 7, 2 to 0, 16 to 4 and 17 to
// 15, builds DoubleBreak, designs the main window into kestrum and shows it
// modeless (which loads it and runs its Load handler). The caller keeps
// kestrum while it runs tk::RunApplication.
void StartKestrum(KestrumForm& kestrum);
