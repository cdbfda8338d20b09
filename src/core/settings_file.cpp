#include "core/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/bill_data_types.h"
#include "core/globals.h"
#include "core/leading_number.h"
#include "core/replacement_file.h"
#include "core/text_line_reader.h"
#include "print/file_helpers.h"
#include "toolkit/dialogs.h"
#include "toolkit/platform/error_numbers.h"
#include "toolkit/platform/program_files.h"

// The defaults live in the record's own initialisers, so they stand in one
// place.
void ResetFieldLayout(UserSettingsRecord& settings) {
  const UserSettingsRecord defaults;
  for (const BillDataType& type : BillDataTypes) settings.*type.field = defaults.*type.field;
  settings.FieldActive = defaults.FieldActive;
  settings.FieldString = defaults.FieldString;
  settings.FieldNumeric = defaults.FieldNumeric;
  settings.FieldBlank = defaults.FieldBlank;
}

void ResetFieldLayout() { ResetFieldLayout(UserSettings); }

void ResetSettings(UserSettingsRecord& settings) {
  const UserSettingsRecord defaults;
  ResetFieldLayout(settings);
  settings.FileMask = defaults.FileMask;
  settings.TextLength = defaults.TextLength;
  settings.UnitsTable = defaults.UnitsTable;
}

void ResetSettings() { ResetSettings(UserSettings); }

namespace {

// Takes the items of a settings file one after the other, a line at a time
// from the text-line reader, so that only the line at hand is in memory and
// nothing after the last item is read.
class ItemReader {
 public:
  explicit ItemReader(TextLineReader& lines) : lines_(lines) { TakeNextLine(); }

  // The line (from 1) that the next item starts on.
  int Line() const { return line_; }

  // Why an item found the file ended: 62 input past end of file, or the
  // error number of a failed read.
  int EndErrorNumber() const { return lines_.Failed() ? ErrorNumberFromErrno(lines_.ErrorNumber()) : ErrInputPastEnd; }

  // A number item as its text; nullopt when the file has ended.
  std::optional<std::string> NumberItem() {
    SkipBlanks();
    if (AtEnd()) return std::nullopt;
    std::string text;
    while (!AtEnd() && !AtLineEnd() && Peek() != ',' && Peek() != ' ') Keep(text, lineText_[column_++]);
    SkipBlanks();
    ConsumeSeparator();
    return text;
  }

  // A string item; nullopt when the file has ended.
  std::optional<std::string> StringItem() {
    SkipBlanks();
    if (AtEnd()) return std::nullopt;
    std::string text;
    if (!AtLineEnd() && Peek() == '"') {
      ++column_;
      while (!AtEnd() && (AtLineEnd() || Peek() != '"')) {
        if (AtLineEnd()) {
          for (const char c : LineEndBytes(lineEnd_)) Keep(text, c);
          PassLineEnd();
        } else {
          Keep(text, lineText_[column_++]);
        }
      }
      if (!AtEnd()) ++column_;
      SkipBlanks();
      ConsumeSeparator();
      return text;
    }
    while (!AtEnd() && !AtLineEnd() && Peek() != ',') Keep(text, lineText_[column_++]);
    while (!text.empty() && text.back() == ' ') text.pop_back();
    ConsumeSeparator();
    return text;
  }

 private:
  // The last line has been used up and no line end follows it.
  bool AtEnd() const { return !haveLine_ || (column_ == lineText_.size() && lineEnd_ == LineEnd::None); }
  // At the line end of the current line.
  bool AtLineEnd() const { return column_ == lineText_.size() && lineEnd_ != LineEnd::None; }
  char Peek() const { return lineText_[column_]; }

  // An item keeps at most what a line keeps; the rest of a longer one (a
  // quote never closed) goes by unkept.
  static void Keep(std::string& text, char c) {
    if (text.size() < TextLineReader::MaxKeptLineBytes) text += c;
  }

  void TakeNextLine() {
    column_ = 0;
    haveLine_ = !lines_.AtEnd();
    if (!haveLine_) {
      lineText_.clear();
      lineEnd_ = LineEnd::None;
      return;
    }
    lineText_.assign(lines_.ReadLine());
    lineEnd_ = lines_.LastLineEnd();
  }
  void PassLineEnd() {
    ++line_;
    TakeNextLine();
  }
  void SkipBlanks() {
    while (!AtEnd() && !AtLineEnd() && Peek() == ' ') ++column_;
  }
  void ConsumeSeparator() {
    if (AtEnd()) return;
    if (AtLineEnd()) {
      PassLineEnd();
    } else if (Peek() == ',') {
      ++column_;
    }
  }

