#include "help/help_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::ShownBox;
using testing_support::WriteFileBytes;

ShownBox Box(std::string text, std::string title, int buttons = tk::vbOKOnly) {
  return {ShownBox::Kind::Message, Lines(std::move(text)), std::move(title), buttons, {}};
}

// Lines joined with CR LF after each.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& line : lines) out += line + "\r\n";
  return out;
}

std::string Name30(std::string name) {
  name.resize(30, ' ');
  return name;
}

class HelpFileTest : public ::testing::Test {
 protected:
  // Indexes a help file holding bytes.
  void Index(std::string_view bytes) {
    WriteFileBytes(path_, bytes);
    IndexHelpFile(help_, path_);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (int entry = 1; entry <= help_.TopicCount(); ++entry)
      names.push_back(help_.TopicIndex[static_cast<std::size_t>(entry)].Name);
    return names;
  }
  // The lines of the topic called name, as loaded.
  std::vector<std::string> Topic(std::string_view name) {
    const int entry = FindTopic(help_, name);
    EXPECT_GT(entry, 0) << name;
    if (entry == 0 || !LoadTopic(help_, entry)) return {};
    return help_.TopicText;
  }

  ScopedTempDir dir_;
  std::string path_ = dir_ / "kestrum.hlp";
  ScriptedUi ui_;
  tk::ScopedUserInterface installed_{ui_};
  HelpData help_;
};

TEST_F(HelpFileTest, HeadersNamesAndLineCountsOfTheIndex) {
  Index(CrLf({"before the first topic", "", ".TOPIC:   ", "Contents", "one", "", " .TOPIC:", ".topic:", ".TOPIC",
              ".TOPIC:", "A name that is longer than thirty characters", ".TOPIC:", "Contents",
              "second of the same name"}));
  ASSERT_TRUE(help_.IsOpen());
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Names(),
            (std::vector<std::string>{Name30("Contents"), "A name that is longer than thi", Name30("Contents")}));
  const auto& index = help_.TopicIndex;
  EXPECT_EQ(index[0].LineCount, 2);  // before the first header
  EXPECT_EQ(index[1].LineCount, 5);  // blank, leading blank, lower case and no colon are text
  EXPECT_EQ(index[2].LineCount, 0);
  EXPECT_EQ(index[3].LineCount, 1);
  // Start: 1-based position of the first byte after the name line.
  const std::string bytes = ReadFileBytes(path_);
  EXPECT_EQ(bytes.substr(static_cast<std::size_t>(index[1].Start - 1), 5), "one\r\n");
  EXPECT_EQ(bytes.substr(static_cast<std::size_t>(index[3].Start - 1), 6), "second");

  // Names match on 30 upper-cased characters; the first of two is found.
  EXPECT_EQ(FindTopic(help_, "CONTENTS"), 1);
  EXPECT_EQ(FindTopic(help_, "contents   "), 1);
  EXPECT_EQ(FindTopic(help_, " Contents"), 0);
  EXPECT_EQ(FindTopic(help_, "a NAME that is longer than thirty"), 2);
  EXPECT_EQ(FindTopic(help_, "A name that is longer than thi"), 2);
  EXPECT_EQ(FindTopic(help_, "A name that is longer than th"), 0);
}

TEST_F(HelpFileTest, ManyTopicsAndLineFeedOnlyFiles) {
  std::string bytes;
  for (int topic = 1; topic <= 45; ++topic) bytes += ".TOPIC:\nTopic " + std::to_string(topic) + "\nline\n";
  Index(bytes);
  ASSERT_EQ(help_.TopicCount(), 45);
  EXPECT_EQ(Topic("topic 45"), std::vector<std::string>{std::string("line").append(76, ' ')});
  EXPECT_EQ(Topic("Topic 1"), std::vector<std::string>{std::string("line").append(76, ' ')});
}

TEST_F(HelpFileTest, FilesThatAreNoHelpLeaveHelpClosed) {
  const struct {
    const char* bytes;
    ShownBox box;
  } rows[] = {
      {"no header\r\nat all\r\n", Box(path_ + " is not a valid Help file.", "Help")},
      {"text\r\n.TOPIC:\r\n", Box("Unknown internal Error occurred !", "Error")},
      {".TOPIC:", Box("Unknown internal Error occurred !", "Error")},
  };
  for (const auto& row : rows) {
    ui_.shown.clear();
    Index(row.bytes);
    EXPECT_FALSE(help_.IsOpen()) << row.bytes;
    EXPECT_TRUE(help_.TopicIndex.empty());
    EXPECT_EQ(ui_.shown, std::vector{row.box});
  }
  // A directory cannot be opened for reading lines.
  ui_.shown.clear();
  IndexHelpFile(help_, dir_.path().string());
  EXPECT_FALSE(help_.IsOpen());
  EXPECT_EQ(ui_.shown, std::vector{Box("Not enough memory to display Help", "Error")});
}

