// Letting the user stop a print job, which has no window of its own.
#pragma once

// Between the steps of a print job, and while it waits on its port: keeps
// the screen drawn and following the terminal (the event pacing of a bill
// run), and after an Esc (or Ctrl+C) asks "Stop printing?". True when the
// job is to end now, as after Cancel in the error box: Yes to that, or the
// program is ending. lookNow looks at the input whatever the pacing (for a
// job that waits, or one that starts).
bool PrintJobStopped(bool lookNow = false);
