// Turning one line of drawing text into the records of a bill: a quantity
// before a known unit, the unit, up to three values, and the remaining words
// cut into pieces of the run's width.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "bill/text_width.h"
#include "core/user_settings.h"

// Slots 1 to 20 of the units table (element 0 unused), as in UserSettings.
using UnitsTableSlots = std::array<std::string, 21>;

// Which parts of a text item a run takes; each 0 or 1, fixed for the run.
struct ItemSwitches {
  std::int16_t DescriptionOn = 0;
  std::int16_t QuantityOn = 0;
  std::int16_t UnitsOn = 0;
  std::int16_t Value1On = 0;
  std::int16_t Value2On = 0;
  std::int16_t Value3On = 0;
  friend bool operator==(const ItemSwitches&, const ItemSwitches&) = default;
};
std::ostream& operator<<(std::ostream& out, const ItemSwitches& switches);

// The switches and the description width of a run, and how a UTF-8
// description's width is measured: in characters, or in the columns of an
// ASCii file.
struct ItemRunFormat {
  ItemSwitches Switches;
  std::int16_t ItemWidth = 30;
  TextMeasure Measure = TextMeasure::Characters;
  friend bool operator==(const ItemRunFormat&, const ItemRunFormat&) = default;
};
std::ostream& operator<<(std::ostream& out, const ItemRunFormat& format);

// Fixes the switches and width for a run from the settings. Pravo layout:
// width 30, description, quantity and units on, values off. Configured
// layout: width TextLength; measured in columns in an ASCii file; a switch is on when the field that carries its
// data type is active and not blank (a field number outside 1..10, possible
// only in a damaged settings file, leaves the switch off).
ItemRunFormat SetItemSwitches(const UserSettingsRecord& settings);

// Counters of a run, owned by the run and set to 0 at its start.
struct ItemCounters {
  std::int32_t ValidTextItems = 0;  // text items taken
  std::int32_t RecordsWritten = 0;  // item and continuation records of the items
  friend bool operator==(const ItemCounters&, const ItemCounters&) = default;
};
std::ostream& operator<<(std::ostream& out, const ItemCounters& counters);

// The first record of an item: the first description piece with the numbers.
struct ItemRecord {
  std::string Description;
  float Quantity = 0.0F;
  std::string Units;
  float Value1 = 0.0F;
  float Value2 = 0.0F;
  float Value3 = 0.0F;
  friend bool operator==(const ItemRecord&, const ItemRecord&) = default;
};

// A further description piece of the same item.
struct ContinuationRecord {
  std::string Description;
  friend bool operator==(const ContinuationRecord&, const ContinuationRecord&) = default;
};

std::ostream& operator<<(std::ostream& out, const ItemRecord& record);
std::ostream& operator<<(std::ostream& out, const ContinuationRecord& record);

// The records of one text item, in the order they are written. Keep one
// ItemRecords for a whole run and hand it to every InterpretTextItem call:
// its strings and vector keep their storage from item to item.
struct ItemRecords {
  ItemRecord Item;
  std::vector<ContinuationRecord> Continuations;
  // A quantity or value lay beyond single precision (it reads as the largest
  // float): such an item cannot be written truly, and the run ends on it.
  bool NumberTooLarge = false;
  std::string WorkText;                   // the text being read, before it is cut into pieces
  std::vector<std::string> SparePieces;   // storage of pieces an earlier item needed
  std::vector<TextCharacter> Characters;  // of a UTF-8 text being cut
  std::vector<std::size_t> WordStarts;    // of the text being read
  // The text is not UTF-8 as a whole and was cut by bytes: every piece is
  // bytes too, even one that happens to be valid UTF-8 (the writer pads
  // and converts it as the text).
  bool CutByBytes = false;
  // A quantity stood before a unit (one of 0 included); else Quantity is
  // only its initial 0.
  bool QuantityFound = false;
  std::string TakenPlaces;  // with ItemPunctuation::Kept and removal: the places blanked
};

// What becomes of the commas and double quotes of a text: blanks, as the
// bills have them, or, in a sheet's description, kept where they stood (the
// numbers are read as ever, from the text with blanks).
enum class ItemPunctuation : std::uint8_t { Blanked, Kept };

// Interprets rawText into records (replacing what records held before):
// count, clean (commas and double quotes become blanks), quantity, units,
// values, tidy, description off, and the cut into pieces of itemWidth.
// Raises counters.ValidTextItems by one, and counters.RecordsWritten by one
// for the item plus one for every piece cut off before the last, so that it
// counts the records the item yields. Sets records.NumberTooLarge.
// A word too long for one piece is broken hard: every piece, the last one
// included, keeps within itemWidth (itemWidth below 1 counts as 1).
// Widths are TextWidth(measure): a text that is valid UTF-8 is cut between
// characters, never inside one; any other text by bytes.
void InterpretTextItem(std::string_view rawText, const ItemSwitches& switches, std::int16_t itemWidth,
                       const UnitsTableSlots& unitsTable, std::int16_t removeValuesAndUnits, ItemCounters& counters,
                       ItemRecords& records, TextMeasure measure = TextMeasure::Characters,
                       ItemPunctuation punctuation = ItemPunctuation::Blanked);

// The units of a table that are not empty, in slot order, for a run that
// reads many items with one table: the table must outlive it.
class UnitsInUse {
 public:
  explicit UnitsInUse(const UnitsTableSlots& table);
  const std::vector<std::string_view>& Units() const { return units_; }
  // The bytes that units start with, 64 a word (bit b of word w for byte
  // 64 w + b).
  std::uint64_t FirstBytes(std::size_t word) const { return firstBytes_[word]; }
  // A unit starts with a blank: it is looked for through the whole text.
  bool SomeStartsWithBlank() const { return someStartsWithBlank_; }

 private:
  std::vector<std::string_view> units_;
  std::uint64_t firstBytes_[4] = {};
  bool someStartsWithBlank_ = false;
};

// The same with the units of a run prepared once.
void InterpretTextItem(std::string_view rawText, const ItemSwitches& switches, std::int16_t itemWidth,
                       const UnitsInUse& units, std::int16_t removeValuesAndUnits, ItemCounters& counters,
                       ItemRecords& records, TextMeasure measure = TextMeasure::Characters,
                       ItemPunctuation punctuation = ItemPunctuation::Blanked);

// A comma stands between two digits (12,5 or 1,200): cleaning makes it a
// blank, so the number is read as two.
bool HasCommaBetweenDigits(std::string_view text);

// The first number of text: from its first digit, the run of digits and
// decimal points, read as a leading number (so 1.2.3 gives 1.2). With
// removeValuesAndUnits 1 the taken characters become blanks. No digit: 0,
// text unchanged.
float TakeFirstNumber(std::string& text, std::int16_t removeValuesAndUnits);
