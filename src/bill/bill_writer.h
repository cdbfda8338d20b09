// Writing the lines of a bill: the header record and the records of every
// text item, in the Pravo or the configured layout, as CSV or fixed-column
// (ASCii) text, every line ending with CR LF; or, for spreadsheets, in the
// sheet form of sheet_csv.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bill/bill_sink.h"
#include "bill/item_interpretation.h"
#include "bill/sheet_csv.h"
#include "core/bill_data_types.h"
#include "core/user_settings.h"

// One flag per CSV field 1 to 10 (element 0 unused): 1 for the field that
// carries the description and the one that carries the units, which are
// always written in quotes.
using TextualFieldFlags = std::array<std::int16_t, 11>;

// Computes TextualField from the field numbers of settings (the Make Bill
// dialog does this when it opens; the flags hold for its runs).
TextualFieldFlags SetTextualField(const UserSettingsRecord& settings);

// What a write gives back. Either failure is the run's making error.
enum class BillWriteStatus {
  Ok,
  WriteFailed,         // the sink could not write (disk full, file not writable)
  DescriptionTooLong,  // an ASCii description longer than TextLength cannot be padded
};

// The form of the lines: as the settings say (the dialog's bills), or the
// sheet form, which takes only the layout from the settings.
struct BillForm {
  bool Sheet = false;
  bool SheetCrLf = false;  // a sheet's lines end with CR LF rather than LF
  friend bool operator==(const BillForm&, const BillForm&) = default;
};

class BillWriter {
 public:
  // Takes the layout, file type and TextLength of settings as they are now
  // (they are fixed for a run). The sink must outlive the writer.
  BillWriter(const UserSettingsRecord& settings, const TextualFieldFlags& textualField, BillSink& sink,
             BillForm form = {});

  // The continuation record "Kestrum", first line of every bill; in the
  // sheet form the header row of column names instead.
  [[nodiscard]] BillWriteStatus WriteHeaderRecord();
  // quantityFound: false when the text had no quantity (a sheet leaves the
  // cell empty; the layouts write their 0).
  [[nodiscard]] BillWriteStatus WriteItemRecord(const ItemRecord& record, bool quantityFound = true);
  [[nodiscard]] BillWriteStatus WriteContinuationRecord(const ContinuationRecord& record);
  // For the records of the item about to be written: their descriptions
  // are bytes (ItemRecords::CutByBytes), padded by bytes and, in a sheet,
  // read as Windows-1252, whatever a piece looks like.
  void TakeDescriptionsAsBytes(bool bytes) { descriptionsAsBytes_ = bytes; }
  // In the sheet form: the rows go to rows as cells, not to the sink, and
  // no header row is written (the sheet of many drawings has one).
  void CollectRowsInto(std::vector<SheetRow>* rows) { collected_ = rows; }

  // One line of the configured layout from already prepared parts
  // (description and units padded as the file type wants).
  [[nodiscard]] BillWriteStatus BuildLayoutLine(std::string_view description, float quantity, std::string_view units,
                                                float value1, float value2, float value3);

  // The text of field 1 to 10 in the last configured line, as the line
  // holds it (without its quotes); empty for a field not written.
  std::string_view FieldText(std::size_t field) const;

 private:
  BillWriteStatus WriteRecord(std::string_view description, float quantity, std::string_view units, float value1,
                              float value2, float value3);
  BillWriteStatus WriteSheetRecord(const SheetRecord& record);
  void BuildPravoCsvLine(std::string_view description, float quantity, std::string_view units);
  void BuildPravoAsciiLine(std::string_view description, float quantity, std::string_view units);
  BillWriteStatus WriteLine();
  // The columns a description takes in an ASCii line.
  std::size_t DescriptionColumns(std::string_view description) const;

  bool descriptionsAsBytes_ = false;
  std::vector<SheetRow>* collected_ = nullptr;
  UserSettingsRecord settings_;
  TextualFieldFlags textualField_;
  BillForm form_;
  std::vector<SheetColumn> sheetColumns_;  // in the sheet form
  BillSink& sink_;
  // What a piece of a configured line holds: the data of a field, or
  // (nullopt) its literal text: the quotes and commas between fields, or the
  // 0 of a field that carries no data.
  struct LayoutPiece {
    std::optional<BillData> data;
    std::size_t field;    // 1 to 10 for a field's text, 0 for what stands between fields
    std::string literal;  // without data
  };
  std::vector<LayoutPiece> layoutPieces_;  // of the configured layout, in order
  struct FieldSpan {
    std::size_t start = 0;
    std::size_t length = 0;
  };
  std::array<FieldSpan, 11> fieldSpans_{};  // of the fields in line_
  std::string description_;                 // the padded ASCii description of the current record
  std::string units_;                       // the padded ASCii units of the current record
  std::string line_;                        // the line being built, without its CR LF
};
