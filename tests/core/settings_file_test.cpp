#include "core/settings_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/replacement_file.h"
#include "support/scoped_config_home.h"
#include "support/scoped_temp_dir.h"
#include "support/scripted_ui.h"

namespace {

using testing_support::Lines;
using testing_support::ReadFileBytes;
using testing_support::ScopedCurrentDir;
using testing_support::ScopedTempDir;
using testing_support::ScriptedUi;
using testing_support::ShownBox;
using testing_support::WriteFileBytes;

const std::vector<std::string> FreshLines = {
    "96.8",    "30,0,0",  "0,0,1",   "\"\"",    "\"*.DXF\"", "1,2,3,4,5,6", "1,1,0,0", "1,0,1,0", "1,1,0,0",
    "1,0,0,1", "1,0,0,1", "1,0,0,1", "1,0,0,1", "0,0,0,1",   "0,0,0,1",     "0,0,0,1", "\"m.\"",  "\"m2\"",
    "\"m3\"",  "\"No.\"", "\"ft.\"", "\"ft2\"", "\"ft3\"",   "\"\"",        "\"\"",    "\"\"",    "\"\"",
    "\"\"",    "\"\"",    "\"\"",    "\"\"",    "\"\"",      "\"\"",        "\"\"",    "\"\"",    "\"\"",
};

std::string Join(const std::vector<std::string>& lines, std::string_view end = "\r\n") {
  std::string out;
  for (const auto& line : lines) out += line + std::string(end);
  return out;
}

// The fresh file with line `line` (from 1) replaced.
std::string FreshWith(std::size_t line, std::string text) {
  auto lines = FreshLines;
  lines.at(line - 1) = std::move(text);
  return Join(lines);
}

struct stat StatOf(const char* path) {
  struct stat st {};
  EXPECT_EQ(stat(path, &st), 0) << path;
  return st;
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

ShownBox Box(std::string text, std::string title) {
  return {ShownBox::Kind::Message, Lines(std::move(text)), std::move(title), tk::vbOKOnly, {}};
}

const ShownBox LoadErrorBox = Box("Error occured during iNi file load", "File Error");
const ShownBox SaveErrorBox = Box("Error occured during iNi file save", "File Error");
const ShownBox OldFileBox = Box("Old iNi file version detected, all|user settings must be reset", "Old iNi File");

class SettingsFileTest : public ::testing::Test {
 protected:
  SettingsFileTest() : cwd_(dir_.path()), installed_(ui_) {
    UserSettings = UserSettingsRecord{};
    UserSettings.DisplayBill = 1;  // as after start-up
  }
  ~SettingsFileTest() override { UserSettings = UserSettingsRecord{}; }

  void WriteIni(std::string_view bytes) { WriteFileBytes("kestrum.ini", bytes); }
  std::string Ini() const { return ReadFileBytes("kestrum.ini"); }

  testing_support::ScopedConfigHome config_;
  ScopedTempDir dir_;
  ScopedCurrentDir cwd_;
  ScriptedUi ui_;
  tk::ScopedUserInterface installed_;
};

// Without a settings file here, the defaults go to the user's config
// folder, made for them and private; the current directory gets none. An
// empty file here is the one written.
TEST_F(SettingsFileTest, MissingOrEmptyFileIsWrittenFreshWithoutAMessage) {
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), Join(FreshLines));
  EXPECT_EQ(StatOf((config_.path() / "kestrum").c_str()).st_mode & 0777, 0700u);
  EXPECT_TRUE(DirectoryNames(dir_.path()).empty());

  std::filesystem::remove(config_.SettingsPath());
  WriteIni("");
  UserSettings = UserSettingsRecord{};
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Ini(), Join(FreshLines));
  EXPECT_FALSE(std::filesystem::exists(config_.SettingsPath()));
}