  TextLineReader& lines_;
  std::string lineText_;
  std::size_t column_ = 0;
  LineEnd lineEnd_ = LineEnd::None;
  bool haveLine_ = false;
  int line_ = 1;
};

// Reads the record's items in file order, storing each as it comes.
class SettingsItems {
 public:
  SettingsItems(ItemReader& reader, SettingsReadResult& result) : reader_(reader), result_(result) {}

  bool Integer(std::int16_t& field) {
    const int line = reader_.Line();
    const auto text = reader_.NumberItem();
    if (!text) return Fail(reader_.EndErrorNumber(), line);
    const double value = std::nearbyint(static_cast<double>(LeadingNumber(*text)));
    if (value < -32768.0 || value > 32767.0) return Fail(ErrOverflow, line);
    field = static_cast<std::int16_t>(value);
    return Stored();
  }
  // A field number of the CSV layout, 1 to 10; any other number is not
  // stored and ends the reading, like a number too large for its field.
  bool FieldNumber(std::int16_t& field) {
    const int line = reader_.Line();
    std::int16_t number = 0;
    if (!Integer(number)) return false;
    if (number < 1 || number > static_cast<int>(LayoutFields)) {
      --result_.itemsRead;
      return Fail(ErrOverflow, line);
    }
    field = number;
    return true;
  }
  bool String(std::string& field) {
    const int line = reader_.Line();
    auto text = reader_.StringItem();
    if (!text) return Fail(reader_.EndErrorNumber(), line);
    field = std::move(*text);
    return Stored();
  }

 private:
  bool Stored() {
    ++result_.itemsRead;
    result_.line = reader_.Line();
    return true;
  }
  bool Fail(int number, int line) {
    result_.status = SettingsReadStatus::Damaged;
    result_.errorNumber = number;
    result_.line = line;
    return false;
  }
  ItemReader& reader_;
  SettingsReadResult& result_;
};

bool ReadRecordItems(SettingsItems& items, UserSettingsRecord& s) {
  if (!items.Integer(s.TextLength) || !items.Integer(s.RemoveValuesAndUnits) || !items.Integer(s.ViewBillAfter) ||
      !items.Integer(s.UsePravoFormat) || !items.Integer(s.OutputFileType) || !items.Integer(s.DisplayBill))
    return false;
  std::string reserved;  // always written empty; its content is not kept
  if (!items.String(reserved) || !items.String(s.FileMask)) return false;
  for (const BillDataType& type : BillDataTypes)
    if (!items.FieldNumber(s.*type.field)) return false;
  for (std::size_t field = 1; field <= LayoutFields; ++field)
    if (!items.Integer(s.FieldActive[field]) || !items.Integer(s.FieldString[field]) ||
        !items.Integer(s.FieldNumeric[field]) || !items.Integer(s.FieldBlank[field]))
      return false;
  for (std::size_t slot = 1; slot <= UnitSlots; ++slot)
    if (!items.String(s.UnitsTable[slot])) return false;
  return true;
}

void AppendInteger(std::string& out, std::int16_t value, char end) {
  out += std::to_string(value);
  out += end;
}

// A double quote inside would end the item early when the file is read and
// shift every later item, so it is written as an apostrophe.
void AppendQuoted(std::string& out, const std::string& text) {
  out += '"';
  for (char c : text) out += c == '"' ? '\'' : c;
  out += "\"\r\n";
}

}  // namespace

SettingsReadResult ReadSettingsFile(const std::string& path, UserSettingsRecord& settings) {
  SettingsReadResult result;
  TextLineReader lines;
  if (const int err = lines.Open(path); err != 0) {
    if (err == ENOENT) return result;
    result.status = SettingsReadStatus::Damaged;
    result.errorNumber = ErrorNumberFromErrno(err, path);
    return result;
  }
  if (lines.FileSize() == 0) return result;
  ItemReader reader(lines);
  result.line = 1;
  const auto stamp = reader.NumberItem();
  if (!stamp) {
    result.status = SettingsReadStatus::Damaged;
    result.errorNumber = reader.EndErrorNumber();
    return result;
  }
  result.version = LeadingNumber(*stamp);
  result.line = reader.Line();
  if (result.version != SettingsVersion) {
    result.status = SettingsReadStatus::OldVersion;
    return result;
  }
  SettingsItems items(reader, result);
  if (ReadRecordItems(items, settings)) result.status = SettingsReadStatus::Read;
  return result;
}

