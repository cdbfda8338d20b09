#include "bill/item_interpretation.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>

#include "bill/text_bytes.h"
#include "core/leading_number.h"
#include "core/trimmed.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool FieldTakesData(const UserSettingsRecord& settings, std::int16_t field) {
  if (!IsLayoutField(field)) return false;
  const auto i = static_cast<std::size_t>(field);
  return settings.FieldActive[i] == 1 && settings.FieldBlank[i] == 0;
}

std::int16_t Flag(bool on) { return on ? std::int16_t{1} : std::int16_t{0}; }

// Blanks text[from, to); with a mask (a sheet's description keeps its
// commas and quotes), marks the place as taken, so none is put back there.
void Blank(std::string& text, std::size_t from, std::size_t to, std::string* taken) {
  std::fill(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to), ' ');
  if (taken != nullptr)
    std::fill(taken->begin() + static_cast<std::ptrdiff_t>(from), taken->begin() + static_cast<std::ptrdiff_t>(to),
              '\1');
}

// Index of the first blank followed by unit, or npos. The search has to
// go through the text, not through a built " "+unit string, to stay free of
// allocations.
std::size_t FindBlankUnit(const std::string& text, std::string_view unit) {
  std::size_t at = text.find(unit, 1);
  while (at != std::string::npos && text[at - 1] != ' ') at = text.find(unit, at + 1);
  return at == std::string::npos ? at : at - 1;
}

// Where the words of the cleaned text start: the bytes other than a blank
// that follow a blank. A unit is looked for only there, and only when some
// word starts with its first byte (most units are in no item), so the text
// is gone through once for all the units. Blanking a number or a unit
// starts no new word, so the starts stay good for the whole search.
class WordStarts {
 public:
  // Of text, which must not change in length while the starts are used.
  WordStarts(const std::string& text, std::vector<std::size_t>& starts) : starts_(starts) {
    starts_.clear();
    ForEachWordStart(text, [&](std::size_t at) {
      starts_.push_back(at);
      const auto byte = static_cast<unsigned char>(text[at]);
      bits_[byte / 64U] |= std::uint64_t{1} << (byte % 64U);
    });
  }
  // Some word starts with a byte that some unit starts with: else no unit
  // can follow a blank.
  bool AnyStartFor(const UnitsInUse& units) const {
    if (units.SomeStartsWithBlank()) return true;
    for (std::size_t word = 0; word < 4; ++word) {
      if ((units.FirstBytes(word) & bits_[word]) != 0) return true;
    }
    return false;
  }
  // As FindBlankUnit.
  std::size_t FindBlankUnit(const std::string& text, std::string_view unit) const {
    if (unit[0] == ' ') return ::FindBlankUnit(text, unit);
    const auto byte = static_cast<unsigned char>(unit[0]);
    if ((bits_[byte / 64U] >> (byte % 64U) & 1U) == 0) return std::string::npos;
    // Units are a few bytes: compared here, not by a library call.
    const std::size_t length = unit.size();
    for (const std::size_t at : starts_) {
      if (text[at] != unit[0] || text.size() - at < length) continue;
      std::size_t same = 1;
      while (same < length && text[at + same] == unit[same]) ++same;
      if (same == length) return at - 1;
    }
    return std::string::npos;
  }

 private:
  std::vector<std::size_t>& starts_;
  std::uint64_t bits_[4] = {};
};

// The text with its commas and double quotes made blanks.
void Clean(std::string_view rawText, std::string& text) {
  text.resize(rawText.size());
  CopyBlankingCommasAndQuotes(rawText.data(), text.data(), rawText.size());
}

// A number of the item in single precision; one beyond its range marks the
// item.
float SingleOf(std::string_view digits, bool& tooLarge) {
  const SingleNumber number = ReadLeadingNumber(digits);
  if (number.TooLarge) tooLarge = true;
  return number.Value;
}

// The run of digits and points from the first digit of text, or an empty
// view at the end when there is no digit.
std::string_view FirstNumberText(const std::string& text) {
  // A plain scan: find_first_of looks every character up in the set.
  const auto s = static_cast<std::size_t>(std::find_if(text.begin(), text.end(), IsDigit) - text.begin());
  std::size_t end = s;
  while (end < text.size() && (IsDigit(text[end]) || text[end] == '.')) ++end;
  return std::string_view(text).substr(s, end - s);
}