// The config folder's file is read and saved when the current directory has
// none; one here takes its place.
TEST_F(SettingsFileTest, ConfigFolderFileIsUsedUnlessTheCurrentDirectoryHasOne) {
  std::filesystem::create_directories(config_.path() / "kestrum");
  WriteFileBytes(config_.SettingsPath(), FreshWith(2, "45,0,0"));
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(UserSettings.TextLength, 45);
  UserSettings.TextLength = 50;
  SaveSettings();
  EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), FreshWith(2, "50,0,0"));
  EXPECT_TRUE(DirectoryNames(dir_.path()).empty());

  WriteIni(FreshWith(2, "60,0,0"));
  LoadSettings();
  EXPECT_EQ(UserSettings.TextLength, 60);
  UserSettings.TextLength = 70;
  SaveSettings();
  EXPECT_EQ(Ini(), FreshWith(2, "70,0,0"));
  EXPECT_EQ(ReadFileBytes(config_.SettingsPath()), FreshWith(2, "50,0,0"));
}

TEST_F(SettingsFileTest, ResetSettingsLeavesTheMakeBillOptions) {
  UserSettings.RemoveValuesAndUnits = 1;
  UserSettings.OutputFileType = 1;
  UserSettings.FileMask = "*.*";
  UserSettings.UnitsTable[9] = "kg";
  UserSettings.FieldActive[9] = 1;
  UserSettings.Value3Field = 9;
  ResetSettings();
  EXPECT_EQ(UserSettings.RemoveValuesAndUnits, 1);
  EXPECT_EQ(UserSettings.OutputFileType, 1);
  UserSettings.RemoveValuesAndUnits = 0;
  UserSettings.OutputFileType = 0;
  EXPECT_EQ(SettingsFileText(UserSettings), Join(FreshLines));
}

struct ReaderCase {
  const char* name;
  std::string file;
  std::function<std::string(const UserSettingsRecord&)> field;
  std::string expected;
};

std::ostream& operator<<(std::ostream& os, const ReaderCase& c) { return os << c.name; }

std::string Num(int value) { return std::to_string(value); }

