// Steps that several end-to-end tests take with the demo drawing.
#pragma once

#include <gtest/gtest.h>

#include "e2e/tmux_session.h"

namespace kestrum_e2e {

// From the main window with the file list focused on the demo directory:
// PLAN.DXF taken, Make Bill, Make Bill in the dialog, and the Verify Text
// question answered as a user does (No to the layer name NOTES, Yes to the
// title twelve lines below the marker). Succeeds once the statistics are
// on the screen.
inline ::testing::AssertionResult MakeDemoBillToTheStatistics(TmuxSession& tmux) {
  const auto stuck = [&tmux](const char* what) {
    return ::testing::AssertionFailure() << "waiting for " << what << ":\n" << tmux.Screen();
  };
  tmux.SendKeys({"Down"});
  tmux.SendKeys({"Enter"});
  if (!tmux.WaitForGone("file.csv")) return stuck("the drawing's names");
  tmux.SendKeys({"M-b"});
  if (!tmux.WaitFor("Selected DXF File")) return stuck("the Make Bill dialog");
  tmux.SendKeys({"M-b"});
  if (!tmux.WaitFor("\"NOTES\"")) return stuck("the layer name offered");
  tmux.SendKeys({"n"});
  if (!tmux.WaitFor("\"PUMP HOUSE - GROUND FLOOR PLAN\"")) return stuck("the title offered");
  tmux.SendKeys({"y"});
  if (!tmux.WaitFor("Statistics")) return stuck("the statistics");
  return ::testing::AssertionSuccess();
}

}  // namespace kestrum_e2e