float TakeNumber(std::string& text, bool remove, bool& tooLarge, std::string* taken = nullptr) {
  const std::string_view digits = FirstNumberText(text);
  if (digits.empty()) return 0.0F;
  const float value = SingleOf(digits, tooLarge);
  if (remove) {
    const auto s = static_cast<std::size_t>(digits.data() - text.data());
    Blank(text, s, s + digits.size(), taken);
  }
  return value;
}

bool TakeQuantity(std::string& text, const WordStarts& starts, ItemRecord& item, const UnitsInUse& units, bool remove,
                  bool& tooLarge, std::string* taken) {
  for (const std::string_view unit : units.Units()) {
    const std::size_t c = starts.FindBlankUnit(text, unit);  // 0-based index of the blank
    if (c == std::string::npos || c == 0) continue;
    if (!IsDigit(text[c - 1])) continue;
    // The number starts after the blank before it, or at the text's start.
    std::size_t b = c;
    do {
      --b;
    } while (b >= 1 && text[b] != ' ');
    item.Quantity = SingleOf(std::string_view(text).substr(b, c - b), tooLarge);
    if (remove) Blank(text, b, c, taken);
    return true;
  }
  return false;
}

void TakeUnits(std::string& text, const WordStarts& starts, ItemRecord& item, const UnitsInUse& units, bool remove,
               std::string* taken) {
  // The text changes only once the search is over.
  for (const std::string_view unit : units.Units()) {
    const std::size_t f = starts.FindBlankUnit(text, unit);
    if (f == std::string::npos || f == 0) continue;
    item.Units = unit;
    if (!remove) continue;  // without removal the last matching slot decides
    // The blank before, the whole word that begins with the unit, and the
    // blank after it.
    const std::size_t blankAfter = text.find(' ', f + 1);
    const std::size_t e = blankAfter == std::string::npos ? text.size() : blankAfter + 1;
    Blank(text, f, e, taken);
    return;
  }
}

// Blanks off both ends, runs of blanks inside reduced to one; in place.
// The bytes before the first blank too many stay where they are; from there
// on, each byte is written and kept (the place moves on) unless it is a
// blank after a blank, without a branch per byte; a blank left at the end
// goes last.
void Tidy(std::string& text) {
  char* const at = text.data();
  const std::size_t n = text.size();
  std::size_t out = FirstExtraBlank(text);
  char before = ' ';  // the blank before the first one too many, or none at the start
  for (std::size_t i = out; i < n; ++i) {
    const char c = at[i];
    at[out] = c;
    out += c != ' ' || before != ' ' ? 1 : 0;
    before = c;
  }
  if (out > 0 && at[out - 1] == ' ') --out;
  text.resize(out);
}

void SetPiece(ItemRecords& records, std::size_t& count, std::string_view piece) {
  if (count == 0) {
    records.Item.Description.assign(piece);
  } else if (count - 1 < records.Continuations.size()) {
    records.Continuations[count - 1].Description.assign(piece);
  } else if (!records.SparePieces.empty()) {
    records.Continuations.push_back(ContinuationRecord{std::move(records.SparePieces.back())});
    records.SparePieces.pop_back();
    records.Continuations.back().Description.assign(piece);
  } else {
    records.Continuations.push_back(ContinuationRecord{std::string(piece)});
  }
  ++count;
}

// CutPieces for a text of characters wider than a byte: the same rule, with
// positions counted in characters and lengths in their widths.
void CutCharacterPieces(const std::string& text, std::size_t width, ItemCounters& counters, ItemRecords& records,
                        std::size_t& count) {
  const std::vector<TextCharacter>& at = records.Characters;
  const std::size_t n = at.size() - 1;  // the last entry is the text's end
  const auto blank = [&](std::size_t i) { return i < n && text[at[i].Start] == ' '; };
  const auto span = [&](std::size_t from, std::size_t to) { return at[to].Before - at[from].Before; };
  const auto piece = [&](std::size_t from, std::size_t to) {
    return Trimmed(std::string_view(text).substr(at[from].Start, at[to].Start - at[from].Start));
  };
  if (at[n].Before <= width) {
    SetPiece(records, count, text);
    return;
  }
  const std::size_t hardWidth = std::max<std::size_t>(width - 1, 1);
  std::size_t q = 0;
  while (true) {
    const std::size_t own = blank(q) ? q + 1 : q;
    std::size_t last = q;  // the last position within the window
    while (last < n && span(q, last + 1) <= width - 1) ++last;
    std::size_t r = q;
    for (std::size_t p = last; p > q; --p) {
      if (blank(p)) {
        r = p;
        break;
      }
    }
    if (r == q) {
      // Hard: as many characters as fit, and at least one.
      r = own + 1;
      while (r < n && span(own, r + 1) <= hardWidth) ++r;
    }
    ++counters.RecordsWritten;
    SetPiece(records, count, piece(q, r));
    q = r;
    if (span(blank(q) ? q + 1 : q, n) <= width) {
      SetPiece(records, count, piece(q, n));
      break;
    }
  }
}

