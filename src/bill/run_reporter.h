// How a bill run and its scanner reach the user: how far the reading has
// got, each record before it is written, the boxes they show and the
// questions they ask, and the look at pending events through which a stop
// request arrives. The Make Bill dialog, the batch command and tests
// implement it; it is handed to MakeBill (and by the run to its scanner),
// never installed globally, so the engine knows no screen.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "bill/item_interpretation.h"

// How far a run has got, for a progress display.
struct BillRunProgress {
  std::int64_t BytesRead = 0;    // position in the drawing
  std::int64_t DxfFileSize = 0;  // in full, also above 2 GB
  std::int32_t LinesProcessed = 0;
  std::int32_t ValidTextItems = 0;
  friend bool operator==(const BillRunProgress&, const BillRunProgress&) = default;
};
std::ostream& operator<<(std::ostream& out, const BillRunProgress& progress);

// The button sets of the run's boxes, and the buttons that answer them.
enum class RunButtons : std::uint8_t { OK, YesNo, YesNoCancel };
enum class RunAnswer : std::uint8_t { OK, Yes, No, Cancel };
std::ostream& operator<<(std::ostream& out, RunButtons buttons);
std::ostream& operator<<(std::ostream& out, RunAnswer answer);

// A box of the run or of its scanner: a message (OK) or a question. A CR
// (13) in Text breaks a line.
struct RunBox {
  std::string_view Title;
  std::string_view Text;
  RunButtons Buttons = RunButtons::OK;
  // A figure the box speaks of, for a reporter that words it its own way:
  // the offset of "Invalid Text".
  std::int64_t Figure = 0;
};

// What a run noticed that its bill cannot show, counted over the run and
// reported once, after the statistics, when any count is not 0. The bill
// itself is made as without them.
struct RunWarnings {
  // Text items longer than the line bound, of which only the first part
  // reached the bill (a quantity and unit at their end are lost).
  std::int32_t CutTextItems = 0;
  // Text items whose line before the line taken is not group code 1 (a
  // TEXT's string): the line taken is another group's value (a colour, a
  // height, a coordinate), not the entity's text.
  std::int32_t MisplacedTextItems = 0;
  // Text items with a comma between two digits (12,5 or 1,200): the comma
  // became a blank, so the quantity or a value read from it may be wrong.
  std::int32_t SplitNumberItems = 0;
  // TEXT entities whose line at the offset was "0.0", dropped as a text
  // always is, while the line before it is not group code 1: a z
  // coordinate, so the entity's text is lost. And TEXT entities whose
  // marker lay within the offset of the one before (which has fewer
  // groups than the verified one), read past, or too near the file's end.
  std::int32_t LostTextItems = 0;
  // Lines that cannot be a group code where one must stand (the reading by
  // code): a damaged drawing, read on from the next entity.
  std::int32_t DamagedLines = 0;
  // The verified text line itself does not follow a group code 1 line.
  bool VerifiedLineNotAString = false;
  // The first few lines of the items above (and of the split numbers), in
  // file order, for a box that cannot name them all.
  std::vector<std::int64_t> FirstLines{};
  static constexpr std::size_t FirstLinesKept = 5;
  // Items whose bill lines may be wrong, each named as it was met.
  bool AnyDoubtful() const {
    return MisplacedTextItems != 0 || SplitNumberItems != 0 || LostTextItems != 0 || DamagedLines != 0 ||
           VerifiedLineNotAString;
  }
  bool Any() const { return CutTextItems != 0 || AnyDoubtful(); }
  friend bool operator==(const RunWarnings&, const RunWarnings&) = default;
};
std::ostream& operator<<(std::ostream& out, const RunWarnings& warnings);

// One finding behind a count of RunWarnings, reported as the reading meets
// it (an item's before its records). The last two are of the drawing as a
// whole and counted nowhere: a window has nothing to say of them.
enum class ItemWarningKind : std::uint8_t {
  NotAtVerifiedLine,
  CommaBetweenDigits,
  LostText,                // Text is the "0.0" dropped
  PassedText,              // Text is a marker line within the lines of the TEXT before
  TextPastEnd,             // the file ended within a TEXT's lines; no Text
  VerifiedLineNotAString,  // the first TEXT's line taken
  DamagedLine,             // Text is the line that is no group code
  NotADrawingStart,        // the file's first line; it does not begin 0, SECTION
  ReleaseNotPlain,         // Text is the release (AC1015); no --by-code given
  // Of the reading by code; Text is the string or value concerned.
  UnknownCodePage,   // $DWGCODEPAGE names none known here: Windows-1252 is read
  BadCharacterCode,  // a \U+ or \M+ code or a byte that names no character
  UnclosedBrace,     // an MTEXT with a { never closed
  MissingBlock,      // an INSERT of a block the drawing does not define; Text is its name
  BlockTooDeep,      // blocks nested deeper than 16: a block that inserts itself
  InsertTooLarge,    // an INSERT whose blocks give more than a bill can hold; read in part
};
struct ItemWarning {
  ItemWarningKind Kind = ItemWarningKind::NotAtVerifiedLine;
  std::int64_t LineNumber = 0;  // of the line taken, from 1
  std::string_view Text;        // the line taken, as read
};
std::ostream& operator<<(std::ostream& out, ItemWarningKind kind);

// One record of a text item, reported just before it is written: the item
// record right after the item has been counted, then each continuation.
struct FoundRecord {
  std::string_view Description;
  bool FirstOfItem = true;
  ItemCounters Counters;  // with this item counted
};

class BillRunReporter {
 public:
  virtual ~BillRunReporter() = default;

  // The making stage begins: nothing of the drawing read or counted yet.
  virtual void ReadingStarted() = 0;
  // Lines read so far: at every event check, right after StopRequested,
  // and once whenever the reading ends (the bill pass over, a stop, a
  // scanner box, a failure) with the final count.
  virtual void LinesRead(const BillRunProgress& progress) = 0;
  virtual void RecordFound(const FoundRecord& record) = 0;
  // Shows box and returns the button chosen (OK for a message).
  virtual RunAnswer ShowBox(const RunBox& box) = 0;
  // Processes pending events; true when the user has asked the run to stop
  // (a stop request can arrive only here). Called before every
  // LinesPerEventCheck-th line of the header scan, the marker search and
  // the bill pass.
  virtual bool StopRequested() = 0;
  // Right after StopRequested: how many of the coming calls of it would do
  // nothing at all (see nothing, draw nothing), counted as made, so that
  // their lines go by in bulk as if each had had its call. 0 by default.
  virtual std::int32_t TakeIdleStopChecks() { return 0; }
  // A text item whose bill lines may be wrong, as soon as it is taken.
  virtual void WarnItem(const ItemWarning& warning) = 0;
  // Right after the statistics, when warnings.Any().
  virtual void ShowWarnings(const RunWarnings& warnings) = 0;
  // The end phase is over (statistics shown, all files closed); with
  // viewBill the bill is to be viewed now.
  virtual void RunEnded(bool viewBill) = 0;

  // 1 for a window that must answer within one line; a reporter whose
  // only event is an interrupt looks far less often, and the lines between
  // two looks then go by in bulk.
  std::int32_t LinesPerEventCheck = 1;

  // The count of lines read so far, kept up to date line by line by the
  // run's scanner while the making stage lasts (null outside it): a display
  // reads it when it draws or shows a box, rather than being told of every
  // line.
  const std::int32_t* LiveLinesProcessed = nullptr;
};
