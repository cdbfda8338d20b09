// Feeds arbitrary bytes to the whole road of a bill: the scanner as a run
// drives it (by the text line and by group code, plain and with every kind
// of text), the interpretation of
// every item and both bill layouts. The first input byte picks the answers
// and options; the rest is the drawing, with the top two bits put behind a
// first line that takes it across the first block's end. Besides crashes, hangs
// and sanitizer reports, it checks what the scanner promises: bounded
// items, a resume position inside the file, a line number for every item.
// (fuzz_scan_paths compares the versions of the bulk line scan and the
// line-end styles, which cost several scans of each input.)
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bill/bill_sink.h"
#include "bill/bill_writer.h"
#include "bill/item_interpretation.h"
#include "core/user_settings.h"
#include "scanner_run.h"

namespace {

void WriteBill(const std::vector<std::string>& items, std::uint8_t options) {
  UserSettingsRecord settings;
  settings.UsePravoFormat = static_cast<std::int16_t>(options & 1U);
  settings.OutputFileType = static_cast<std::int16_t>((options >> 1U) & 1U);
  settings.RemoveValuesAndUnits = static_cast<std::int16_t>((options >> 2U) & 1U);
  settings.TextLength = static_cast<std::int16_t>(1 + ((options >> 3U) & 15U) * 4);
  for (int i = 1; i <= UnitSlots; ++i) settings.UnitsTable[static_cast<std::size_t>(i)] = i % 2 == 0 ? "m" : "PCS";
  const ItemRunFormat format = SetItemSwitches(settings);
  BillSink sink;
  BillWriter writer(settings, SetTextualField(settings), sink);
  (void)writer.WriteHeaderRecord();
  ItemCounters counters;
  ItemRecords records;
  for (const std::string& item : items) {
    InterpretTextItem(item, format.Switches, format.ItemWidth, settings.UnitsTable, settings.RemoveValuesAndUnits,
                      counters, records, format.Measure);
    if (writer.WriteItemRecord(records.Item) != BillWriteStatus::Ok) continue;
    for (const ContinuationRecord& piece : records.Continuations) (void)writer.WriteContinuationRecord(piece);
  }
}

// The drawing of an input: the bytes after the first, behind a first line
// that takes them across the first block's end when the first byte's top
// two bits are set (held in storage then). Not more often: the scan of that
// line, byte by byte under the fuzzer's comparison hooks, costs some twenty
// times a small input's run. Its letters rule out a group code at once.
std::string_view DrawingOf(const std::uint8_t* bytes, std::size_t size, std::string& storage) {
  const std::string_view data(reinterpret_cast<const char*>(bytes + 1), size - 1);
  if ((bytes[0] & 0xC0U) != 0xC0U) return data;
  storage.assign(TextLineReader::BlockBytes - 40 + size % 61, 'x');
  storage += "\r\n";
  storage += data;
  return storage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t control = bytes[0];
  std::string storage;
  const std::string_view data = DrawingOf(bytes, size, storage);
  const fuzz::RunChoices choices = fuzz::ChoicesOf(control);
  WriteBill(fuzz::RunScanner(data, choices.noAnswers, choices.stopAfter, choices.askUser).items, control);
  WriteBill(fuzz::RunCodedScanner(data, choices.stopAfter, choices.askUser).items, control);
  const CodedTextKinds everyKind{true, true, {}, true, {}};
  WriteBill(fuzz::RunCodedScanner(data, choices.stopAfter, choices.askUser, everyKind).items, control);
  return 0;
}