std::string SettingsFileText(const UserSettingsRecord& s) {
  std::string out;
  std::array<char, 32> version{};
  const auto written = std::to_chars(version.data(), version.data() + version.size(), SettingsVersion);
  out.append(version.data(), written.ptr);
  out += "\r\n";
  AppendInteger(out, s.TextLength, ',');
  AppendInteger(out, s.RemoveValuesAndUnits, ',');
  out += std::to_string(s.ViewBillAfter) + "\r\n";
  AppendInteger(out, s.UsePravoFormat, ',');
  AppendInteger(out, s.OutputFileType, ',');
  out += std::to_string(s.DisplayBill) + "\r\n";
  AppendQuoted(out, std::string());  // ReservedText is always written empty
  AppendQuoted(out, s.FileMask);
  for (const BillDataType& type : BillDataTypes) {
    if (&type != &BillDataTypes.back()) AppendInteger(out, s.*type.field, ',');
    else out += std::to_string(s.*type.field) + "\r\n";
  }
  for (std::size_t field = 1; field <= LayoutFields; ++field) {
    AppendInteger(out, s.FieldActive[field], ',');
    AppendInteger(out, s.FieldString[field], ',');
    AppendInteger(out, s.FieldNumeric[field], ',');
    out += std::to_string(s.FieldBlank[field]) + "\r\n";
  }
  for (std::size_t slot = 1; slot <= UnitSlots; ++slot) AppendQuoted(out, s.UnitsTable[slot]);
  return out;
}

std::string SettingsFilePath() {
  struct stat st {};
  if (lstat(SettingsFileName, &st) == 0 || errno != ENOENT) return SettingsFileName;
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string(SettingsFileName) : folder + "/" + SettingsFileName;
}

namespace {

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// True when the folder of path is missing: the config folder before the
// first save, where the file is simply not there yet.
bool FolderMissing(const std::string& path) {
  const std::string folder = FolderOf(path);
  struct stat st {};
  return !folder.empty() && stat(folder.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

int WriteSettingsFile(const std::string& path, const UserSettingsRecord& settings) {
  return WriteSettingsText(path, SettingsFileText(settings));
}

void SaveSettings() {
  const std::string path = SettingsFilePath();
  // A failure to make the folder shows up as the failed write.
  if (const std::string folder = FolderOf(path); !folder.empty()) MakePrivateFolder(folder);
  if (WriteSettingsFile(path, UserSettings) != 0)
    tk::MsgBox("Error occured during iNi file save", tk::vbOKOnly, "File Error");
}

std::string OldIniFileText() {
  return std::string("Old iNi file version detected, all") + LineBreak + "user settings must be reset";
}

std::string IniLoadErrorText() { return "Error occured during iNi file load"; }

void LoadSettings() {
  ResetSettings();
  UserSettings.DisplayBill = 1;
  const std::string path = SettingsFilePath();
  if (FolderMissing(path)) {
    SaveSettings();
    return;
  }
  const std::string folder = FolderOf(path);
  RemoveDeadReplacements(folder.empty() ? "." : folder);
  if (FileExists(path) != 1) {
    SaveSettings();
    return;
  }
  SettingsReadResult result;
  try {
    result = ReadSettingsFile(path, UserSettings);
  } catch (const std::exception&) {
    // Out of memory, or any other failure of the reading: reported like a
    // damaged file, so the user knows before the next Exit saves over it.
    result.status = SettingsReadStatus::Damaged;
    result.errorNumber = ErrOutOfMemory;
  }
  switch (result.status) {
    case SettingsReadStatus::Read: break;
    case SettingsReadStatus::OldVersion:
      tk::MsgBox(OldIniFileText(), tk::vbOKOnly, "Old iNi File");
      SaveSettings();
      break;
    case SettingsReadStatus::MissingOrEmpty:  // vanished since it was tested
    case SettingsReadStatus::Damaged: tk::MsgBox(IniLoadErrorText(), tk::vbOKOnly, "File Error"); break;
  }
}
