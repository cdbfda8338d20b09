/*
 * Turns the records of a bill into finished lines and hands them to the sink. The constructor
 * copies the settings and breaks the configured layout into pieces once, so that a write only has
 * to fill them in. A record then becomes a sheet row if the form asks for one, otherwise a Pravo
 * line or a configured line. Lines are built in the shared line_, which WriteLine ends and
 * appends, so one must be written before the next is begun. Collected rows bypass both line_ and
 * the sink.
 */
#include "bill/bill_writer.h"

#include <algorithm>
#include <utility>

#include "bill/text_width.h"
#include "core/number_text.h"

namespace {

constexpr std::size_t UnitsWidth = 5;
constexpr std::size_t NumberFieldWidth = 10;
constexpr std::string_view HeaderDescription = "Kestrum";
constexpr std::string_view LineEnd = "\r\n";

// To width columns, the text taking columns (fewer than its bytes when it
// is UTF-8).
void PadToColumns(std::string& text, std::size_t columns, std::size_t width) {
  if (columns < width) text.append(width - columns, ' ');
}

}  // namespace

TextualFieldFlags SetTextualField(const UserSettingsRecord& settings) {
  TextualFieldFlags flags{};
  // The field number is used directly as an index into the flags, so it has to pass IsLayoutField
  // first; a number that fails sets no flag.
  if (IsLayoutField(settings.DescriptionField)) flags[static_cast<std::size_t>(settings.DescriptionField)] = 1;
  if (IsLayoutField(settings.UnitsField)) flags[static_cast<std::size_t>(settings.UnitsField)] = 1;
  return flags;
}

BillWriter::BillWriter(const UserSettingsRecord& settings, const TextualFieldFlags& textualField, BillSink& sink,
                       BillForm form)
    : settings_(settings), textualField_(textualField), form_(form), sink_(sink) {
  if (form_.Sheet) sheetColumns_ = SheetColumns(settings_);
  const FieldDataMap fieldData = DataOfFields(settings_);
  // The line as pieces: the quotes and commas between the fields run
  // together into one literal piece, so a line takes a few appends.
  const auto literal = [&](std::string_view text) {
    // The 0 of a field without data is a literal too, but it carries a field number. Appending to
    // it would draw quotes and commas into that field's span, so it ends the run just as a data
    // piece does.
    if (layoutPieces_.empty() || layoutPieces_.back().data || layoutPieces_.back().field != 0) {
      layoutPieces_.push_back({std::nullopt, 0, {}});
    }
    layoutPieces_.back().literal.append(text);
  };
  for (std::size_t i = 1; i <= LayoutFields; ++i) {
    // An inactive field leaves no trace, while an active blank one keeps its comma. With only
    // fields 1 to 3 active, 2 blank and 1 quoted, the pieces are a quote, field 1, a quote with
    // two commas, field 3, and a comma.
    if (settings_.FieldActive[i] != 1) continue;
    if (settings_.FieldBlank[i] == 0) {
      const bool quoted = textualField_[i] != 0 || settings_.FieldString[i] != 0;
      if (quoted) literal("\"");
      layoutPieces_.push_back({fieldData[i], i, fieldData[i] ? "" : "0"});
      if (quoted) literal("\"");
    }
    if (i != LayoutFields) literal(",");
  }
}

BillWriteStatus BillWriter::WriteHeaderRecord() {
  if (form_.Sheet) {
    if (collected_ != nullptr) return BillWriteStatus::Ok;
    BuildSheetHeader(sheetColumns_, line_);
    return WriteLine();
  }
  // Goes the way of any continuation, so in an ASCii bill the seven characters of the name must
  // fit TextLength, or the header itself gives DescriptionTooLong.
  return WriteContinuationRecord(ContinuationRecord{std::string(HeaderDescription)});
}

BillWriteStatus BillWriter::WriteItemRecord(const ItemRecord& record, bool quantityFound) {
  if (form_.Sheet) {
    return WriteSheetRecord({record.Description, record.Quantity, record.Units, record.Value1, record.Value2,
                             record.Value3, descriptionsAsBytes_, quantityFound, false});
  }
  return WriteRecord(record.Description, record.Quantity, record.Units, record.Value1, record.Value2, record.Value3);
}

BillWriteStatus BillWriter::WriteContinuationRecord(const ContinuationRecord& record) {
  if (form_.Sheet) return WriteSheetRecord({record.Description, 0, {}, 0, 0, 0, descriptionsAsBytes_, false, true});
  // A continuation is text only: its numbers are 0 and its units blank, as
  // the layouts write them.
  return WriteRecord(record.Description, 0.0F, {}, 0.0F, 0.0F, 0.0F);
}

std::size_t BillWriter::DescriptionColumns(std::string_view description) const {
  return descriptionsAsBytes_ ? description.size() : TextWidth(description, TextMeasure::Columns);
}

