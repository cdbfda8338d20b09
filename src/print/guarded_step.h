// The recovery of every failed file and printer operation: the statement
// that failed is repeated on Retry, and Cancel leaves it to the caller's
// clean-up.
#pragma once

#include <cstdint>

#include "toolkit/dialogs.h"

// What a step returns when the user stopped the job (or the program is
// ending): it ends as after Cancel, with no box.
inline constexpr int StepStopped = -1;

// Runs step, and again after each failure that errorBox answers with
// Retry. step returns 0, StepStopped, or the error number of its failure
// with CurrentError set. True once step has succeeded; false when the user
// chose Cancel or stopped the job.
template <class Step>
bool RunGuarded(int (*errorBox)(), Step&& step) {
  for (int result; (result = step()) != 0;)
    if (result == StepStopped || errorBox() != tk::vbRetry) return false;
  return true;
}