// Cuts text (tidied: no blank at either end, no two blanks together) into
// pieces of at most width characters, breaking at the last blank that keeps
// a piece within width - 1 characters. A word without such a blank is
// broken hard after width - 1 characters, so every piece fits.
void CutPieces(const std::string& text, std::size_t width, TextMeasure measure, ItemCounters& counters,
               ItemRecords& records) {
  std::size_t count = 0;
  const std::size_t length = text.size();
  const bool wide = length > width && IsWideUtf8(text);
  records.CutByBytes = length > width && !wide;
  if (wide) {
    SplitCharacters(text, measure, records.Characters);
    CutCharacterPieces(text, width, counters, records, count);
  } else if (length <= width) {
    SetPiece(records, count, text);
  } else {
    std::size_t q = 0;  // start of the rest: a blank after a break at a blank
    while (true) {
      // The rest's own text starts after a blank that a break left at q.
      const std::size_t own = text[q] == ' ' ? q + 1 : q;
      std::size_t r = q;
      for (std::size_t p = q + width - 1; p > q; --p) {
        if (p < length && text[p] == ' ') {
          r = p;
          break;
        }
      }
      if (r == q) r = own + std::max<std::size_t>(width - 1, 1);
      ++counters.RecordsWritten;
      SetPiece(records, count, Trimmed(std::string_view(text).substr(q, r - q)));
      q = r;
      const std::size_t rest = length - (text[q] == ' ' ? q + 1 : q);
      if (rest <= width) {
        SetPiece(records, count, Trimmed(std::string_view(text).substr(q)));
        break;
      }
    }
  }
  // Pieces no longer needed keep their storage for a later long item.
  while (records.Continuations.size() > count - 1) {
    records.SparePieces.push_back(std::move(records.Continuations.back().Description));
    records.Continuations.pop_back();
  }
}

}  // namespace

ItemRunFormat SetItemSwitches(const UserSettingsRecord& settings) {
  ItemRunFormat format;
  if (settings.OutputFileType == 1) format.Measure = TextMeasure::Columns;
  if (settings.UsePravoFormat == 1) {
    format.ItemWidth = 30;
    format.Switches = ItemSwitches{1, 1, 1, 0, 0, 0};
    return format;
  }
  format.ItemWidth = settings.TextLength;
  format.Switches.DescriptionOn = Flag(FieldTakesData(settings, settings.DescriptionField));
  format.Switches.QuantityOn = Flag(FieldTakesData(settings, settings.QuantityField));
  format.Switches.UnitsOn = Flag(FieldTakesData(settings, settings.UnitsField));
  format.Switches.Value1On = Flag(FieldTakesData(settings, settings.Value1Field));
  format.Switches.Value2On = Flag(FieldTakesData(settings, settings.Value2Field));
  format.Switches.Value3On = Flag(FieldTakesData(settings, settings.Value3Field));
  return format;
}

bool HasCommaBetweenDigits(std::string_view text) {
  for (std::size_t at = text.find(','); at != std::string_view::npos; at = text.find(',', at + 1)) {
    if (at > 0 && at + 1 < text.size() && IsDigit(text[at - 1]) && IsDigit(text[at + 1])) return true;
  }
  return false;
}

float TakeFirstNumber(std::string& text, std::int16_t removeValuesAndUnits) {
  bool tooLarge = false;
  return TakeNumber(text, removeValuesAndUnits == 1, tooLarge);
}

UnitsInUse::UnitsInUse(const UnitsTableSlots& table) {
  for (int slot = 1; slot <= UnitSlots; ++slot) {
    const std::string& unit = table[static_cast<std::size_t>(slot)];
    if (unit.empty()) continue;
    units_.emplace_back(unit);
    const auto byte = static_cast<unsigned char>(unit[0]);
    firstBytes_[byte / 64U] |= std::uint64_t{1} << (byte % 64U);
    if (byte == ' ') someStartsWithBlank_ = true;
  }
}

