// Prints any file to a printer port held in memory (LPT1 named onto a
// memory file), as the print dialog and File > Print do it: the chosen
// printer codes, then the file's lines. The first byte picks the codes and
// the page length, the second how the "Printer Paused" boxes are answered;
// the rest is the file. It checks that the port gets the chosen codes first
// and then every line of the file with CR LF, a form feed after every page,
// and nothing else: for a file without NULs and Ctrl-Z, byte for byte the
// lines of the text-line rules; for any file, CR LF at the end. No printer
// error may come.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "memory_file.h"
#include "print/print_channel.h"
#include "print/print_text_file.h"
#include "print/printer_helpers.h"
#include "toolkit/dialogs.h"

namespace {

// Answers the boxes of a print job: Cancel to a pause when its bit in
// pauseAnswers says so, OK to the rest; a printer error must not come.
class PrintAnswers : public tk::UserInterface {
 public:
  int MessageBox(std::string_view, int buttons, std::string_view title) override {
    if (title == "Printer Error") std::abort();
    if (title == "Printer Paused") {
      const bool cancel = ((pauseAnswers >> (pauses++ % 8)) & 1U) != 0;
      return cancel ? tk::vbCancel : tk::vbOK;
    }
    return buttons == tk::vbYesNo ? tk::vbYes : tk::vbOK;
  }
  std::string InputBox(std::string_view, std::string_view, std::string_view) override { std::abort(); }
  void DoEvents() override {}
  std::uint8_t pauseAnswers = 0;
  int pauses = 0;
};

// The port: a memory file that LPT1 names, emptied before each job.
int OpenPort() {
  const int fd = memfd_create("fuzz-port", MFD_CLOEXEC);
  if (fd < 0 || ::setenv("KESTRUM_LPT1", ("/proc/self/fd/" + std::to_string(fd)).c_str(), 1) != 0) std::abort();
  return fd;
}
const int kPort = OpenPort();

std::string PortBytes() {
  std::string out;
  char buffer[65536];
  for (off_t at = 0;;) {
    const ssize_t n = ::pread(kPort, buffer, sizeof buffer, at);
    if (n < 0) std::abort();
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
    at += n;
  }
}

// The lines of a file by the text-line rules: a line ends at CR, an LF
// right after it belonging to the end, a lone LF being data; but where the
// file's first CR or LF is an LF, a line ends at LF, a CR right before it
// belonging to the end, any other CR being data.
std::vector<std::string_view> LinesOf(std::string_view file) {
  const std::size_t firstEnd = file.find_first_of("\r\n");
  const bool lineFeeds = firstEnd != std::string_view::npos && file[firstEnd] == '\n';
  std::vector<std::string_view> lines;
  for (std::size_t from = 0; from < file.size();) {
    const std::size_t end = std::min(file.find(lineFeeds ? '\n' : '\r', from), file.size());
    std::string_view line = file.substr(from, end - from);
    if (lineFeeds && end < file.size() && line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    from = end + (!lineFeeds && file.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t control = bytes[0];
  const std::string_view file(reinterpret_cast<const char*>(bytes + 2), size - 2);
  const MemoryFile printed(file);
  if (::ftruncate(kPort, 0) != 0) std::abort();
  PrintAnswers answers;
  answers.pauseAnswers = bytes[1];
  const tk::ScopedUserInterface installed(answers);

  PrinterCodeChoice chosen{};
  std::string codes;
  for (std::size_t i = 0; i < PrinterCodeCount; ++i) {
    chosen[i] = ((control >> i) & 1U) != 0;
    if (chosen[i]) codes += PrinterCodes[i].bytes;
  }
  const int linesPerPage = (control & 0x20U) != 0 ? 10 + (control >> 6U) : 0;
  PrintToSettings.LinesPerPage = static_cast<float>(linesPerPage);
  PrintDestination = "LPT1";
  PrintDestinationKind = PrinterPortKind;
  PrintLineCount = 0;
  SendPrinterOptions(chosen);
  if (PrintChannel == 0 || OpenPrintChannel(true) != 0) std::abort();
  PrintTextFile(printed.Name());
  if (PrintChannel != 0) std::abort();

  const std::string port = PortBytes();
  if (!port.starts_with(codes)) std::abort();
  const std::string_view lines = std::string_view(port).substr(codes.size());
  if (file.find('\0') == std::string_view::npos && file.find('\x1a') == std::string_view::npos) {
    std::string expected;
    int onPage = 0;
    int pause = 0;
    for (const std::string_view line : LinesOf(file)) {
      expected.append(line).append("\r\n");
      if (linesPerPage == 0 || ++onPage <= linesPerPage) continue;
      onPage = 0;
      expected += "\f\r\n";
      if (((answers.pauseAnswers >> (pause++ % 8)) & 1U) != 0) break;
    }
    if (lines != expected) std::abort();
    return 0;
  }
  if (!lines.empty() && !lines.ends_with("\r\n")) std::abort();
  return 0;
}
