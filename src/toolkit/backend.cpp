#include "toolkit/backend.h"

namespace tk {
namespace {

// Used until a real backend is chosen: a screen of the minimum size that
// shows nothing and never has input.
class NullBackend final : public Backend {
 public:
  int Width() const override { return 80; }
  int Height() const override { return 25; }
  int ColourCount() const override { return 16; }
  void WriteCell(int, int, const Cell&) override {}
  void SetCursor(int, int, bool) override {}
  void Flush() override {}
  bool PollEvent(InputEvent&, int) override { return false; }
  bool MaybePending() override { return false; }
  void Suspend() override {}
  void Resume() override {}
};

NullBackend NoBackend;
Backend* Current = &NoBackend;

}  // namespace

Backend& CurrentBackend() { return *Current; }

Backend* SetBackend(Backend* backend) {
  Backend* previous = Current;
  Current = backend != nullptr ? backend : &NoBackend;
  return previous == &NoBackend ? nullptr : previous;
}

}  // namespace tk
