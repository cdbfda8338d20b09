// Opening help and its Search list on a help file of many topics: the real
// help window on the headless backend, 10,000 topics against 100,000, the
// two taking turns over the rounds. The claim to hold: ten times the topics
// take about ten times as long, as the median over the rounds of each
// round's ratio. Names in reverse order put every name first in the sorted
// list, the worst case for a list that shifts its items.
//
//   help_topics_bench [ROUNDS]     (default 21)
//
// Build it in a Release tree.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "help/help_window.h"
#include "toolkit/dialogs.h"
#include "toolkit/headless_backend.h"

namespace fs = std::filesystem;

namespace {

std::string HelpOf(int topics) {
  std::string text;
  for (int topic = topics; topic >= 1; --topic) text += ".TOPIC:\r\nTopic " + std::to_string(topic) + "\r\nx\r\n";
  return text + ".TOPIC:\r\nContents\r\nx\r\n";
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Times {
  double open = 0;
  double openAndSearch = 0;
};

// Opens help on kestrum.hlp in the current folder, then the Search list,
// closed again by Esc.
Times OpenAndSearch(tk::HeadlessSession& screen, const std::string& bytes) {
  std::ofstream("kestrum.hlp", std::ios::binary | std::ios::trunc) << bytes;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  std::unique_ptr<HelpMainForm> help;
  ShowHelpWindow(help);
  const auto opened = Clock::now();
  screen.Key('S', 0, 's').Escape();
  while (screen.Pending() > 0) tk::DoEvents();
  const auto searched = Clock::now();
  if (!help->Help.IsOpen()) {
    std::fprintf(stderr, "help did not open\n");
    std::exit(1);
  }
  CloseHelp(*help);
  const std::chrono::duration<double> open = opened - start;
  const std::chrono::duration<double> all = searched - start;
  return {open.count(), all.count()};
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  const fs::path dir = fs::temp_directory_path() / ("kestrum-help-bench-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  const std::string small = HelpOf(10000);
  const std::string large = HelpOf(100000);
  tk::HeadlessSession screen;
  std::vector<double> smallOpen, largeOpen, smallAll, largeAll, openRatios, allRatios;
  for (int round = 0; round < rounds; ++round) {
    Times s;
    Times l;
    if (round % 2 == 0) {
      s = OpenAndSearch(screen, small);
      l = OpenAndSearch(screen, large);
    } else {
      l = OpenAndSearch(screen, large);
      s = OpenAndSearch(screen, small);
    }
    smallOpen.push_back(s.open);
    largeOpen.push_back(l.open);
    smallAll.push_back(s.openAndSearch);
    largeAll.push_back(l.openAndSearch);
    openRatios.push_back(l.open / s.open);
    allRatios.push_back(l.openAndSearch / s.openAndSearch);
  }
  fs::current_path(dir.parent_path());
  fs::remove_all(dir);
  std::printf("median over %d rounds        10,000 topics  100,000 topics  ratio\n", rounds);
  std::printf("open help                    %9.4f s     %9.4f s     %5.1f\n", Median(smallOpen), Median(largeOpen),
              Median(openRatios));
  std::printf("open help and Search list    %9.4f s     %9.4f s     %5.1f\n", Median(smallAll), Median(largeAll),
              Median(allRatios));
  return 0;
}