TEST_F(SettingsFileTest, ReaderTakesItemsByItsRules) {
  const auto textLength = [](const UserSettingsRecord& s) { return Num(s.TextLength); };
  const auto removeValues = [](const UserSettingsRecord& s) { return Num(s.RemoveValuesAndUnits); };
  const auto mask = [](const UserSettingsRecord& s) { return s.FileMask; };
  const auto unit1 = [](const UserSettingsRecord& s) { return s.UnitsTable[1]; };
  const auto unit2 = [](const UserSettingsRecord& s) { return s.UnitsTable[2]; };
  const std::vector<ReaderCase> cases = {
      {"blanks before numbers", FreshWith(2, "   45,  1,0"), textLength, "45"},
      {"number ends at a blank", FreshWith(2, "45   ,1,0"), removeValues, "1"},
      {"number before a line end", FreshWith(2, "30,0,0  "), removeValues, "0"},
      {"half rounds to even (12.5)", FreshWith(2, "12.5,0,0"), textLength, "12"},
      {"half rounds to even (13.5)", FreshWith(2, "13.5,0,0"), textLength, "14"},
      {"negative number", FreshWith(2, "-7,0,0"), textLength, "-7"},
      {"largest 16-bit number", FreshWith(2, "32767,0,0"), textLength, "32767"},
      {"smallest 16-bit number", FreshWith(2, "-32768,0,0"), textLength, "-32768"},
      {"not a number reads 0", FreshWith(2, "abc,0,0"), textLength, "0"},
      {"blanks around a quoted string", FreshWith(5, "   \"*.TXT\"   "), mask, "*.TXT"},
      {"unquoted string loses trailing blanks", FreshWith(5, "  *.TXT   "), mask, "*.TXT"},
      {"quoted comma belongs to the string", FreshWith(17, "\"m,2\""), unit1, "m,2"},
      {"unquoted string ends at a comma", FreshWith(17, "ab,cd"), unit2, "cd"},
      {"quoted string runs over a line end", FreshWith(17, "\"a\r\nb\",\"c\""), unit2, "c"},
      {"quoted line end is kept", FreshWith(17, "\"a\r\nb\",\"c\""), unit1, "a\r\nb"},
      {"empty quoted string", FreshWith(17, "\"\""), unit1, ""},
      {"items need not stand on their lines",
       Join({"96.8", "45,1,0,0,1,1", "\"\"", "\"*.TXT\""}) + Join({FreshLines.begin() + 5, FreshLines.end()}), mask,
       "*.TXT"},
      {"LF-only file",
       Join({"96.8", "45,1,0", "0,0,1", "\"\"", "\"*.TXT\""}, "\n") +
           Join({FreshLines.begin() + 5, FreshLines.end()}, "\n"),
       mask, "*.TXT"},
      {"CR-only file",
       Join({"96.8", "45,1,0", "0,0,1", "\"\"", "\"*.TXT\""}, "\r") +
           Join({FreshLines.begin() + 5, FreshLines.end()}, "\r"),
       mask, "*.TXT"},
      {"lone LF in a CR file is data",
       Join({"96.8", "30,0,0", "0,0,1", "\"\"", "\"a\nb\""}) + Join({FreshLines.begin() + 5, FreshLines.end()}), mask,
       "a\nb"},
      {"NUL bytes are dropped", FreshWith(5, std::string("\"*.T\0XT\"", 8)), mask, "*.TXT"},
      {"Ctrl-Z ends the file after the last item", Join(FreshLines) + "\x1a" + "junk", unit1, "m."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c);
    WriteFileBytes("case.ini", c.file);
    UserSettingsRecord record;
    const auto result = ReadSettingsFile("case.ini", record);
    EXPECT_EQ(result.status, SettingsReadStatus::Read);
    EXPECT_EQ(result.itemsRead, 74);
    EXPECT_EQ(c.field(record), c.expected);
  }
}

TEST_F(SettingsFileTest, VersionStampIsComparedInSinglePrecision) {
  struct Case {
    const char* stamp;
    SettingsReadStatus status;
  };
  for (const Case& c : {Case{"96.8", SettingsReadStatus::Read}, Case{"96.80", SettingsReadStatus::Read},
                        Case{"  96.800000", SettingsReadStatus::Read}, Case{"96.7", SettingsReadStatus::OldVersion},
                        Case{"96.9", SettingsReadStatus::OldVersion}, Case{"97", SettingsReadStatus::OldVersion},
                        Case{"\"96.8\"", SettingsReadStatus::OldVersion}}) {
    SCOPED_TRACE(c.stamp);
    WriteFileBytes("case.ini", FreshWith(1, c.stamp));
    UserSettingsRecord record;
    EXPECT_EQ(ReadSettingsFile("case.ini", record).status, c.status);
  }
}

TEST_F(SettingsFileTest, CurrentFileIsLoadedAndNotRewritten) {
  std::vector<std::string> lines = {"96.80",       "45,1,1",  "1,1,0",   "\"dropped\"", "\"*.TXT\"",
                                    "2,1,3,4,5,6", "1,1,0,0", "1,0,1,0", "1,1,0,0",     "1,0,0,1",
                                    "1,0,0,1",     "1,0,0,1", "1,0,0,1", "1,0,0,1",     "0,0,0,1",
                                    "0,0,0,1",     "\"kg\"",  "\"m,2\"", "\"\"",        "\"No.\""};
  lines.insert(lines.end(), FreshLines.begin() + 20, FreshLines.end());
  const std::string file = Join(lines);
  WriteIni(file);
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Ini(), file);
  const UserSettingsRecord& s = UserSettings;
  EXPECT_EQ(s.TextLength, 45);
  EXPECT_EQ(s.RemoveValuesAndUnits, 1);
  EXPECT_EQ(s.ViewBillAfter, 1);
  EXPECT_EQ(s.UsePravoFormat, 1);
  EXPECT_EQ(s.OutputFileType, 1);
  EXPECT_EQ(s.DisplayBill, 0);
  EXPECT_EQ(s.ReservedText, "");
  EXPECT_EQ(s.FileMask, "*.TXT");
  EXPECT_EQ(s.DescriptionField, 2);
  EXPECT_EQ(s.QuantityField, 1);
  EXPECT_EQ(s.FieldActive[8], 1);
  EXPECT_EQ(s.UnitsTable[1], "kg");
  EXPECT_EQ(s.UnitsTable[2], "m,2");
  EXPECT_EQ(s.UnitsTable[3], "");
  EXPECT_EQ(s.UnitsTable[5], "ft.");
  // Written back the same, with the stamp in its shortest form and the
  // reserved item empty.
  SaveSettings();
  lines[0] = "96.8";
  lines[3] = "\"\"";
  EXPECT_EQ(Ini(), Join(lines));
}

