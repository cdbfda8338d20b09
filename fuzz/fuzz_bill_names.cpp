// Feeds any folder and drawing names (the input split at NULs, the folder
// first) to the naming of bills under --output-dir, in a folder of its own
// that holds drawings, bills and links among them. It checks that every bill
// not refused lies below the folder (directly for a drawing of an absolute
// path, else below the drawing's own folders, none of them "." or ".."),
// that it is not the drawing (also through a link), and that no two
// drawings get the same bill.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bill/batch_command.h"
#include "bill/batch_options.h"
#include "nul_separated.h"
#include "own_folder.h"

namespace {

// Drawings beside the bill folder and in it, a bill that is a link to a
// drawing, and a link to the bill folder.
void MakeFolders() {
  bool made = ::mkdir("bills", 0700) == 0 && ::mkdir("bills/sub", 0700) == 0;
  for (const char* name : {"plan.dxf", "PLAN.DXF", "x.csv", "bills/a.csv", "bills/B.CSV", "bills/sub/c.csv"}) {
    std::FILE* file = std::fopen(name, "w");
    made = made && file != nullptr;
    if (file != nullptr) std::fclose(file);
  }
  if (!made || ::symlink("../x.csv", "bills/x.csv") != 0 || ::symlink("bills", "link") != 0) std::abort();
}

bool SameFile(const std::string& first, const std::string& second) {
  struct stat a {};
  struct stat b {};
  return ::stat(first.c_str(), &a) == 0 && ::stat(second.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const OwnFolder inside(OwnFolder::Path("fuzz_bill_names", MakeFolders));
  const std::vector<std::string> names = NulSeparated(bytes, size);
  BatchOptions options;
  options.OutputDir = names.front().empty() ? "bills" : names.front();
  options.Drawings.assign(names.begin() + 1, names.end());
  const std::vector<BatchJob> jobs = FolderJobs(options);
  if (jobs.size() != options.Drawings.size()) std::abort();
  const std::string folder = options.OutputDir.ends_with('/') ? options.OutputDir : options.OutputDir + "/";
  std::set<std::string> bills;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const BatchJob& job = jobs[i];
    if (job.Drawing != options.Drawings[i]) std::abort();
    if (!job.Refusal.empty()) continue;
    if (!job.Bill.starts_with(folder)) std::abort();
    const std::string_view name = std::string_view(job.Bill).substr(folder.size());
    if (options.Drawings[i].starts_with('/') && name.find('/') != std::string_view::npos) std::abort();
    for (std::string_view rest = name; !rest.empty();) {
      const std::string_view part = rest.substr(0, rest.find('/'));
      if (part.empty() || part == "." || part == "..") std::abort();
      rest.remove_prefix(std::min(rest.size(), part.size() + 1));
    }
    if (job.Bill == job.Drawing || SameFile(job.Bill, job.Drawing)) std::abort();
    if (!bills.insert(std::string(name)).second) std::abort();
  }
  return 0;
}