BillWriteStatus BillWriter::WriteRecord(std::string_view description, float quantity, std::string_view units,
                                        float value1, float value2, float value3) {
  const bool ascii = settings_.OutputFileType == 1;
  if (ascii) {
    // Fixed columns hold TextLength characters of description; a longer
    // one would shift every column after it.
    const auto textLength = static_cast<std::size_t>(std::max<std::int16_t>(settings_.TextLength, 0));
    const std::size_t columns = DescriptionColumns(description);
    // Tested before anything is built, so a refused record leaves no partial line in the sink.
    if (columns > textLength) return BillWriteStatus::DescriptionTooLong;
    description_.assign(description);
    PadToColumns(description_, columns, textLength);
    units_.assign(units);
    PadToColumns(units_, TextWidth(units_, TextMeasure::Columns), UnitsWidth);
    // From here the views point into the two members, which must stay unchanged until the line is
    // built.
    description = description_;
    units = units_;
  }
  // The Pravo lines have no place for value1 to value3: they end in four fixed zeros, whatever the
  // record holds.
  if (settings_.UsePravoFormat != 1) return BuildLayoutLine(description, quantity, units, value1, value2, value3);
  if (ascii) {
    BuildPravoAsciiLine(description, quantity, units);
  } else {
    BuildPravoCsvLine(description, quantity, units);
  }
  return WriteLine();
}

BillWriteStatus BillWriter::WriteSheetRecord(const SheetRecord& record) {
  if (collected_ != nullptr) {
    collected_->emplace_back();
    AppendSheetCells(sheetColumns_, record, collected_->back());
    return BillWriteStatus::Ok;
  }
  BuildSheetRow(sheetColumns_, record, line_);
  return WriteLine();
}

void BillWriter::BuildPravoCsvLine(std::string_view description, float quantity, std::string_view units) {
  line_.assign("\"");
  line_.append(description);
  line_.append("\",");
  const std::size_t at = line_.size();
  AppendNumberText(line_, quantity);
  if (line_[at] == ' ') line_.erase(at, 1);  // no sign place; a minus stays
  line_.append(",\"");
  line_.append(units);
  line_.append("\",0,0,0,0");
}

void BillWriter::BuildPravoAsciiLine(std::string_view description, float quantity, std::string_view units) {
  const std::size_t d = DescriptionColumns(description);
  std::size_t lineStart = 0;  // where the current output line begins in line_
  // The bytes of the line's description beyond the columns it takes.
  std::size_t wider = description.size() - d;
  // Blanks up to the 1-based column; past it already, the line ends there
  // and the blanks start a new one.
  const auto tabTo = [&](std::size_t column) {
    if (line_.size() - lineStart - wider + 1 > column) {
      line_.append(LineEnd);
      lineStart = line_.size();
      wider = 0;
    }
    line_.append(column - 1 - (line_.size() - lineStart - wider), ' ');
  };
  line_.assign(description);
  tabTo(d + 5);
  AppendNumberText(line_, quantity);
  line_ += ' ';
  // With d = 30 the number starts in column 35 and the units in column 47. A number text of 11
  // characters and its blank just reach column 46; one of 12 pushes the units to a new line,
  // behind 46 blanks.
  tabTo(d + 17);
  line_.append(units);
  line_.append(" 0  0  0  0 ");
}

BillWriteStatus BillWriter::BuildLayoutLine(std::string_view description, float quantity, std::string_view units,
                                            float value1, float value2, float value3) {
  // By BillData: the numbers in the places of their kinds.
  const float numbers[] = {0.0F, quantity, 0.0F, value1, value2, value3};
  line_.clear();
  fieldSpans_ = {};
  for (const LayoutPiece& piece : layoutPieces_) {
    const std::size_t start = line_.size();
    if (!piece.data) {
      line_.append(piece.literal);
    } else if (*piece.data == BillData::Description) {
      line_.append(description);
    } else if (*piece.data == BillData::Units) {
      line_.append(units);
    } else {
      AppendNumberText(line_, numbers[static_cast<std::size_t>(*piece.data)]);
      // Pads on the right only; a number of ten or more characters is kept whole.
      if (line_.size() - start < NumberFieldWidth) line_.append(NumberFieldWidth - (line_.size() - start), ' ');
    }
    if (piece.field != 0) fieldSpans_[piece.field] = {start, line_.size() - start};
  }
  if (settings_.OutputFileType == 1) {
    // Also replaces commas and quotes inside the description and units. One character replaces
    // one, so the columns and the spans just recorded stay right.
    std::replace(line_.begin(), line_.end(), ',', ' ');
    std::replace(line_.begin(), line_.end(), '"', ' ');
  }
  return WriteLine();
}

std::string_view BillWriter::FieldText(std::size_t field) const {
  const FieldSpan span = field >= 1 && field <= LayoutFields ? fieldSpans_[field] : FieldSpan{};
  // The start is held to the line's size because line_ may since have been rebuilt shorter by
  // another kind of line, and substr throws when it starts past the end. The view lasts only until
  // line_ changes again.
  return std::string_view(line_).substr(std::min(span.start, line_.size()), span.length);
}

BillWriteStatus BillWriter::WriteLine() {
  line_.append(form_.Sheet && !form_.SheetCrLf ? "\n" : LineEnd);
  return sink_.Append(line_) ? BillWriteStatus::Ok : BillWriteStatus::WriteFailed;
}
