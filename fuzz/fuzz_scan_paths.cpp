// Reads arbitrary bytes as a drawing with every version of the bulk line
// scan that the processor can run, in blocks of an odd small size, and
// checks that each gives the items, end and line count of the chosen version
// in the usual blocks; and that a drawing's items are the same whatever its
// line-end style. The first input byte picks the answers, as in fuzz_bill;
// the usual blocks are passed by inputs past their size.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bill/plain_scan.h"
#include "scanner_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  const fuzz::RunChoices choices = fuzz::ChoicesOf(bytes[0]);
  const fuzz::Outcome outcome = fuzz::RunScanner(data, choices.noAnswers, choices.stopAfter, choices.askUser);
  for (const PlainScanPath* scan : PlainScansOfThisProcessor()) {
    if (fuzz::RunScanner(data, choices.noAnswers, choices.stopAfter, choices.askUser, *scan, fuzz::SmallBlocks) !=
        outcome) {
      std::abort();
    }
  }

  // Line ends of one style everywhere: CR LF, LF and CR read alike. (Only
  // for drawings without NULs and Ctrl-Z, whose bytes may sit between a CR
  // and an LF and so change which LF is data.)
  if (choices.askUser || choices.stopAfter >= 0 || data.find('\0') != std::string_view::npos ||
      data.find('\x1a') != std::string_view::npos) {
    return 0;
  }
  const fuzz::Outcome reference = fuzz::RunScanner(fuzz::WithLineEnds(data, "\r\n"), choices.noAnswers, -1, false,
                                                   ChosenPlainScan(), fuzz::SmallBlocks);
  for (const std::string_view lineEnd : {"\n", "\r"}) {
    const fuzz::Outcome other = fuzz::RunScanner(fuzz::WithLineEnds(data, lineEnd), choices.noAnswers, -1, false,
                                                 ChosenPlainScan(), fuzz::SmallBlocks);
    if (other.items != reference.items || other.end != reference.end) std::abort();
  }
  return 0;
}
