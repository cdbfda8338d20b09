// What DoEvents costs a bill run that calls it once per input line: with
// nothing pending, and after a label has changed (the progress counters).
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/event_pacing.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

// The headless backend with the program's own pacing and clock (the
// session's test settings would poll on every call).
struct ProgramPacing {
  tk::HeadlessSession session;
  ProgramPacing() {
    tk::SetEventPacing(tk::EventPacing{});
    tk::SetClock({});
  }
};

struct ProgressForm {
  tk::Form form{"Coptions"};
  tk::Label& label = form.Add<tk::Label>("Label2");
  ProgressForm() {
    form.Width = 74;
    form.Height = 22;
    label.Top = 1;
    label.Left = 53;
    label.Width = 18;
    form.Show();
  }
};

void BM_DoEventsIdle(benchmark::State& state) {
  ProgramPacing pacing;
  ProgressForm f;
  for (auto _ : state) tk::DoEvents();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DoEventsIdle);

void BM_LabelUpdateThenDoEvents(benchmark::State& state) {
  ProgramPacing pacing;
  ProgressForm f;
  long line = 0;
  for (auto _ : state) {
    f.label.Caption = std::to_string(++line);
    tk::DoEvents();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LabelUpdateThenDoEvents);

// One redraw of the whole screen from the forms and a flush of the cells that
// changed: what a due DoEvents costs at most once per flush interval.
void BM_RedrawAndFlush(benchmark::State& state) {
  ProgramPacing pacing;
  ProgressForm f;
  long line = 0;
  for (auto _ : state) {
    f.label.Caption = std::to_string(++line);
    tk::FlushScreen();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RedrawAndFlush);

}  // namespace

BENCHMARK_MAIN();