TEST_F(SettingsFileTest, OldVersionIsReportedAndReplacedByTheDefaults) {
  WriteIni(Join({"96.7", "45,1,1", "1,1,0", "\"\"", "\"*.TXT\"", "2,1,3,4,5,6", "0,0,0,0", "0,0,0,0", "0,0,0,0",
                 "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0", "0,0,0,0", "\"kg\""}));
  LoadSettings();
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{OldFileBox});
  EXPECT_EQ(Ini(), Join(FreshLines));
  EXPECT_EQ(UserSettings.TextLength, 30);
  EXPECT_EQ(UserSettings.FileMask, "*.DXF");
}

TEST_F(SettingsFileTest, FileCutAfterLine20KeepsWhatWasRead) {
  auto lines = FreshLines;
  lines[1] = "45,0,0";
  lines[16] = "\"u1\"";
  lines[17] = "\"u2\"";
  lines[18] = "\"u3\"";
  lines[19] = "\"u4\"";
  lines.resize(20);
  const std::string file = Join(lines);
  WriteIni(file);
  LoadSettings();
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{LoadErrorBox});
  EXPECT_EQ(Ini(), file);  // not rewritten until the next confirmed exit
  const std::vector<std::string> units(UserSettings.UnitsTable.begin() + 1, UserSettings.UnitsTable.end());
  const std::vector<std::string> expected = {"u1", "u2", "u3", "u4", "ft.", "ft2", "ft3", "", "", "",
                                             "",   "",   "",   "",   "",    "",    "",    "", "", ""};
  EXPECT_EQ(units, expected);
  EXPECT_EQ(UserSettings.TextLength, 45);

  UserSettingsRecord record;
  const auto result = ReadSettingsFile("kestrum.ini", record);
  EXPECT_EQ(result, (SettingsReadResult{SettingsReadStatus::Damaged, 58, 21, 62, 96.8f}));
}

TEST_F(SettingsFileTest, NumberTooLargeForSixteenBitsIsALoadError) {
  WriteIni(FreshWith(3, "0,1,40000"));
  LoadSettings();
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{LoadErrorBox});
  EXPECT_EQ(UserSettings.UsePravoFormat, 0);
  EXPECT_EQ(UserSettings.OutputFileType, 1);
  EXPECT_EQ(UserSettings.DisplayBill, 1);

  UserSettingsRecord record;
  EXPECT_EQ(ReadSettingsFile("kestrum.ini", record), (SettingsReadResult{SettingsReadStatus::Damaged, 5, 3, 6, 96.8f}));
}

