/*
 * Lets the toolkit handle its events and turns the answer into stop or go on; only the user's own
 * request is confirmed.
 */
#include "print/print_job_stop.h"

#include "toolkit/dialogs.h"

bool PrintJobStopped(bool lookNow) {
  if (lookNow) tk::TakeIdleDoEvents();
  switch (tk::DoJobEvents()) {
    case tk::JobInput::None: return false;
    case tk::JobInput::Ending: return true;
    case tk::JobInput::StopAsked: return tk::MsgBox("Stop printing?", tk::vbYesNo, "Printer") == tk::vbYes;
  }
  return false;
}
