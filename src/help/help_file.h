// The help file kestrum.hlp and the lookup of its topics.
//
// The file is a text file of lines. A line that is ".TOPIC:" (trailing
// blanks aside) starts a topic; the line after it is the topic's name, the
// lines after that, up to the next header, its text. A link inside a text
// line is LinkStart, the target topic's name, LinkEnd, all on one line.
//
// Only the index (names and byte positions) stays in memory while help is
// open, with the lines of the one topic on show, read from the file again
// each time a topic is shown. The file stays open meanwhile; nothing else in
// the program closes it (the bill run and the settings close only what they
// opened), so help stays usable while a bill is made.
//
// These routines know no window: they report through tk::MsgBox, and the
// help window does the rest of showing a topic (help/help_window.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/text_line_reader.h"
#include "help/topic_history.h"

inline constexpr const char* DefaultHelpFileName = "kestrum.hlp";
inline constexpr char LinkStart = '\x11';
inline constexpr char LinkEnd = '\x10';
inline constexpr std::size_t TopicNameLength = 30;
inline constexpr std::size_t TopicLineLength = 80;
inline constexpr std::size_t TabWidth = 8;

struct TopicEntry {
  std::string Name;        // exactly TopicNameLength characters
  std::int32_t Start = 0;  // 1-based byte position of the first text line
  std::int16_t LineCount = 0;
};

// Everything help holds while it is open. Help is open while HelpFile is
// set.
struct HelpData {
  std::string HelpFileName = DefaultHelpFileName;
  std::unique_ptr<TextLineReader> HelpFile;
  // Entry 0 counts the lines before the first header; topics are 1 to n.
  std::vector<TopicEntry> TopicIndex;
  // The topic on show: each line exactly TopicLineLength cells, tabs
  // expanded. Empty before a topic has been loaded.
  std::vector<std::string> TopicText;
  std::int16_t TopicWidth = 0;
  TopicHistoryRecord History;

  bool IsOpen() const { return HelpFile != nullptr; }
  int TopicCount() const { return TopicIndex.empty() ? 0 : static_cast<int>(TopicIndex.size()) - 1; }
};

// The first steps of opening help: whether the file is there with at least
// one byte and can be read. A missing or empty file is reported ("Unable to
// find Help File in current directory"); a name that cannot be examined or a
// file that cannot be read asks to retry (OK) or give up (Cancel). Creates
// and removes nothing.
bool HelpFilePresent(const std::string& fileName);

// Opens fileName as help.HelpFile (and sets help.HelpFileName) and builds
// help.TopicIndex; starts the history empty. On failure reports why (a
// topic of more lines than LineCount holds by its name), and help is left
// closed with nothing held.
void IndexHelpFile(HelpData& help, const std::string& fileName);

// The index entry (1 to n) of the first topic whose name matches name on
// its first 30 characters, letter case aside (trailing blanks aside too,
// leading ones count); 0 when there is none.
int FindTopic(const HelpData& help, std::string_view name);

// Reads the lines of topic entry into help.TopicText and sets TopicWidth.
// A failed read is reported ("Insufficient memory to display Help, ...")
// and leaves the topic on show as it was; false then. The next load opens
// the file afresh after such a failure.
bool LoadTopic(HelpData& help, int entry);

// A text line as held: tabs expanded, cut or filled to TopicLineLength
// cells (help/cell_columns.h), never inside a character.
std::string HeldTopicLine(std::string_view line);

// Closes the file; help is closed then.
void CloseHelpFile(HelpData& help);

// Drops the index, the history and the topic, and closes the file.
void ReleaseHelpData(HelpData& help);
