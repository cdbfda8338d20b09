// The interactive run against the batch command on one large drawing: the
// real Make Bill dialog on the headless backend (program pacing and clock,
// DisplayBill on, so the events are looked at before every line, Label2
// shows the count at every draw and the progress box gets every record), and kestrum-bill for the same bill: started as
// a program, and its command routine called in this process (the same code without the start of a process, measured in
// the same surroundings as the dialog). The claim to hold: the dialog takes at most 1.1 times what kestrum-bill takes,
// as the median over the rounds of each round's ratio.
//
//   dialog_run_bench [DRAWING]     (default: $KESTRUM_BENCH_DRAWING, else a
//                                   200 MB drawing made by make_drawing in
//                                   /tmp/kestrum-bench, kept between runs)
//
// Build it in a Release tree; the bill must use text offset 12, as the
// generator lays its TEXT entities out.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bill/batch_command.h"
#include "bill/make_bill_dialog.h"
#include "core/user_settings.h"
#include "toolkit/dialogs.h"
#include "toolkit/event_pacing.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace fs = std::filesystem;

extern char** environ;

namespace {

fs::path Drawing;
fs::path WorkDir;
fs::path ProgramDir;  // where this benchmark and make_drawing were built
// The times of each round, in the order of the rounds.
std::vector<double> DialogTimes;
std::vector<double> BatchTimes;
std::vector<double> InProcessTimes;

int Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int error = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ReadFile(const fs::path& path) {
  std::string bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

// Answers the run's boxes as a user would: Yes to the first "Verify Text"
// (the generator's first candidate line is the text), OK to the rest, and
// leaves the dialog once the statistics have been shown.
class BenchUi final : public tk::UserInterface {
 public:
  explicit BenchUi(tk::HeadlessSession& session) : session_(session) {}
  int MessageBox(std::string_view, int buttons, std::string_view title) override {
    if (title == "Statistics") session_.Alt('x');
    return buttons == tk::vbYesNo || buttons == tk::vbYesNoCancel ? tk::vbYes : tk::vbOK;
  }
  std::string InputBox(std::string_view, std::string_view, std::string_view d) override { return std::string(d); }
  void DoEvents() override { tk::FormsUserInterface().DoEvents(); }
  int TakeIdleDoEvents() override { return tk::FormsUserInterface().TakeIdleDoEvents(); }

 private:
  tk::HeadlessSession& session_;
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One dialog run; its time.
double DialogRunSeconds() {
  tk::HeadlessSession session;
  tk::SetEventPacing(tk::EventPacing{});
  tk::SetClock({});
  BenchUi ui(session);
  tk::ScopedUserInterface scoped(ui);
  UserSettings = UserSettingsRecord{};
  UserSettings.DisplayBill = 1;
  UserSettings.ViewBillAfter = 0;
  UserSettings.TextLength = 30;
  session.Enter();
  const auto start = std::chrono::steady_clock::now();
  ShowMakeBillDialog(Drawing.string(), (WorkDir / "dialog.csv").string());
  return Seconds(std::chrono::steady_clock::now() - start);
}

// kestrum-bill started as a program; its time, or a negative one when it failed.
double BatchCommandSeconds() {
  const std::string program = (ProgramDir / ".." / "src" / "bill" / "kestrum-bill").string();
  const auto start = std::chrono::steady_clock::now();
  const int status = Spawn({program, "--offset", "12", "--quiet", Drawing.string(), (WorkDir / "batch.csv").string()});
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  return status == 0 ? seconds : -1.0;
}

// The batch command's routine in this process; its time, or a negative one.
double BatchInProcessSeconds() {
  const std::string drawing = Drawing.string();
  const std::string output = (WorkDir / "inprocess.csv").string();
  const std::vector<std::string_view> args = {"--offset", "12", "--quiet", drawing, output};
  std::FILE* devnull = std::fopen("/dev/null", "w+");
  const auto start = std::chrono::steady_clock::now();
  const int status = RunBatchCommand(args, BatchStreams{devnull, devnull, devnull, false, false});
  const double seconds = Seconds(std::chrono::steady_clock::now() - start);
  std::fclose(devnull);
  return status == 0 ? seconds : -1.0;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t half = values.size() / 2;
  return values.size() % 2 != 0 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The ratio of each round, over times of the same round.
std::vector<double> RoundRatios(const std::vector<double>& over, const std::vector<double>& under) {
  std::vector<double> ratios;
  for (std::size_t i = 0; i < over.size() && i < under.size(); ++i) ratios.push_back(over[i] / under[i]);
  return ratios;
}

// The machine is shared: each round runs all three, in an order that turns
// from round to round, so that a busy spell falls on each of them alike;
// the median of the rounds' ratios counts, not one lucky run of either.
void BM_AlternatingRounds(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    double dialog = 0;
    double batch = 0;
    double inProcess = 0;
    for (int turn = 0; turn < 3; ++turn) {
      switch ((round + turn) % 3) {
        case 0: dialog = DialogRunSeconds(); break;
        case 1: batch = BatchCommandSeconds(); break;
        default: inProcess = BatchInProcessSeconds(); break;
      }
    }
    if (batch < 0) return state.SkipWithError("kestrum-bill failed");
    if (inProcess < 0) return state.SkipWithError("the batch command failed");
    DialogTimes.push_back(dialog);
    BatchTimes.push_back(batch);
    InProcessTimes.push_back(inProcess);
    ++round;
  }
}

BENCHMARK(BM_AlternatingRounds)->Iterations(21)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  ProgramDir = fs::canonical("/proc/self/exe").parent_path();
  std::string pattern = (fs::temp_directory_path() / "kestrum-dialog-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return 1;
  WorkDir = pattern;
  // The batch command reads kestrum.ini of the current directory: none here,
  // so both runs use the default layout.
  fs::current_path(WorkDir);
  if (argc > 1) {
    Drawing = argv[1];
  } else if (const char* env = std::getenv("KESTRUM_BENCH_DRAWING"); env != nullptr) {
    Drawing = env;
  } else {
    const fs::path dir = fs::temp_directory_path() / "kestrum-bench";
    fs::create_directories(dir);
    Drawing = dir / "drawing-200mb-0.0054.dxf";
    if (!fs::exists(Drawing) && Spawn({(ProgramDir / "make_drawing").string(), "--size", "200", "--text-share",
                                       "0.0054", Drawing.string()}) != 0) {
      std::fprintf(stderr, "cannot make %s\n", Drawing.c_str());
      return 1;
    }
  }
  std::printf("drawing: %s (%ju bytes)\n", Drawing.c_str(), static_cast<std::uintmax_t>(fs::file_size(Drawing)));
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const std::string dialogBill = ReadFile(WorkDir / "dialog.csv");
  const bool same = dialogBill == ReadFile(WorkDir / "batch.csv") && dialogBill == ReadFile(WorkDir / "inprocess.csv");
  std::printf("same bill: %s\n", same ? "yes" : "NO");
  if (!DialogTimes.empty()) {
    std::printf("medians of %zu rounds: kestrum-bill %.4f s as a program, %.4f s in process; dialog %.4f s\n",
                DialogTimes.size(), Median(BatchTimes), Median(InProcessTimes), Median(DialogTimes));
    std::printf("ratio dialog / kestrum-bill, median of the rounds: %.3f to the program, %.3f in process (limit 1.1)\n",
                Median(RoundRatios(DialogTimes, BatchTimes)), Median(RoundRatios(DialogTimes, InProcessTimes)));
  }
  std::error_code error;
  fs::current_path("/");
  fs::remove_all(WorkDir, error);
  return same ? 0 : 1;
}
