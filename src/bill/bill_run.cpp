#include "bill/bill_run.h"

#include <charconv>
#include <ctime>

#include "core/globals.h"
#include "toolkit/dialogs.h"

std::string CountText(std::int64_t count) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, count);
  (void)ec;
  std::string text(digits, end);
  if (count >= 0) text.insert(text.begin(), ' ');
  return text;
}

std::string TimeOfDayText(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  std::time_t rounded = system_clock::to_time_t(floor<seconds>(when + milliseconds(500)));
  std::tm local{};
  localtime_r(&rounded, &local);
  char text[16];
  std::strftime(text, sizeof text, "%H:%M:%S", &local);
  return text;
}

std::string TimeOfDayText() { return TimeOfDayText(std::chrono::system_clock::now()); }

std::string RemoveWarningText() {
  return std::string("To extract Values from text the Remove Values after") + LineBreak +
         "Use option must be selected otherwise unexpected" + LineBreak +
         "results may occur - do you want to continue";
}

std::string FileErrorText() {
  return std::string("Unknown error occurred during file") + LineBreak + "access, may be invalid file type";
}

std::string MakingErrorText() {
  return std::string("Unknown error occurred while Making the") + LineBreak + "Bill - may be invalid field type";
}

std::string UserCancelledText() {
  return std::string("User has cancelled the creation of the") + LineBreak + "bill of materials CSV file";
}

std::string RunStatisticsText(const BillRunState& state, std::string_view endTime) {
  std::string text;
  auto line = [&text](std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    if (!text.empty()) text += LineBreak;
    text += a;
    text += b;
    text += c;
  };
  line("DXF file version : ", state.VersionLabel);
  line("DXF file size    :", CountText(state.DxfFileSize / 1000), " kb");
  text += LineBreak;
  line("Time started     : ", state.StartTime);
  line("Time ended       : ", endTime);
  text += LineBreak;
  line("Total lines processed in file  :", CountText(state.LinesProcessed));
  line("Valid text items found in file :", CountText(state.Counters.ValidTextItems));
  line("Items formatted to Text Length :", CountText(state.Counters.RecordsWritten));
  return text;
}

BillRunResult MakeBill(BillRunState& state, const BillRunRequest& /*request*/, BillRunDisplay& /*display*/) {
  // Waiting for the scanner: the run reports a file error until it is wired.
  state.StopRequested = 0;
  tk::MsgBox(FileErrorText(), tk::vbOKOnly, "File Error");
  return {BillRunEnd::FileError, false, 0, "not wired yet"};
}