// A field number outside 1 to 10 is damage, like a number too large for
// its field: not stored, the load error shown, the rest left at defaults.
TEST_F(SettingsFileTest, FieldNumberOutOfRangeIsALoadError) {
  for (const char* number : {"-5", "0", "11", "200", "32767"}) {
    SCOPED_TRACE(number);
    WriteIni(FreshWith(6, std::string("2,1,") + number + ",7,8,9"));
    UserSettings = UserSettingsRecord{};
    ui_.shown.clear();
    LoadSettings();
    EXPECT_EQ(ui_.shown, std::vector<ShownBox>{LoadErrorBox});
    EXPECT_EQ(UserSettings.DescriptionField, 2);
    EXPECT_EQ(UserSettings.QuantityField, 1);
    EXPECT_EQ(UserSettings.UnitsField, 3);
    EXPECT_EQ(UserSettings.Value1Field, 4);
    UserSettingsRecord record;
    EXPECT_EQ(ReadSettingsFile("kestrum.ini", record),
              (SettingsReadResult{SettingsReadStatus::Damaged, 10, 6, 6, 96.8f}));
  }
  WriteIni(FreshWith(6, "10,1,2,3,4,5"));
  UserSettingsRecord record;
  EXPECT_EQ(ReadSettingsFile("kestrum.ini", record).status, SettingsReadStatus::Read);
  EXPECT_EQ(record.DescriptionField, 10);
}

TEST_F(SettingsFileTest, UnitsRoundTripThroughTheFile) {
  UserSettings.UnitsTable[1] = "m,2";
  UserSettings.UnitsTable[2] = "";
  UserSettings.UnitsTable[20] = " a b";
  UserSettings.FileMask = "plan*.d?f";
  SaveSettings();
  const std::string saved = ReadFileBytes(config_.SettingsPath());
  UserSettings = UserSettingsRecord{};
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(UserSettings.UnitsTable[1], "m,2");
  EXPECT_EQ(UserSettings.UnitsTable[2], "");
  EXPECT_EQ(UserSettings.UnitsTable[20], " a b");
  EXPECT_EQ(UserSettings.FileMask, "plan*.d?f");
  EXPECT_EQ(SettingsFileText(UserSettings), saved);
}

TEST_F(SettingsFileTest, QuoteInsideAUnitDoesNotShiftTheLaterItems) {
  UserSettings.UnitsTable[1] = "in\"";
  UserSettings.UnitsTable[2] = "ft";
  SaveSettings();
  UserSettings = UserSettingsRecord{};
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(UserSettings.UnitsTable[1], "in'");
  EXPECT_EQ(UserSettings.UnitsTable[2], "ft");
}

