/*
 * Streams the rows of a bill into an .xlsx file through libxlsxwriter. The constructor opens the
 * book, AddSheet hands out indexes into sheets_, and AddRow writes one row below the last while
 * noting how wide each column has to be. Failures on the way don't stop the caller: they are kept
 * in firstError_ and tooManyRows_, and Close turns them into one message.
 */
#include "bill/sheet_workbook.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

namespace {

// What a cell of a workbook holds at most, in characters.
constexpr std::size_t kMostCellCharacters = 32767;
// Widths of columns to fit, within reason.
constexpr std::size_t kWidestColumn = 60;
constexpr std::uint32_t kMostRows = 1048576;

// UTF-8 characters of text (its bytes that begin one).
std::size_t Characters(std::string_view text) {
  // A continuation byte has the form 10xxxxxx, so counting the bytes of other forms counts the
  // characters.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

// text cut to what a cell holds, between characters.
std::string_view CellText(std::string_view text) {
  if (text.size() <= kMostCellCharacters) return text;
  // text[end] is the first byte left out. If it continues a character, the cut moves back to that
  // character's lead: a two-byte character at 32766 and 32767 is dropped whole.
  std::size_t end = kMostCellCharacters;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0U) == 0x80U) --end;
  return text.substr(0, end);
}

// The library writes its own lines about a failure to standard error; the
// command says it once, in its own form, so they go nowhere meanwhile.
class StandardErrorSilenced {
 public:
  StandardErrorSilenced() : saved_(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0)) {
    const int none = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Redirects only when a copy of the old descriptor exists, since the destructor could not
    // restore it otherwise.
    if (saved_ >= 0 && none >= 0) ::dup2(none, STDERR_FILENO);
    if (none >= 0) ::close(none);
  }
  ~StandardErrorSilenced() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  StandardErrorSilenced(const StandardErrorSilenced&) = delete;
  StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

 private:
  int saved_;
};

}  // namespace

SheetWorkbook::SheetWorkbook(const std::string& path) {
  const char* tmpdir = std::getenv("TMPDIR");
  tmpdir_ = tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp";
  lxw_workbook_options options{};
  // In this mode the library keeps only the current row, so cells must arrive in row order;
  // NextRow, which only grows, sees to that.
  options.constant_memory = LXW_TRUE;
  options.tmpdir = tmpdir_.data();
  options.use_zip64 = LXW_TRUE;  // a workbook past 4 GB of rows
  book_ = workbook_new_opt(path.c_str(), &options);
  if (book_ == nullptr) return;
  bold_ = workbook_add_format(book_);
  format_set_bold(bold_);
}

SheetWorkbook::~SheetWorkbook() { (void)Close(); }

void SheetWorkbook::Note(int error) {
  if (error != LXW_NO_ERROR && firstError_ == LXW_NO_ERROR) firstError_ = error;
}

std::size_t SheetWorkbook::AddSheet(std::string_view name, const std::vector<std::string>& header) {
  Sheet sheet;
  if (book_ != nullptr) sheet.Worksheet = workbook_add_worksheet(book_, std::string(name).c_str());
  // A sheet that could not be made is stored all the same, so the returned index is valid; AddRow
  // and Close pass over it.
  sheets_.push_back(sheet);
  const std::size_t index = sheets_.size() - 1;
  if (sheet.Worksheet == nullptr) return index;
  SheetRow row;
  for (const std::string& title : header) row.push_back(SheetTextCell(title));
  // The header must be the first row added: AddRow gives the bold format to row 0 alone.
  AddRow(index, row);
  worksheet_freeze_panes(sheet.Worksheet, 1, 0);
  return index;
}

void SheetWorkbook::AddRow(std::size_t index, const SheetRow& row) {
  Sheet& sheet = sheets_[index];
  if (sheet.Worksheet == nullptr) return;
  // Rows count from 0, so NextRow equal to the limit means the sheet is full. With its header a
  // sheet takes 1048575 more rows; further ones are dropped and Close reports it.
  if (sheet.NextRow == kMostRows) {
    tooManyRows_ = true;
    return;
  }
  if (sheet.Widths.size() < row.size()) sheet.Widths.resize(row.size(), 0);
  lxw_format* format = sheet.NextRow == 0 ? bold_ : nullptr;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const auto column = static_cast<lxw_col_t>(i);
    switch (row[i].What) {
      case SheetCell::Kind::Empty: break;
      case SheetCell::Kind::Text: {
        // CellText gives a view that need not end in a null byte; the copy supplies one for
        // c_str().
        const std::string text(CellText(row[i].Text));
        Note(worksheet_write_string(sheet.Worksheet, sheet.NextRow, column, text.c_str(), format));
        sheet.Widths[i] = std::max(sheet.Widths[i], Characters(text));
        break;
      }
      case SheetCell::Kind::Number:
        Note(worksheet_write_number(sheet.Worksheet, sheet.NextRow, column, row[i].Number, format));
        // The number's text serves only to size the column; the cell itself gets the double.
        sheet.Widths[i] = std::max(sheet.Widths[i], row[i].Text.size());
        break;
    }
  }
  ++sheet.NextRow;
}

std::string SheetWorkbook::Close() {
  if (book_ == nullptr) return sheets_.empty() && firstError_ == 0 ? "" : "the workbook could not be made";
  for (const Sheet& sheet : sheets_) {
    if (sheet.Worksheet == nullptr) continue;
    for (std::size_t i = 0; i < sheet.Widths.size(); ++i) {
      // A longest text of 10 characters gives width 12, one of 200 gives 62.
      const double width = static_cast<double>(std::min(sheet.Widths[i], kWidestColumn) + 2);
      const auto column = static_cast<lxw_col_t>(i);
      Note(worksheet_set_column(sheet.Worksheet, column, column, width, nullptr));
    }
  }
  lxw_error closed = LXW_NO_ERROR;
  int closeErrno = 0;
  {
    const StandardErrorSilenced silenced;
    // Cleared so that an errno left by an earlier call is not taken for the reason of this
    // failure.
    errno = 0;
    closed = workbook_close(book_);
    // Read before silenced is destroyed, because its dup2 and close may change errno.
    closeErrno = errno;
  }
  // workbook_close frees the book even when it fails, so the pointer is dropped before any return;
  // the destructor's Close then leaves it alone.
  book_ = nullptr;
  if (tooManyRows_) return "more rows than a worksheet holds (" + std::to_string(kMostRows) + ")";
  if (firstError_ != LXW_NO_ERROR) return lxw_strerror(static_cast<lxw_error>(firstError_));
  if (closed == LXW_NO_ERROR) return {};
  // The system's reason where there was one (a full disk), else the library's.
  if (closed == LXW_ERROR_ZIP_FILE_OPERATION || closed == LXW_ERROR_ZIP_CLOSE ||
      closed == LXW_ERROR_CREATING_XLSX_FILE || closed == LXW_ERROR_ZIP_FILE_ADD) {
    if (closeErrno != 0) return std::strerror(closeErrno);
  }
  return lxw_strerror(closed);
}
