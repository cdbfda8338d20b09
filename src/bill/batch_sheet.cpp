/*
 * Writes the rows of many drawings to one CSV or workbook and, for a summary, adds up their
 * materials by description and unit. Open has to come first, since it picks the target and writes
 * the header; AddDrawing follows for each drawing, and Finish adds the totals and closes. CSV
 * lines pass through the sink, where an error waits until Finish, while workbook rows go to the
 * workbook object.
 */
#include "bill/batch_sheet.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "print/file_helpers.h"

// One remembered index stands in for a set of drawings: a material found twice in drawing 3 raises
// Items by 2 and Drawings by 1. This holds only while a drawing's materials are not split around
// another drawing's.
void MaterialTotals::Add(std::size_t drawing, const std::vector<SheetMaterial>& materials) {
  for (const SheetMaterial& material : materials) {
    Total& total = totals_[{material.Description, material.Units}];
    // An item without a quantity still counts in Items; Summed stays false until a quantity is
    // found, so that Rows can leave the cell empty instead of showing 0.
    if (material.QuantityFound) {
      // As the sheet writes it: the 7 digits of a single, not its binary tail.
      total.Sum += std::strtod(SheetNumberCell(material.Quantity).Text.c_str(), nullptr);
      total.Summed = true;
    }
    ++total.Items;
    // LastDrawing starts at 0, which is also a possible index, so a new entry is told by its zero
    // Drawings; otherwise drawing 0 would go uncounted.
    if (total.Drawings == 0 || total.LastDrawing != drawing) {
      ++total.Drawings;
      total.LastDrawing = drawing;
    }
  }
}

std::vector<std::string> MaterialTotals::Header() { return {"Description", "Unit", "Quantity", "Items", "Drawings"}; }

std::vector<SheetRow> MaterialTotals::Rows() const {
  std::vector<SheetRow> rows;
  for (const auto& [key, total] : totals_) {
    rows.push_back({SheetTextCell(key.first), key.second.empty() ? SheetCell{} : SheetTextCell(key.second),
                    total.Summed ? SheetSumCell(total.Sum) : SheetCell{},
                    SheetSumCell(static_cast<double>(total.Items)), SheetSumCell(static_cast<double>(total.Drawings))});
  }
  return rows;
}

CombinedSheet::CombinedSheet(const BatchOptions& options, std::vector<SheetColumn> columns)
    : options_(options), columns_(std::move(columns)) {}

std::vector<std::string> CombinedSheet::BillHeader() const {
  std::vector<std::string> header;
  if (options_.DrawingColumn) header.emplace_back("Drawing");
  for (const SheetColumn& column : columns_) header.push_back(column.Name);
  return header;
}

void CombinedSheet::PutLine(const SheetRow& row) {
  line_.clear();
  AppendSheetLine(line_, row);
  line_.append(options_.Form.SheetCrLf ? "\r\n" : "\n");
  (void)sink_.Append(line_);  // a failure sticks, for Finish
}

std::string CombinedSheet::Open(mode_t fileMode) {
  const std::string& file = options_.SheetFile;
  auto failed = [&](int errorNumber) { return file + ": " + std::strerror(errorNumber); };
  std::string path = file;
  if (file == StandardStreamName) {
    if (!sink_.OpenDescriptor(STDOUT_FILENO))
      return "standard output: " + std::string(std::strerror(sink_.ErrorNumber()));
  } else {
    if (ReadOnlyFile(file)) return failed(EACCES);
    // A FIFO or a device is written in place; a file is replaced whole.
    struct stat target {};
    // A stat that fails, as for a name that does not exist yet, counts as a file to make. For
    // standard output the flag keeps its false, so Finish renames nothing.
    replacing_ = ::stat(file.c_str(), &target) != 0 || S_ISREG(target.st_mode);
    if (replacing_) {
      if (!temporary_.Make(file, fileMode)) return failed(errno);
      path = temporary_.Path();
    }
    if (!options_.Workbook && !(replacing_ ? sink_.OpenDescriptor(temporary_.Descriptor()) : sink_.OpenFile(path)))
      return failed(sink_.ErrorNumber());
  }
  if (options_.Workbook) {
    workbook_ = std::make_unique<SheetWorkbook>(path);
    billSheet_ = workbook_->AddSheet("Bill", BillHeader());
  } else {
    SheetRow header;
    for (const std::string& name : options_.Summary ? MaterialTotals::Header() : BillHeader())
      header.push_back(SheetTextCell(name));
    PutLine(header);
  }
  return {};
}

void CombinedSheet::AddDrawing(std::size_t drawing, const std::string& name, const SheetTable& table) {
  if (options_.Summary) totals_.Add(drawing, table.Materials);
  if (options_.Summary && !options_.Workbook) return;  // a CSV holds one table: the summary
  SheetRow row;
  for (const SheetRow& cells : table.Rows) {
    row.clear();
    if (options_.DrawingColumn) row.push_back(SheetTextCell(SheetText(name)));
    row.insert(row.end(), cells.begin(), cells.end());
    if (workbook_) {
      workbook_->AddRow(billSheet_, row);
    } else {
      PutLine(row);
    }
  }
}

// The order matters: totals go in before the close, and the close must succeed before the rename,
// because a late write error may show only there. An early return thus leaves an existing regular
// file as it was.
std::string CombinedSheet::Finish() {
  const std::string& file = options_.SheetFile;
  const std::string shown = file == StandardStreamName ? "standard output" : file;
  if (workbook_) {
    if (options_.Summary) {
      const std::size_t summary = workbook_->AddSheet("Summary", MaterialTotals::Header());
      for (const SheetRow& row : totals_.Rows()) workbook_->AddRow(summary, row);
    }
    const std::string why = workbook_->Close();
    if (!why.empty()) return shown + ": the workbook was not written: " + why;
  } else {
    if (options_.Summary) {
      for (const SheetRow& row : totals_.Rows()) PutLine(row);
    }
    if (!sink_.Close()) return shown + ": " + std::strerror(sink_.ErrorNumber());
  }
  if (replacing_ && !temporary_.KeepAs(file)) return shown + ": " + std::strerror(errno);
  return {};
}