// Too many lines for a topic's count: the message names the topic and
// the limit, without the rest of the file read.
TEST_F(HelpFileTest, ATopicOfTooManyLinesIsNamed) {
  const std::string tooMany(32768, '\n');  // empty lines
  const struct {
    std::string bytes;
    ShownBox box;
  } rows[] = {
      {".TOPIC:\nContents\nx\n.TOPIC:\nLong one   \n" + tooMany + ".TOPIC:\nLast\n",
       Box("Help topic 'Long one' is too long:|a topic may have at most 32767 lines.", "Error")},
      // Before any header, reading stops there: no topic could be counted,
      // so it is no help file (what follows is not read: the header without
      // a name would be an error).
      {tooMany + ".TOPIC:\n", Box(path_ + " is not a valid Help file.", "Help")},
  };
  for (const auto& row : rows) {
    ui_.shown.clear();
    Index(row.bytes);
    EXPECT_FALSE(help_.IsOpen());
    EXPECT_EQ(ui_.shown, std::vector{row.box});
  }
  // The most a topic may have is fine.
  ui_.shown.clear();
  Index(".TOPIC:\nContents\n" + std::string(32767, '\n'));
  ASSERT_TRUE(help_.IsOpen());
  EXPECT_EQ(help_.TopicIndex[1].LineCount, 32767);
  EXPECT_TRUE(ui_.shown.empty());
}

// A file cut short under open help loses the topics cut off, not the rest.
TEST_F(HelpFileTest, ATopicThatFailedToLoadLeavesTheOthersLoadable) {
  std::string bytes = CrLf({".TOPIC:", "Contents", "first", ".TOPIC:", "Filler"});
  // Far beyond the reader's first block, so that the last topic is read
  // from the file, not from what is still in memory.
  for (int line = 0; line < 8000; ++line) bytes += std::string(78, 'f') + "\r\n";
  bytes += CrLf({".TOPIC:", "Last", "one", "two"});
  Index(bytes);
  ASSERT_EQ(help_.TopicCount(), 3);
  const std::vector<std::string> contents = Topic("Contents");
  ASSERT_EQ(contents.size(), 1u);
  std::filesystem::resize_file(path_, static_cast<std::uintmax_t>(help_.TopicIndex[3].Start + 2));
  EXPECT_FALSE(LoadTopic(help_, 3));
  EXPECT_EQ(ui_.shown,
            std::vector{Box("Insufficient memory to display Help, close|down other windows or restart Help", "Help")});
  EXPECT_EQ(Topic("Contents"), contents);
  EXPECT_EQ(Topic("Filler").size(), 8000u);
  EXPECT_EQ(ui_.shown.size(), 1u);
}

TEST_F(HelpFileTest, AFileThatCannotBeReadGetsTheAccessMessage) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  WriteFileBytes(path_, ".TOPIC:\r\nContents\r\n");
  std::filesystem::permissions(path_, std::filesystem::perms::none);
  ui_.Answer(tk::vbOK).Answer(tk::vbCancel);
  EXPECT_FALSE(HelpFilePresent(path_));
  const ShownBox access = Box("Unable to Access File - insert|a disk if a floppy drive", "Error", tk::vbOKCancel);
  EXPECT_EQ(ui_.shown, (std::vector{access, access}));
}

TEST_F(HelpFileTest, PresenceOfTheFile) {
  // Missing: reported, and nothing is left behind.
  EXPECT_FALSE(HelpFilePresent(path_));
  EXPECT_FALSE(std::filesystem::exists(path_));
  // Empty: reported the same, and the file stays.
  WriteFileBytes(path_, "");
  EXPECT_FALSE(HelpFilePresent(path_));
  EXPECT_TRUE(std::filesystem::exists(path_));
  EXPECT_EQ(ui_.shown, (std::vector{Box("Unable to find Help File in current directory", "Error"),
                                    Box("Unable to find Help File in current directory", "Error")}));
  WriteFileBytes(path_, ".TOPIC:\r\nContents\r\n");
  EXPECT_TRUE(HelpFilePresent(path_));

  // A name that cannot be examined: OK tries again, Cancel gives up.
  ui_.shown.clear();
  ui_.Answer(tk::vbOK).Answer(tk::vbCancel);
  EXPECT_FALSE(HelpFilePresent(dir_.path().string()));
  const ShownBox access = Box("Unable to Access File - insert|a disk if a floppy drive", "Error", tk::vbOKCancel);
  EXPECT_EQ(ui_.shown, (std::vector{access, access}));
}

