/*
 * Shows a run's boxes, warnings and progress bar as text on one stream, reads the answers to its
 * questions from another, and turns stop signals into a flag that the run can poll. A box is
 * either counted and reworded as a warning, dropped, printed, or printed and followed by Ask. The
 * progress bar stays on an unfinished line, so ClearProgress has to run before a message is
 * printed. The signal flag and the saved signal actions belong to the process, so one object at a
 * time can catch signals.
 */
#include "bill/batch_ui.h"

#include <csignal>
#include <cstring>
#include <string>

#include "bill/dxf_scanner.h"

namespace {

// Ctrl-C, a hang-up and a terminate request all stop the run, so that what
// is left behind is reported; a second one ends the command at once.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr std::size_t kStopSignalCount = sizeof kStopSignals / sizeof kStopSignals[0];

volatile std::sig_atomic_t InterruptRequested = 0;
// In the order of kStopSignals, and filled before OnInterrupt is installed, so that restoring
// brings back the earlier handling.
struct sigaction PreviousActions[kStopSignalCount];

// The three signals share one flag, so a SIGTERM after a Ctrl-C is already the second. The signal
// is blocked while its handler runs, so the raised one takes effect, by the default action, once
// the handler returns.
extern "C" void OnInterrupt(int signal) {
  if (InterruptRequested != 0) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  InterruptRequested = 1;
}

// Without SA_RESTART, so that a write waiting for a reader returns and the
// run sees the stop request.
void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (const int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

void RestoreStopSignals() {
  for (std::size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], &PreviousActions[i], nullptr);
}

// The end of input gives the characters so far, so a last line without a newline still counts. An
// empty line and the end look alike here; Ask tells them apart with feof.
std::string ReadAnswerLine(std::FILE* in) {
  std::string line;
  for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) line.push_back(static_cast<char>(c));
  return line;
}

}  // namespace

