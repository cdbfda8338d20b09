#include "help/help_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "help/help_text.h"
#include "toolkit/dialogs.h"
#include "toolkit/display_text.h"

namespace {

constexpr std::size_t FirstIndexRoom = 31;  // entries 0 to 30

// A read that went wrong while indexing: the file ended where a line was due
// or could not be read.
struct IndexReadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

bool IsTopicHeader(std::string_view line) { return RightTrimmed(line) == ".TOPIC:"; }

std::string LineOrFail(TextLineReader& reader) {
  if (reader.AtEnd() || reader.Failed()) throw IndexReadError("line missing");
  std::string line(reader.ReadLine());
  if (reader.Failed()) throw IndexReadError("read failed");
  return line;
}

// A topic with more lines than its count can hold; what() is the message
// for the reader, who can only mend the file if told which topic it is.
struct TopicTooLong : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The most lines a topic may have: what its LineCount holds.
constexpr long MostTopicLines = std::numeric_limits<std::int16_t>::max();

[[noreturn]] void ThrowTopicTooLong(const TopicEntry& topic) {
  throw TopicTooLong("Help topic '" + std::string(RightTrimmed(topic.Name)) +
                     "' is too long:\ra topic may have at most " + std::to_string(MostTopicLines) + " lines.");
}

// Reads the headers and names of the whole file into help.TopicIndex; the
// number of topics found (0: the file is no help file).
int ReadIndex(HelpData& help) {
  TextLineReader& file = *help.HelpFile;
  auto& index = help.TopicIndex;
  index.clear();
  index.reserve(FirstIndexRoom);
  index.emplace_back();
  long lines = 0;
  while (!file.AtEnd()) {
    const std::string_view line = file.ReadLine();
    if (file.Failed()) throw IndexReadError("read failed");
    if (!IsTopicHeader(line)) {
      // Stopped at the first line too many rather than read on, so that a
      // huge file of text without headers does not hold the window up
      // while it is read to its end. Before the first header it means no
      // topic can be counted: the file is no help file.
      if (++lines > MostTopicLines) {
        if (index.size() == 1) return 0;
        ThrowTopicTooLong(index.back());
      }
      continue;
    }
    index.back().LineCount = static_cast<std::int16_t>(lines);
    lines = 0;
    TopicEntry entry;
    entry.Name = FilledTo(LineOrFail(file), TopicNameLength);
    const std::int64_t start = file.NextLineStart() + 1;
    if (start > std::numeric_limits<std::int32_t>::max()) throw IndexReadError("file too long");
    entry.Start = static_cast<std::int32_t>(start);
    // The vector's own growth: growing by a fixed step would copy the whole
    // index every few topics, quadratic in a large file.
    index.push_back(std::move(entry));
  }
  if (file.Failed()) throw IndexReadError("read failed");
  index.back().LineCount = static_cast<std::int16_t>(lines);
  return static_cast<int>(index.size()) - 1;
}

void FailIndexing(HelpData& help, const std::string& message) {
  tk::MsgBox(message, tk::vbOKOnly, "Error");
  help.TopicIndex.clear();
  help.TopicIndex.shrink_to_fit();
  CloseHelpFile(help);
}

bool Readable(const std::string& fileName) {
  // Non-blocking: a FIFO put in the file's place must not hold help up.
  const int fd = ::open(fileName.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

bool HelpFilePresent(const std::string& fileName) {
  for (;;) {
    struct stat status {};
    const bool examined = ::stat(fileName.c_str(), &status) == 0;
    // A directory is no help file, and a name that cannot be examined or a
    // file that cannot be read may become usable (a medium inserted, a
    // permission given).
    if ((examined && !S_ISDIR(status.st_mode)) || (!examined && errno == ENOENT)) {
      if (!examined || status.st_size == 0) {
        tk::MsgBox("Unable to find Help File in current directory", tk::vbOKOnly, "Error");
        return false;
      }
      if (Readable(fileName)) return true;
    }
    if (tk::MsgBox("Unable to Access File - insert\ra disk if a floppy drive", tk::vbOKCancel, "Error") != tk::vbOK)
      return false;
  }
}

void IndexHelpFile(HelpData& help, const std::string& fileName) {
  ReleaseHelpData(help);
  help.HelpFileName = fileName;
  try {
    help.HelpFile = std::make_unique<TextLineReader>();
    if (help.HelpFile->Open(fileName) != 0) {
      FailIndexing(help, "Not enough memory to display Help");
      return;
    }
    const int topics = ReadIndex(help);
    if (topics == 0) {
      tk::MsgBox(fileName + " is not a valid Help file.", tk::vbOKOnly, "Help");
      ReleaseHelpData(help);
      return;
    }
    help.TopicIndex.shrink_to_fit();
    ClearHistory(help.History);
  } catch (const std::bad_alloc&) {
    FailIndexing(help, "Not enough memory to display Help");
  } catch (const TopicTooLong& tooLong) {
    FailIndexing(help, tooLong.what());
  } catch (...) {
    FailIndexing(help, "Unknown internal Error occurred !");
  }
}

int FindTopic(const HelpData& help, std::string_view name) {
  // Key and index names have the same width, so a plain comparison is enough.
  const std::string key = FilledTo(UpperCased(std::string(name)), TopicNameLength);
  for (int entry = 1; entry <= help.TopicCount(); ++entry)
    if (UpperCased(help.TopicIndex[static_cast<std::size_t>(entry)].Name) == key) return entry;
  return 0;
}

std::string HeldTopicLine(std::string_view line) {
  constexpr int Width = static_cast<int>(TopicLineLength);
  std::string held;
  held.reserve(TopicLineLength);
  int column = 1;  // of the next cell
  for (std::size_t at = 0; at < line.size() && column <= Width;) {
    const tk::DisplayUnit unit = tk::DisplayUnitAt(line, at);
    at += unit.length;
    if (unit.length == 1 && line[at - 1] == '\t') {
      const int blanks = static_cast<int>(TabWidth) - column % static_cast<int>(TabWidth);
      held.append(static_cast<std::size_t>(std::min(blanks, Width + 1 - column)), ' ');
      column += blanks;
      continue;
    }
    const int cells = tk::CellWidth(unit.ch);
    if (column + cells - 1 > Width) break;  // a wide character cut at the edge: a blank
    held.append(line.substr(at - unit.length, unit.length));
    column += cells;
  }
  held.append(static_cast<std::size_t>(std::max(Width + 1 - column, 0)), ' ');
  return held;
}

bool LoadTopic(HelpData& help, int entry) {
  const TopicEntry& topic = help.TopicIndex.at(static_cast<std::size_t>(entry));
  try {
    TextLineReader& file = *help.HelpFile;
    // A read that failed before (the file cut short under open help) stays
    // failed in the reader: open afresh, so that one topic lost does not
    // lose the others.
    if (file.Failed() && file.Open(help.HelpFileName) != 0) throw std::runtime_error("cannot reopen");
    file.Seek(topic.Start - 1);
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(topic.LineCount));
    for (int number = 1; number <= topic.LineCount; ++number) {
      // Fewer lines than indexed: the file changed under open help.
      if (file.AtEnd()) throw std::runtime_error("line missing");
      lines.push_back(HeldTopicLine(file.ReadLine()));
    }
    if (file.Failed()) throw std::runtime_error("read failed");
    help.TopicText = std::move(lines);
    help.TopicWidth = static_cast<std::int16_t>(TopicLineLength);
    return true;
  } catch (...) {
    tk::MsgBox("Insufficient memory to display Help, close\rdown other windows or restart Help", tk::vbOKOnly, "Help");
    return false;
  }
}

void CloseHelpFile(HelpData& help) {
  if (help.HelpFile != nullptr) help.HelpFile->Close();
  help.HelpFile.reset();
}

// HelpFileName is kept: OpenHelp passes it by reference to IndexHelpFile, which calls this first
// and then opens that name. A second call finds nothing left to drop.
void ReleaseHelpData(HelpData& help) {
  help.TopicIndex.clear();
  help.TopicIndex.shrink_to_fit();
  ClearHistory(help.History);
  help.TopicText.clear();
  help.TopicText.shrink_to_fit();
  CloseHelpFile(help);
}
