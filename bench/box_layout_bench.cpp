// The time from a Verify Text question over a long candidate line to its box
// on the screen: the layout of the text alone, and the whole box shown and
// answered on the headless backend.
#include <benchmark/benchmark.h>

#include <string>

#include "toolkit/box_layout.h"
#include "toolkit/dialogs.h"
#include "toolkit/headless_backend.h"

namespace {

std::string VerifyTextOver(std::size_t candidateBytes) {
  std::string candidate;
  while (candidate.size() < candidateBytes) candidate += "PIPE 100 MM ";
  candidate.resize(candidateBytes);
  return "Found DXF text item -\r\r \"" + candidate + "\"\r\rIs this valid text that was used in the drawing ?";
}

void BM_LayOutBoxText(benchmark::State& state) {
  const std::string text = VerifyTextOver(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(tk::LayOutBoxText(text, 72, 18));
}

void BM_MessageBoxShown(benchmark::State& state) {
  const std::string text = VerifyTextOver(static_cast<std::size_t>(state.range(0)));
  tk::HeadlessSession session;
  for (auto _ : state) {
    session.Type("n");
    benchmark::DoNotOptimize(tk::MsgBox(text, tk::vbYesNoCancel, "Verify Text"));
  }
}

// A line without spaces: every piece is cut hard.
void BM_LayOutBoxTextOneWord(benchmark::State& state) {
  const std::string text(static_cast<std::size_t>(state.range(0)), 'x');
  for (auto _ : state) benchmark::DoNotOptimize(tk::LayOutBoxText(text, 72, 18));
}

}  // namespace

BENCHMARK(BM_LayOutBoxText)->Arg(200 << 10)->Arg(1 << 20);
BENCHMARK(BM_LayOutBoxTextOneWord)->Arg(200 << 10)->Arg(1 << 20);
BENCHMARK(BM_MessageBoxShown)->Arg(200 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
