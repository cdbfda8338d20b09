// A sheet as an .xlsx workbook: worksheets of rows, the first row a bold
// header kept in view, numbers as numbers, every text a string (never a
// formula), columns as wide as their texts. Rows go out as they come, so a
// workbook of many drawings takes no more memory than one row.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "bill/sheet_csv.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

class SheetWorkbook {
 public:
  // Starts the workbook of path (written when it is closed); its
  // temporary files go to $TMPDIR, else /tmp.
  explicit SheetWorkbook(const std::string& path);
  ~SheetWorkbook();  // a workbook not closed is closed, a failure unreported
  SheetWorkbook(const SheetWorkbook&) = delete;
  SheetWorkbook& operator=(const SheetWorkbook&) = delete;

  // A new worksheet with its header row; its number for AddRow.
  std::size_t AddSheet(std::string_view name, const std::vector<std::string>& header);
  void AddRow(std::size_t sheet, const SheetRow& row);

  // Writes the file. Empty when it was written, else why not (the file may
  // be left in part: the caller removes it).
  std::string Close();

 private:
  struct Sheet {
    lxw_worksheet* Worksheet = nullptr;
    std::uint32_t NextRow = 0;
    std::vector<std::size_t> Widths;  // in characters, of each column
  };
  void Note(int error);

  lxw_workbook* book_ = nullptr;
  lxw_format* bold_ = nullptr;
  std::vector<Sheet> sheets_;
  std::string tmpdir_;
  int firstError_ = 0;  // of a write; lxw_error
  bool tooManyRows_ = false;
};
