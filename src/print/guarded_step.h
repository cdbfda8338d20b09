// The recovery of every failed file and printer operation: the statement
// that failed is repeated on Retry, and Cancel leaves it to the caller's
// clean-up.
#pragma once

#include <cstdint>

#include "toolkit/dialogs.h"

// Runs step, and again after each failure that errorBox answers with
// Retry. step returns 0, or the error number of its failure with
// CurrentError set. True once step has succeeded; false when the user
// chose Cancel.
template <class Step>
bool RunGuarded(int (*errorBox)(), Step&& step) {
  while (step() != 0)
    if (errorBox() != tk::vbRetry) return false;
  return true;
}