void InterpretTextItem(std::string_view rawText, const ItemSwitches& switches, std::int16_t itemWidth,
                       const UnitsTableSlots& unitsTable, std::int16_t removeValuesAndUnits, ItemCounters& counters,
                       ItemRecords& records, TextMeasure measure, ItemPunctuation punctuation) {
  InterpretTextItem(rawText, switches, itemWidth, UnitsInUse(unitsTable), removeValuesAndUnits, counters, records,
                    measure, punctuation);
}

void InterpretTextItem(std::string_view rawText, const ItemSwitches& switches, std::int16_t itemWidth,
                       const UnitsInUse& unitsTable, std::int16_t removeValuesAndUnits, ItemCounters& counters,
                       ItemRecords& records, TextMeasure measure, ItemPunctuation punctuation) {
  ++counters.ValidTextItems;
  ++counters.RecordsWritten;

  // The numbers and units go straight into the item record; its
  // description is the first piece cut from what is left of the text.
  ItemRecord& item = records.Item;
  std::string& text = records.WorkText;
  item.Quantity = 0.0F;
  item.Units.clear();
  item.Value1 = item.Value2 = item.Value3 = 0.0F;
  const bool remove = removeValuesAndUnits == 1;

  Clean(rawText, text);
  records.CutByBytes = false;
  records.QuantityFound = false;
  bool& tooLarge = records.NumberTooLarge;
  tooLarge = false;
  const bool keep = punctuation == ItemPunctuation::Kept && remove;
  std::string* taken = keep ? &records.TakenPlaces : nullptr;
  if (keep) records.TakenPlaces.assign(text.size(), '\0');
  if (switches.QuantityOn == 1 || switches.UnitsOn == 1) {
    const WordStarts starts(text, records.WordStarts);
    if (starts.AnyStartFor(unitsTable)) {
      if (switches.QuantityOn == 1)
        records.QuantityFound = TakeQuantity(text, starts, item, unitsTable, remove, tooLarge, taken);
      if (switches.UnitsOn == 1) TakeUnits(text, starts, item, unitsTable, remove, taken);
    }
  }
  if (switches.Value1On == 1) item.Value1 = TakeNumber(text, remove, tooLarge, taken);
  if (switches.Value2On == 1) item.Value2 = TakeNumber(text, remove, tooLarge, taken);
  if (switches.Value3On == 1) item.Value3 = TakeNumber(text, remove, tooLarge, taken);
  // The numbers were read from the cleaned text; the commas and quotes go
  // back where nothing was taken out.
  if (punctuation == ItemPunctuation::Kept) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      if ((rawText[i] == ',' || rawText[i] == '"') && (taken == nullptr || (*taken)[i] == '\0')) text[i] = rawText[i];
    }
  }
  Tidy(text);
  if (switches.DescriptionOn == 0) text.clear();

  const std::size_t width = itemWidth < 1 ? 1 : static_cast<std::size_t>(itemWidth);
  CutPieces(text, width, measure, counters, records);
}

std::ostream& operator<<(std::ostream& out, const ItemSwitches& switches) {
  return out << "ItemSwitches{description " << switches.DescriptionOn << ", quantity " << switches.QuantityOn
             << ", units " << switches.UnitsOn << ", values " << switches.Value1On << switches.Value2On
             << switches.Value3On << "}";
}

std::ostream& operator<<(std::ostream& out, const ItemRunFormat& format) {
  return out << "ItemRunFormat{" << format.Switches << ", width " << format.ItemWidth
             << (format.Measure == TextMeasure::Columns ? " columns" : "") << "}";
}

std::ostream& operator<<(std::ostream& out, const ItemCounters& counters) {
  return out << "ItemCounters{" << counters.ValidTextItems << " items, " << counters.RecordsWritten << " records}";
}

std::ostream& operator<<(std::ostream& out, const ItemRecord& record) {
  return out << "ItemRecord{\"" << record.Description << "\", " << record.Quantity << ", \"" << record.Units << "\", "
             << record.Value1 << ", " << record.Value2 << ", " << record.Value3 << "}";
}

std::ostream& operator<<(std::ostream& out, const ContinuationRecord& record) {
  return out << "ContinuationRecord{\"" << record.Description << "\"}";
}