// Whatever stands at kestrum.ini instead of a regular file is left as it
// was: a link is not written through, a FIFO not replaced.
TEST_F(SettingsFileTest, SaveWritesOnlyARegularFile) {
  const std::string target = "TARGET";
  const struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"link to a file", [] { std::filesystem::create_symlink("target.ini", "kestrum.ini"); }},
      {"link to nothing", [] { std::filesystem::create_symlink("missing.ini", "kestrum.ini"); }},
      {"FIFO", [] { ASSERT_EQ(mkfifo("kestrum.ini", 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFileBytes("target.ini", target);
    c.make();
    const auto before = std::filesystem::symlink_status("kestrum.ini").type();
    ui_.shown.clear();
    SaveSettings();
    EXPECT_EQ(ui_.shown, std::vector<ShownBox>{SaveErrorBox});
    EXPECT_EQ(std::filesystem::symlink_status("kestrum.ini").type(), before);
    EXPECT_EQ(ReadFileBytes("target.ini"), target);
    EXPECT_FALSE(std::filesystem::exists("missing.ini"));
    std::filesystem::remove("kestrum.ini");
  }
  EXPECT_EQ(DirectoryNames(dir_.path()), std::vector<std::string>{"target.ini"});
}

// Reading through a link is harmless and stays; a FIFO or a device is
// refused as a file that cannot be accessed, without waiting on it.
TEST_F(SettingsFileTest, LoadReadsThroughALinkButNeverFromAFifoOrDevice) {
  std::filesystem::create_directory("real");
  WriteFileBytes("real/settings.ini", FreshWith(5, "\"*.TXT\""));
  std::filesystem::create_symlink("real/settings.ini", "kestrum.ini");
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(UserSettings.FileMask, "*.TXT");
  std::filesystem::remove("kestrum.ini");

  const ShownBox accessBox{ShownBox::Kind::Message,
                           Lines("Error occurred while accessing file, |may be invalid file name or path"),
                           "File Error",
                           tk::vbRetryCancel,
                           {}};
  // Made in the test's folder, never a link to a real device: a program that
  // writes through links would destroy it.
  const struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"FIFO", [] { ASSERT_EQ(mkfifo("kestrum.ini", 0600), 0); }},
      {"link to a FIFO",
       [] {
         ASSERT_EQ(mkfifo("fifo", 0600), 0);
         std::filesystem::create_symlink("fifo", "kestrum.ini");
       }},
      {"device (as root)",
       [] {
         if (geteuid() == 0) ASSERT_EQ(mknod("kestrum.ini", S_IFCHR | 0600, makedev(1, 3)), 0);
         else ASSERT_EQ(mkfifo("kestrum.ini", 0600), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    const auto type = std::filesystem::symlink_status("kestrum.ini").type();
    ui_.shown.clear();
    ui_.Answer(tk::vbCancel);
    LoadSettings();
    EXPECT_EQ(ui_.shown, (std::vector<ShownBox>{accessBox, SaveErrorBox}));
    EXPECT_EQ(std::filesystem::symlink_status("kestrum.ini").type(), type);
    EXPECT_EQ(UserSettings.FileMask, "*.DXF");
    std::filesystem::remove("kestrum.ini");
    std::filesystem::remove("fifo");
  }
}

// Lets a test make writes fail part way, as a full disk does; works as root.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
};

TEST_F(SettingsFileTest, FailedSaveLeavesTheOldFileWhole) {
  const std::string old = FreshWith(2, "45,1,1");
  WriteIni(old);
  UserSettings.TextLength = 60;
  {
    const FileSizeLimit limit(100);  // fails half-way through the new text
    SaveSettings();
  }
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{SaveErrorBox});
  EXPECT_EQ(Ini(), old);
  EXPECT_EQ(DirectoryNames(dir_.path()), std::vector<std::string>{"kestrum.ini"});
  SaveSettings();
  EXPECT_EQ(Ini(), FreshWith(2, "60,0,0"));
}

// The read-only mark of the file is its mode: without any write bit the file
// is not replaced, for root as for anyone.
TEST_F(SettingsFileTest, WriteProtectedFileIsNotReplaced) {
  const std::string old = FreshWith(2, "45,1,1");
  WriteIni(old);
  std::filesystem::permissions("kestrum.ini", std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                                  std::filesystem::perms::others_read);
  SaveSettings();
  EXPECT_EQ(ui_.shown, std::vector<ShownBox>{SaveErrorBox});
  EXPECT_EQ(Ini(), old);
  EXPECT_EQ(DirectoryNames(dir_.path()), std::vector<std::string>{"kestrum.ini"});
}

// Where no temporary file can be made beside it, the file is written in
// place (same inode), longer content cut to the new length. A folder of the
// temporary file's name stands in for a folder that refuses new files, so
// that the test also holds as root.
TEST_F(SettingsFileTest, FileIsWrittenInPlaceWhenNoTemporaryFileCanBeMade) {
  UserSettingsRecord longer;
  longer.UnitsTable.fill("a long unit text");
  ASSERT_EQ(WriteSettingsFile("kestrum.ini", longer), 0);
  const std::string blocker = ReplacementName("kestrum.ini", getpid());
  std::filesystem::create_directory(blocker);
  const ino_t inode = StatOf("kestrum.ini").st_ino;
  SaveSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Ini(), SettingsFileText(UserSettings));
  EXPECT_EQ(StatOf("kestrum.ini").st_ino, inode);
  EXPECT_TRUE(std::filesystem::is_directory(blocker));
  // Without a file to write in place there is nothing to save into.
  std::filesystem::remove("kestrum.ini");
  EXPECT_NE(WriteSettingsFile("kestrum.ini", UserSettings), 0);
  EXPECT_FALSE(std::filesystem::exists("kestrum.ini"));
}

