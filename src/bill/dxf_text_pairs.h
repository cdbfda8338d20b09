// Reading a drawing as group-code/value pairs, for the TEXT entities of its
// ENTITIES section (and, when asked, of BLOCKS): a TEXT entity starts where
// a value line "TEXT" follows a group code 0 line, and its string is the
// value of group code 1 before the next group code 0. Wherever a writer
// puts the string among the entity's other groups, it is found, so no
// offset is needed. MTEXT, ATTRIB and the rest are other entities.
//
// The lines are handed in one at a time, in file order, from the start of
// the file (or from the start of a TEXT entity, see ResumeAtText).
//
// A line that cannot be a group code where one must stand means a damaged
// drawing: every later pair would be read shifted by a line. Reading then
// goes on at the next group code 0 line whose value names an entity or a
// section, the start the damage cannot have shifted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class DxfTextPairs {
 public:
  explicit DxfTextPairs(bool withBlocks = false) : withBlocks_(withBlocks) {}

  // What a line brought. A group code 0 line's value can end one TEXT and
  // start the next.
  struct Step {
    bool TextEnded = false;    // a TEXT with a string ended: Text(), TextLineNumber()
    bool TextStarted = false;  // a TEXT of a section read started: TextStart()
    bool VersionRead = false;  // the value of $ACADVER: Value()
    bool Damaged = false;      // the line cannot be the group code it stands for
    bool StringTaken = false;  // the line is the string of the open TEXT
  };

  // Takes the next line: its first byte's position in the file, its line
  // number, and whether it was cut at the line bound.
  Step TakeLine(std::string_view line, std::int64_t lineStart, std::int64_t lineNumber, bool cut = false);

  // The end of the file: a TEXT still open with its string ends here.
  Step TakeEnd();

  // The string of the TEXT that ended last, exactly as read, and its line.
  std::string_view Text() const { return text_; }
  std::int64_t TextLineNumber() const { return textLine_; }
  bool TextCut() const { return textCut_; }
  // The group code 0 line of the TEXT that started last: its first byte and
  // its line number.
  std::int64_t TextStart() const { return entityStart_; }
  std::int64_t TextStartLineNumber() const { return entityLine_; }
  // The line just taken was a pair's value line: Code() and Value() are of
  // that pair. (Not a flag of Step: a larger Step costs the line loop.)
  bool PairRead() const { return codeNext_ && !resynchronising_; }
  // The group code of the pair just read, and its value line.
  std::int32_t Code() const { return code_.value_or(0); }
  std::string_view Value() const { return value_; }

  // Reading goes on at the group code 0 line of the TEXT that started last
  // (the caller has moved there), as it was just before that line.
  void ResumeAtText();

  // The open TEXT's string is not taken after all (it was the file's last
  // line).
  void DropString() { hasString_ = false; }
  // A TEXT was met in a BLOCKS section that was not read.
  bool SkippedBlocksText() const { return skippedBlocksText_; }

 private:
  enum class Section : std::uint8_t { Outside, Read, Skipped };
  // The open TEXT's string becomes Text().
  void EndText(Step& step);

  // The line after a damage: true when reading can go on with it.
  bool Resynchronised(std::string_view line, std::int64_t lineStart, std::int64_t lineNumber);

  bool withBlocks_;
  bool resynchronising_ = false;  // after a damage: looking for 0 and a name
  bool zeroBefore_ = false;       // while so: the line before was a group code 0
  bool inBlocks_ = false;         // the section being read is BLOCKS
  bool skippedBlocksText_ = false;
  bool codeNext_ = true;              // the next line is a group code line
  std::optional<std::int32_t> code_;  // of the pair being read
  std::int64_t codeStart_ = 0;        // the first byte of its code line
  std::int64_t codeLine_ = 0;
  Section section_ = Section::Outside;
  bool sectionNameNext_ = false;  // the pair after 0 SECTION names it
  bool versionNext_ = false;      // the pair after 9 $ACADVER holds the version
  bool inText_ = false;
  bool hasString_ = false;
  std::string string_;  // of the open TEXT
  std::int64_t stringLine_ = 0;
  bool stringCut_ = false;
  std::string text_;  // of the TEXT that ended last
  std::int64_t textLine_ = 0;
  bool textCut_ = false;
  std::int64_t entityStart_ = 0;
  std::int64_t entityLine_ = 0;
  std::string_view value_;
};
