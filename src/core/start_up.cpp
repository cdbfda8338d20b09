#include "core/start_up.h"

#include "core/globals.h"
#include "core/main_window.h"
#include "toolkit/forms.h"

void StartKestrum(KestrumForm& kestrum) {
  // A light grey desktop with black text, and a red title bar with white
  // text on the window that has the focus.
  tk::SetScreenColor(1, 7);
  tk::SetScreenColor(2, 0);
  tk::SetScreenColor(16, 4);
  tk::SetScreenColor(17, 15);
  DoubleBreak = "\r\r";
  DesignKestrum(kestrum);
  kestrum.Form.Show();
}