TEST_F(SettingsFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  WriteIni(FreshWith(2, "45,1,1"));
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  SaveSettings();
  std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Ini(), Join(FreshLines));
}

// The replacement keeps the mode and, where the old file had another owner
// (root saving a user's file), the owner too.
TEST_F(SettingsFileTest, ReplacementKeepsModeAndOwner) {
  WriteIni(FreshWith(2, "45,1,1"));
  ASSERT_EQ(chmod("kestrum.ini", 0640), 0);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown("kestrum.ini", 12345, 12346), 0);
  }
  const struct stat before = StatOf("kestrum.ini");
  SaveSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(Ini(), Join(FreshLines));
  const struct stat after = StatOf("kestrum.ini");
  EXPECT_NE(after.st_ino, before.st_ino);  // replaced whole, not written over
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_gid, before.st_gid);
}

// A child process whose save is killed part way (by the file size limit's
// signal), leaving its temporary file behind; returns its process id.
pid_t SaveKilledPartWay() {
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, SIG_DFL);
    WriteSettingsFile("kestrum.ini", UserSettingsRecord{});
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  return child;
}

void SetAge(const std::filesystem::path& name, int seconds) {
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(name, now - std::chrono::seconds(seconds));
}

// A write lock on all of a file, as a save going on elsewhere (another
// machine of a shared folder) holds it; let go with the object.
class HeldLock {
 public:
  explicit HeldLock(const std::string& name) : fd_(open(name.c_str(), O_RDWR | O_CLOEXEC)) {
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(fcntl(fd_, F_OFD_SETLK, &lock), 0) << name;
  }
  ~HeldLock() { close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// The next start removes what killed saves left, and only that: files of
// the save's own name whose process has ended and that nobody holds. Files
// of the user's that look like it are kept, however old.
TEST_F(SettingsFileTest, StartRemovesLeftoversOfKilledSavesOnly) {
  WriteIni(FreshWith(2, "45,1,1"));
  const std::string killed = ReplacementName("kestrum.ini", SaveKilledPartWay());
  ASSERT_TRUE(std::filesystem::is_regular_file(killed));
  const pid_t ended = SaveKilledPartWay();  // a second one, its process ended too
  const std::string gone = std::to_string(ended);
  const std::vector<std::string> removed = {
      killed,                                    // a killed save's
      ReplacementName("kestrum.ini", ended),     // another one's
      ReplacementName("kestrum.ini", getpid()),  // an earlier process of our id
      ReplacementName("PLAN.CSV", ended),        // a killed bill's, by the same rule
  };
  for (const auto& name : removed) WriteFileBytes(name, "96.8\r\n30,");
  std::vector<std::string> kept = {
      ".kestrum.ini.backup",  // the user's own, two minutes old
      ".kestrum.ini.before",
      ".kestrum.ini.aB3xY9",
      ".kestrum.ini." + gone + ".tmp",
      ReplacementName("kestrum.ini", 1),   // process 1 runs: a save may be going
      ReplacementName("held.ini", ended),  // its process ended here, but a save holds it
      ".kestrum.ini.kestrum-12x.tmp",
      ".kestrum.ini.kestrum-0" + gone + ".tmp",
      ".kestrum-" + gone + ".tmp",
      "kestrum.ini.kestrum-" + gone + ".tmp",
      "target",
  };
  for (const auto& name : kept) {
    WriteFileBytes(name, "x");
    SetAge(name, 120);
  }
  const HeldLock held(ReplacementName("held.ini", ended));
  // Only the settings file's folder is looked at.
  std::filesystem::create_directory("sub");
  WriteFileBytes("sub/" + ReplacementName("kestrum.ini", ended), "x");
  kept.insert(kept.end(), {"kestrum.ini", "sub"});
  // Not regular files: a folder and a link of the pattern.
  std::filesystem::create_directory(ReplacementName("kestrum.ini", 999999998));
  std::filesystem::create_symlink("target", ReplacementName("kestrum.ini", 999999999));
  kept.insert(kept.end(), {ReplacementName("kestrum.ini", 999999998), ReplacementName("kestrum.ini", 999999999)});
  if (geteuid() == 0) {  // somebody else's file of the pattern
    WriteFileBytes(ReplacementName("kestrum.ini", 999999997), "x");
    ASSERT_EQ(chown(ReplacementName("kestrum.ini", 999999997).c_str(), 12345, 12345), 0);
    kept.push_back(ReplacementName("kestrum.ini", 999999997));
  }
  LoadSettings();
  EXPECT_TRUE(ui_.shown.empty());
  EXPECT_EQ(UserSettings.TextLength, 45);
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(DirectoryNames(dir_.path()), kept);
  EXPECT_TRUE(std::filesystem::exists("sub/" + ReplacementName("kestrum.ini", ended)));

  // The config folder's settings file, by the same rule.
  std::filesystem::remove("kestrum.ini");
  const std::filesystem::path config = config_.path() / "kestrum";
  std::filesystem::create_directories(config);
  WriteFileBytes(config / "kestrum.ini", FreshWith(2, "50,1,1"));
  WriteFileBytes(config / ".kestrum.ini.backup", "x");
  SetAge(config / ".kestrum.ini.backup", 120);
  WriteFileBytes(config / ReplacementName("kestrum.ini", ended), "x");
  LoadSettings();
  EXPECT_EQ(UserSettings.TextLength, 50);
  EXPECT_EQ(DirectoryNames(config), (std::vector<std::string>{".kestrum.ini.backup", "kestrum.ini"}));
}

// The address space this process uses now, from /proc/self/status.
rlim_t AddressSpaceInUse() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with("VmSize:")) return static_cast<rlim_t>(std::stoull(line.substr(7))) * 1024;
  return 0;
}