TEST_F(HelpFileTest, TopicLinesAreHeldAtEightyColumnsWithTabsExpanded) {
  const std::string longLine = std::string(79, 'a') + "bc";
  Index(CrLf({".TOPIC:", "Contents", longLine, "\tx", "", ".TOPIC:", "Empty", ".TOPIC:", "Last", "end"}));
  const auto lines = Topic("Contents");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], std::string(79, 'a') + "b");
  EXPECT_EQ(lines[1], HeldTopicLine("\tx"));
  EXPECT_EQ(lines[2], std::string(80, ' '));
  EXPECT_EQ(help_.TopicWidth, 80);
  // A topic without lines loads as an empty topic.
  EXPECT_TRUE(Topic("Empty").empty());
  EXPECT_EQ(Topic("Last")[0].substr(0, 4), "end ");
  EXPECT_TRUE(ui_.shown.empty());

  // A topic that ends before its indexed count (the file changed under open
  // help): the loading fails with its message and keeps the topic on show.
  help_.TopicIndex[3].LineCount = 2;
  EXPECT_FALSE(LoadTopic(help_, 3));
  EXPECT_EQ(help_.TopicText.size(), 1u);
  EXPECT_EQ(ui_.shown,
            std::vector{Box("Insufficient memory to display Help, close|down other windows or restart Help", "Help")});
}

TEST(HeldTopicLineTest, TabsMoveToTheNextMultipleOfEight) {
  const struct {
    const char* line;
    const char* held;  // the start of the held line
  } rows[] = {
      {"\tx", "       x"},                 // column 1: 7 blanks, x at column 8
      {"abcdefg\tx", "abcdefg        x"},  // column 8: a whole 8 blanks
      {"ab\t\tx", "ab             x"},     // the second tab, at column 8, is 8 blanks
      {"a\tb\tc", "a      b       c"},
  };
  for (const auto& row : rows) {
    const std::string held = HeldTopicLine(row.line);
    EXPECT_EQ(held.size(), 80u);
    EXPECT_EQ(held.substr(0, std::string_view(row.held).size()), row.held) << row.line;
    EXPECT_EQ(held.find_first_not_of(' ', std::string_view(row.held).size()), std::string::npos) << row.line;
  }
  // Text pushed past column 80 is lost.
  EXPECT_EQ(HeldTopicLine(std::string(75, 'a') + "\tbcdef"), std::string(75, 'a') + "    b");
}

TEST(HeldTopicLineTest, ColumnsAreCellsAsTheScreenShowsThem) {
  const std::string umlauts = "ÄÖÜäöüß";  // 7 cells in 14 bytes
  const struct {
    std::string line;
    std::string held;
  } rows[] = {
      // Cut after 80 cells, never inside a character; filled to 80 cells.
      {std::string(40, 'a') + umlauts + std::string(40, 'b'), std::string(40, 'a') + umlauts + std::string(33, 'b')},
      {umlauts, umlauts + std::string(73, ' ')},
      // A wide character that would cross column 80 leaves a blank there.
      {std::string(79, 'a') + "日", std::string(79, 'a') + " "},
      // Tabs stop at cells: ö takes one.
      {"ö\tx", "ö      x" + std::string(72, ' ')},
  };
  for (const auto& row : rows) EXPECT_EQ(HeldTopicLine(row.line), row.held) << row.line;
}

TEST_F(HelpFileTest, ReleaseClosesTheFileAndForgetsEverything) {
  Index(CrLf({".TOPIC:", "Contents", "x"}));
  ASSERT_TRUE(LoadTopic(help_, 1));
  RecordTopic(help_.History, "Contents");
  ReleaseHelpData(help_);
  EXPECT_FALSE(help_.IsOpen());
  EXPECT_TRUE(help_.TopicIndex.empty());
  EXPECT_TRUE(help_.TopicText.empty());
  EXPECT_EQ(help_.History.HistoryCount, 0);
  ReleaseHelpData(help_);  // a second time does nothing more
  EXPECT_FALSE(help_.IsOpen());
}

}  // namespace
