// How the application's windows are built. Every form follows this pattern,
// and so do the ones still to come (the print dialog, the help windows):
//
// - A struct named after the form (KestrumForm, MakeBillDialogControls,
//   CSVoptionsForm) holds its tk::Form, pointers to the controls that its
//   handlers reach and the state of one opening. The Form owns the controls.
// - A design routine fills a new struct: the design values of the form and
//   its controls (Control::Move places one), then every event bound with
//   Handler below to a plain routine that receives the struct. No handler
//   reaches for a form through a global.
// - Every opening builds the form anew from its design, so that it starts as
//   designed (values, focus, place); its Load handler then fills it from the
//   settings and from what its opener passed. Who opens a form owns its
//   struct: a modal form is a local of the routine that shows it, a modeless
//   one sits in a std::unique_ptr member of the form that opens it
//   (ShowModeless), the main window is main()'s for the whole run.
// - Every handler is trapped the same way, by Handler: whatever it raises
//   ends it silently and its window stays usable, since no failure may end
//   the program inside the event loop.
#pragma once

#include <memory>

// The event handler that calls fn(form, event arguments...) and drops
// anything it raises.
template <class FormT, class Fn>
auto Handler(FormT& form, Fn fn) {
  return [&form, fn](auto&&... args) {
    try {
      fn(form, args...);
    } catch (...) {
      // The window goes on as the failed handler left it.
    }
  };
}

// Shows the modeless form kept in slot. One that is still loaded comes to
// the front as it is; otherwise slot gets a new one, built by design, which
// Show then loads.
template <class FormT>
FormT& ShowModeless(std::unique_ptr<FormT>& slot, void (*design)(FormT&)) {
  if (slot == nullptr || !slot->Form.Loaded()) {
    slot.reset();
    slot = std::make_unique<FormT>();
    design(*slot);
  }
  slot->Form.Show(false);
  return *slot;
}