// A start-up whose reading fails (here for want of memory) never leaves the
// user's units to be saved over without a word: either they were read, or
// the load error box said that they were not.
TEST_F(SettingsFileTest, LoadThatRunsOutOfMemoryIsReported) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitizer needs more address space than the limit gives";
#endif
  {
    std::ofstream out("kestrum.ini", std::ios::binary);
    // A line longer than the reader keeps, and a limit that leaves no room
    // for the part it keeps.
    out << FreshWith(17, "\"kg\"" + std::string(4 << 20, ' '));
    ASSERT_TRUE(out.good());
  }
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit{AddressSpaceInUse() + (256u << 10), RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    try {
      LoadSettings();
    } catch (...) {
      _exit(2);  // start-up would have ended here
    }
    const bool told = ui_.shown == std::vector<ShownBox>{LoadErrorBox};
    _exit(told || (ui_.shown.empty() && UserSettings.UnitsTable[1] == "kg") ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status)) << "start-up died by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0)
      << "2: the reading's failure ended start-up; 1: the units were lost without a word";
}

TEST_F(SettingsFileTest, SettingsFileThatIsADirectory) {
  std::filesystem::create_directory("kestrum.ini");
  ui_.Answer(tk::vbCancel);
  LoadSettings();
  const ShownBox accessBox{ShownBox::Kind::Message,
                           Lines("Error occurred while accessing file, |may be invalid file name or path"),
                           "File Error",
                           tk::vbRetryCancel,
                           {}};
  EXPECT_EQ(ui_.shown, (std::vector<ShownBox>{accessBox, SaveErrorBox}));
  EXPECT_TRUE(std::filesystem::is_directory("kestrum.ini"));
}

}  // namespace