// Lines are parted by a carriage return alone. Empty ones are kept but not indented: A, two
// returns and B give A, a blank line and B under the title. An empty text still gives one blank
// line.
std::string BoxAsText(std::string_view title, std::string_view text) {
  std::string out = TerminalSafeText(title);
  out += "\n";
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find('\r', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!line.empty()) out += "  " + TerminalSafeText(line);
    out += "\n";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

BatchUi::BatchUi(std::FILE* err, std::FILE* answers) : err_(err), answers_(answers) {
  LinesPerEventCheck = 1 << 16;  // an interrupt is still seen within a millisecond
}

BatchUi::~BatchUi() {
  if (catching_) RestoreStopSignals();
}

// A second call must do nothing, or OnInterrupt would be saved as the earlier action and restoring
// would leave it in place. The flag is cleared first so that a signal arriving after the install
// is not lost.
void BatchUi::CatchInterrupt() {
  if (catching_) return;
  InterruptRequested = 0;
  for (std::size_t i = 0; i < kStopSignalCount; ++i) sigaction(kStopSignals[i], nullptr, &PreviousActions[i]);
  CatchStopSignals();
  catching_ = true;
}

void BatchUi::LinesRead(const BillRunProgress& progress) {
  ShowProgress(progress.BytesRead, progress.DxfFileSize, progress.LinesProcessed, progress.ValidTextItems);
}

// Boxes are told apart by title, so these strings must match the run's exactly. The order of the
// tests counts: a plain warning box is counted and reworded even when error boxes are off, then
// unwanted error and statistics boxes get OK unseen, and what is left is printed. A question is
// never dropped, since the run needs its answer.
RunAnswer BatchUi::ShowBox(const RunBox& box) {
  const bool question = box.Buttons != RunButtons::OK;
  // The command's own line says what these say, in words for a script.
  const bool errorBox = box.Title == "File Error" || box.Title == "Error" || box.Title == "User Cancelled" ||
                        box.Title == "Invalid File" || box.Title == "Search Error";
  if (!question && (box.Title == "Warning !" || box.Title == "Invalid Text")) {
    // A question the user answered beforehand: what was done, not a
    // question nobody waits for.
    ++warnings_;
    ClearProgress();
    const std::string what =
        box.Title == "Invalid Text"
            ? "kept the text line at offset " + std::to_string(box.Figure) + " from its marker, past the plain " +
                  std::to_string(LargestPlainTextOffset) + " lines: it may not be the text"
            : std::string(
                  "values are taken from the texts while they are not removed from them, so the results "
                  "may be unexpected; went on");
    const std::string place = drawingName_.empty() ? std::string() : TerminalSafeText(drawingName_) + ": ";
    std::fprintf(err_, "%s: warning: %s%s\n", BatchProgramName, place.c_str(), what.c_str());
    if (shows_.ErrorBoxes) std::fputs(BoxAsText(box.Title, box.Text).c_str(), err_);
    std::fflush(err_);
    return RunAnswer::OK;
  }
  if (!question && ((errorBox && !shows_.ErrorBoxes) || (box.Title == "Statistics" && !shows_.Statistics))) {
    return RunAnswer::OK;
  }
  ClearProgress();
  std::string shown =
      BoxAsText(shows_.Label.empty() ? std::string(box.Title) : shows_.Label + ": " + std::string(box.Title), box.Text);
  std::fputs(shown.c_str(), err_);
  if (box.Buttons == RunButtons::OK) {
    std::fflush(err_);
    return RunAnswer::OK;
  }
  return Ask(box.Buttons == RunButtons::YesNoCancel ? "Yes, No or Cancel? [y/n/c] " : "Yes or No? [y/n] ", box.Buttons);
}

// A call counts as one warning however many texts were cut: with CutTextItems 3 the line speaks of
// 3 items and warnings_ grows by 1.
void BatchUi::ShowWarnings(const RunWarnings& warnings) {
  ClearProgress();
  ++warnings_;
  if (warnings.CutTextItems != 0) {
    const std::string label = shows_.Label.empty() ? std::string() : shows_.Label + ": ";
    const bool one = warnings.CutTextItems == 1;
    std::fprintf(err_,
                 "%s: %swarning: %d text %s longer than 1 MiB and %s cut; a quantity or unit after the cut is "
                 "missing from the bill\n",
                 BatchProgramName, label.c_str(), warnings.CutTextItems, one ? "item was" : "items were",
                 one ? "was" : "were");
  }
  std::fflush(err_);
}

void BatchUi::WarnItem(const ItemWarning& warning) {
  ClearProgress();
  ++warnings_;
  const char* what = "";
  switch (warning.Kind) {
    case ItemWarningKind::NotAtVerifiedLine: what = "text not at the verified line, its bill line may be wrong"; break;
    case ItemWarningKind::CommaBetweenDigits:
      what = "a comma between digits, its quantity or values may be wrong";
      break;
    case ItemWarningKind::LostText: what = "a TEXT not at the verified line gave no bill line"; break;
    case ItemWarningKind::PassedText:
      what = "a TEXT within the text line's offset of the one before gave no bill line";
      break;
    case ItemWarningKind::TextPastEnd: what = "the file ends before the text line of the last TEXT"; break;
    case ItemWarningKind::VerifiedLineNotAString:
      what =
          "the text line of the first TEXT does not follow group code 1, so it is not a TEXT's string; "
          "--by-code finds the strings wherever they lie";
      break;
    case ItemWarningKind::DamagedLine:
      what = "not a group code, the drawing is damaged; reading goes on at the next entity";
      break;
    case ItemWarningKind::NotADrawingStart:
      what = "the file does not begin as a DXF drawing does (a group code 0 line, then SECTION)";
      break;
    case ItemWarningKind::ReleaseNotPlain:
      what = "a release that the reading by offset was not made for (AC1006, AC1009); --by-code reads it";
      break;
    case ItemWarningKind::UnknownCodePage:
      what = "a code page not known here, the strings are read as ANSI_1252";
      break;
    case ItemWarningKind::BadCharacterCode: what = "a character code that names no character, kept as written"; break;
    case ItemWarningKind::UnclosedBrace: what = "an MTEXT { without its }, the formatting is removed to the end"; break;
    case ItemWarningKind::MissingBlock: what = "an INSERT of a block that the drawing does not define"; break;
    case ItemWarningKind::BlockTooDeep:
      what = "blocks nested deeper than 16, a block that inserts itself; read no deeper";
      break;
    case ItemWarningKind::InsertTooLarge:
      what = "an INSERT whose nested blocks hold more texts than a bill can; read in part";
      break;
  }
  std::string line = std::string(BatchProgramName) + ": warning: " + TerminalSafeText(drawingName_) + ":" +
                     std::to_string(warning.LineNumber) + ": " + what;
  if (warning.Kind != ItemWarningKind::NotADrawingStart && warning.Kind != ItemWarningKind::TextPastEnd) {
    line += ": \"" + TerminalSafeText(warning.Text) + "\"";
  }
  std::fprintf(err_, "%s\n", line.c_str());
}

RunAnswer BatchUi::Ask(std::string_view prompt, RunButtons buttons) {
  // Ctrl-C at a question ends the command, as at any prompt (and so do a
  // hang-up and a terminate request): nothing has been written yet, and a
  // stop request could not be seen while waiting.
  class DefaultInterrupt {
   public:
    explicit DefaultInterrupt(bool catching) : catching_(catching) {
      if (catching_) RestoreStopSignals();
    }
    ~DefaultInterrupt() {
      // CatchStopSignals alone, not CatchInterrupt: the saved actions and a stop request already
      // noted stay as they are.
      if (catching_) CatchStopSignals();
    }
    DefaultInterrupt(const DefaultInterrupt&) = delete;
    DefaultInterrupt& operator=(const DefaultInterrupt&) = delete;

   private:
    bool catching_;
  } whileAsking(catching_);
  while (true) {
    std::fwrite(prompt.data(), 1, prompt.size(), err_);
    std::fflush(err_);
    if (answers_ == nullptr || std::feof(answers_) != 0 || std::ferror(answers_) != 0) break;
    std::string answer = ReadAnswerLine(answers_);
    // Setting bit 0x20 makes an ASCII capital small: Y, 0x59, becomes y, 0x79. Just the first
    // character counts, so yes is y, and an empty or other answer brings the prompt again.
    char c = answer.empty() ? '\0' : static_cast<char>(answer[0] | 0x20);
    if (c == 'y') return RunAnswer::Yes;
    if (c == 'n') return RunAnswer::No;
    if (c == 'c' && buttons == RunButtons::YesNoCancel) return RunAnswer::Cancel;
    // Comes after the answer was looked at, so a final y without a newline is still taken.
    if (std::feof(answers_) != 0) break;
  }
  // No more answers: the safe way out.
  std::fputs("\n", err_);
  // YesNo has no Cancel to give back, so No stands in for it.
  return buttons == RunButtons::YesNo ? RunAnswer::No : RunAnswer::Cancel;
}

bool BatchUi::StopRequested() { return InterruptRequested != 0; }

void BatchUi::ShowProgress(std::int64_t bytesRead, std::int64_t fileSize, std::int32_t lines, std::int32_t items) {
  if (!progressEnabled_) return;
  auto now = std::chrono::steady_clock::now();
  // The bar is redrawn at most ten times a second; the first one, and the first after
  // ClearProgress, does not wait.
  if (progressShown_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
  lastDrawn_ = now;
  constexpr int kWidth = 30;
  // For example, 500 of 2000 bytes give 250, so 7 of the 30 places are filled and 25% is shown. A
  // size of 0 shows as full.
  std::int64_t permille = fileSize > 0 ? bytesRead * 1000 / fileSize : 1000;
  // Without these bounds a count above the size would make filled exceed 30 and write past bar.
  if (permille > 1000) permille = 1000;
  if (permille < 0) permille = 0;
  auto filled = static_cast<int>(permille * kWidth / 1000);
  char bar[kWidth + 1];
  std::memset(bar, '#', static_cast<std::size_t>(filled));
  std::memset(bar + filled, '.', static_cast<std::size_t>(kWidth - filled));
  bar[kWidth] = '\0';
  // There is no newline: the next carriage return writes over this line, and the escape sequence
  // erases the rest of a longer one.
  std::fprintf(err_, "\r[%s] %3d%%  %d lines  %d items\033[K", bar, static_cast<int>(permille / 10), lines, items);
  std::fflush(err_);
  progressShown_ = true;
}

void BatchUi::ClearProgress() {
  if (!progressShown_) return;
  std::fputs("\r\033[K", err_);
  std::fflush(err_);
  progressShown_ = false;
}
