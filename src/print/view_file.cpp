#include "print/view_file.h"

#include <cstdint>
#include <string_view>

#include "core/globals.h"
#include "core/text_line_reader.h"
#include "core/trimmed.h"
#include "print/file_helpers.h"
#include "toolkit/dialogs.h"
#include "toolkit/forms.h"
#include "toolkit/platform/child_program.h"
#include "toolkit/platform/free_memory.h"
#include "toolkit/platform/program_files.h"

namespace {

constexpr std::uint64_t ViewerMemoryReserve = 25000;
constexpr std::size_t LongestPlainLine = 80;

void ShowOk(std::string_view text, std::string_view title) { tk::MsgBox(text, tk::vbOKOnly, title); }

// Gives the terminal to the viewer and takes it back, also on an early exit.
class TerminalHandedOver {
 public:
  TerminalHandedOver() { tk::HideAllForms(); }
  ~TerminalHandedOver() { tk::ShowAllForms(); }
  TerminalHandedOver(const TerminalHandedOver&) = delete;
  TerminalHandedOver& operator=(const TerminalHandedOver&) = delete;
};

}  // namespace

void ViewFile(std::string& name) {
  name = std::string(Trimmed(name));
  if (name.empty()) {
    ShowOk("No file selected !", "No File");
    return;
  }
  const std::string viewer = ProgramFilePath(ViewerProgram, ProgramFolder::Programs);
  if (viewer.empty() || FileExists(viewer) == 0) {
    ShowOk(std::string("Unable to find support program VIEW.EXE") + LineBreak + "in the current directory",
           "File Missing");
    return;
  }
  if (FileExists(name) == 0) {
    ShowOk("Error ! unable to access selected file :" + DoubleBreak + " " + name, "File Error");
    return;
  }
  const std::string failed = "Error occurred while accessing file";
  {
    // The first line keeps one byte more than the longest plain line, and
    // nothing after it is read. A FIFO or device (which FileExists lets
    // through after Cancel) is refused rather than read: it could wait for
    // ever.
    TextLineReader lines(TextLineReader::Limits{.lineBound = LongestPlainLine + 1});
    if (lines.Open(name) != 0) {
      ShowOk(failed, "View File Error");
      return;
    }
    if (LargestFreeBlock() < static_cast<std::uint64_t>(lines.FileSize()) + ViewerMemoryReserve) {
      ShowOk("Not enough free memory to view file", "Low Memory");
      return;
    }
    const std::size_t firstLineLength = lines.ReadLine().size();
    if (lines.Failed()) {
      ShowOk(failed, "View File Error");
      return;
    }
    lines.Close();
    if (firstLineLength > LongestPlainLine)
      ShowOk(
          std::string("Line lengths in file exceed 80 characters,") + LineBreak + "file may not be a valid ASCii file",
          "Invalid File");
  }
  ChildProgramResult run;
  {
    const TerminalHandedOver handedOver;
    run = RunChildProgram({viewer, name});
  }
  if (!run.started) ShowOk(failed, "View File Error");
}
