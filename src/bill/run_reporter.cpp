/*
 * Writes the run's progress, warnings, box buttons and answers to a stream as short text. The two
 * structs come out as their type name with figures in braces, and an enum value as its bare
 * enumerator name. Each operator keeps no state and returns the stream it was given, so calls can
 * be chained.
 */
#include "bill/run_reporter.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const BillRunProgress& progress) {
  return out << "BillRunProgress{" << progress.BytesRead << " of " << progress.DxfFileSize << " bytes, "
             << progress.LinesProcessed << " lines, " << progress.ValidTextItems << " items}";
}

// The verified line's part appears only when its flag is set. FirstLines is not written, so two
// values that differ only there compare unequal yet print alike.
std::ostream& operator<<(std::ostream& out, const RunWarnings& warnings) {
  return out << "RunWarnings{" << warnings.CutTextItems << " text items cut, " << warnings.MisplacedTextItems
             << " not at the verified line, " << warnings.SplitNumberItems << " with split numbers, "
             << warnings.LostTextItems << " lost, " << warnings.DamagedLines << " damaged lines"
             << (warnings.VerifiedLineNotAString ? ", verified line not a string" : "") << "}";
}

// The switch has no default label, so a compiler that checks enum switches can point out a kind
// added without a name here.
std::ostream& operator<<(std::ostream& out, ItemWarningKind kind) {
  switch (kind) {
    case ItemWarningKind::NotAtVerifiedLine: return out << "NotAtVerifiedLine";
    case ItemWarningKind::CommaBetweenDigits: return out << "CommaBetweenDigits";
    case ItemWarningKind::LostText: return out << "LostText";
    case ItemWarningKind::PassedText: return out << "PassedText";
    case ItemWarningKind::TextPastEnd: return out << "TextPastEnd";
    case ItemWarningKind::VerifiedLineNotAString: return out << "VerifiedLineNotAString";
    case ItemWarningKind::DamagedLine: return out << "DamagedLine";
    case ItemWarningKind::NotADrawingStart: return out << "NotADrawingStart";
    case ItemWarningKind::ReleaseNotPlain: return out << "ReleaseNotPlain";
    case ItemWarningKind::UnknownCodePage: return out << "UnknownCodePage";
    case ItemWarningKind::BadCharacterCode: return out << "BadCharacterCode";
    case ItemWarningKind::UnclosedBrace: return out << "UnclosedBrace";
    case ItemWarningKind::MissingBlock: return out << "MissingBlock";
    case ItemWarningKind::BlockTooDeep: return out << "BlockTooDeep";
    case ItemWarningKind::InsertTooLarge: return out << "InsertTooLarge";
  }
  // Reached only by a value that has no enumerator, such as one made by a cast: 200 gives
  // "ItemWarningKind(200)". The cast to int matters, as the underlying std::uint8_t would print as
  // a character.
  return out << "ItemWarningKind(" << static_cast<int>(kind) << ")";
}

std::ostream& operator<<(std::ostream& out, RunButtons buttons) {
  switch (buttons) {
    case RunButtons::OK: return out << "OK";
    case RunButtons::YesNo: return out << "YesNo";
    case RunButtons::YesNoCancel: return out << "YesNoCancel";
  }
  return out << "RunButtons(" << static_cast<int>(buttons) << ")";
}

// RunAnswer::OK prints the same "OK" as RunButtons::OK; the text alone does not tell the two types
// apart.
std::ostream& operator<<(std::ostream& out, RunAnswer answer) {
  switch (answer) {
    case RunAnswer::OK: return out << "OK";
    case RunAnswer::Yes: return out << "Yes";
    case RunAnswer::No: return out << "No";
    case RunAnswer::Cancel: return out << "Cancel";
  }
  // The enumerators run from 0 to 3, so 4 would print "RunAnswer(4)".
  return out << "RunAnswer(" << static_cast<int>(answer) << ")";
}
