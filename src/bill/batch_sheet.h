// The one sheet of kestrum-bill -o: the rows of many drawings, a column
// "Drawing" first, in the order the drawings were named; or, with
// --summary, one row per material (as a second worksheet "Summary" of a
// workbook). A sheet file is made under a temporary name and renamed when
// it is complete, so a failed write leaves nothing half made.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "bill/batch_options.h"
#include "bill/bill_sink.h"
#include "bill/sheet_csv.h"
#include "bill/sheet_workbook.h"
#include "core/replacement_file.h"

// The totals per material: the key is the description and the unit.
class MaterialTotals {
 public:
  // The materials of the drawing-th drawing (drawings in turn, each once).
  void Add(std::size_t drawing, const std::vector<SheetMaterial>& materials);
  static std::vector<std::string> Header();  // Description, Unit, Quantity, Items, Drawings
  // By description, then unit; Quantity empty where no text had one.
  std::vector<SheetRow> Rows() const;

 private:
  struct Total {
    double Sum = 0.0;
    bool Summed = false;
    long Items = 0;
    long Drawings = 0;
    std::size_t LastDrawing = 0;
  };
  std::map<std::pair<std::string, std::string>, Total> totals_;
};

class CombinedSheet {
 public:
  // columns: the layout's; the options give the file, form and columns.
  CombinedSheet(const BatchOptions& options, std::vector<SheetColumn> columns);

  // Opens the file (fileMode: of a new file). Empty, or the line to say.
  std::string Open(mode_t fileMode);
  // The drawing-th drawing's rows and materials, as named.
  void AddDrawing(std::size_t drawing, const std::string& name, const SheetTable& table);
  // The summary, the end of the file and its rename into place. Empty, or
  // the line to say.
  std::string Finish();

 private:
  void PutLine(const SheetRow& row);
  std::vector<std::string> BillHeader() const;

  const BatchOptions& options_;
  std::vector<SheetColumn> columns_;
  MaterialTotals totals_;
  ReplacementFile temporary_;
  bool replacing_ = false;
  BillSink sink_;                            // of a CSV
  std::unique_ptr<SheetWorkbook> workbook_;  // of a workbook
  std::size_t billSheet_ = 0;
  std::string line_;
};
