/*
 * Takes lines alternately as group code and value, keeping between calls the state needed to
 * recognise TEXT entities. TakeLine stores the code on one call and acts on it with the value on
 * the next, so no line may be left out. A TEXT's end shows only at the next group code 0 value, or
 * through TakeEnd when the file runs out.
 */
#include "bill/dxf_text_pairs.h"

#include "bill/dxf_group_code.h"

namespace {

// Names and markers are compared without the blanks some writers leave
// around them; strings are kept as read.
std::string_view Bare(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

constexpr std::int32_t EntityCode = 0;
constexpr std::int32_t NameCode = 2;
constexpr std::int32_t HeaderVariableCode = 9;

}  // namespace

DxfTextPairs::Step DxfTextPairs::TakeLine(std::string_view line, std::int64_t lineStart, std::int64_t lineNumber,
                                          bool cut) {
  Step step;
  if (codeNext_) {
    code_ = GroupCodeOf(line);
    codeStart_ = lineStart;
    codeLine_ = lineNumber;
    codeNext_ = false;
    return step;
  }
  codeNext_ = true;
  value_ = line;
  // Both flags hold for one pair only, so a SECTION not directly followed by its group code 2 pair
  // stays Outside.
  const bool sectionNamed = sectionNameNext_;
  const bool versionHere = versionNext_;
  sectionNameNext_ = false;
  versionNext_ = false;
  // A code line without a number still uses up its value line, which keeps the pairs in step.
  if (!code_) return step;
  const std::int32_t code = *code_;
  if (versionHere) step.VersionRead = true;
  if (code == EntityCode) {
    // Comes before the name test because a following TEXT clears hasString_; one Step can report
    // both end and start.
    if (inText_ && hasString_) {
      EndText(step);
    }
    inText_ = false;
    const std::string_view name = Bare(line);
    if (name == "SECTION") {
      sectionNameNext_ = true;
      section_ = Section::Outside;
    } else if (name == "ENDSEC") {
      section_ = Section::Outside;
    } else if (name == "TEXT" && section_ == Section::Read) {
      inText_ = true;
      hasString_ = false;
      entityStart_ = codeStart_;
      entityLine_ = codeLine_;
      step.TextStarted = true;
    }
  } else if (code == NameCode && sectionNamed) {
    const std::string_view name = Bare(line);
    section_ = name == "ENTITIES" || (withBlocks_ && name == "BLOCKS") ? Section::Read : Section::Skipped;
  } else if (code == HeaderVariableCode && Bare(line) == "$ACADVER") {
    versionNext_ = true;
  } else if (code == TextStringCode && inText_ && !hasString_) {
    string_.assign(line);
    stringLine_ = lineNumber;
    stringCut_ = cut;
    hasString_ = true;
  }
  return step;
}

DxfTextPairs::Step DxfTextPairs::TakeEnd() {
  Step step;
  if (inText_ && hasString_) EndText(step);
  inText_ = false;
  return step;
}

void DxfTextPairs::EndText(Step& step) {
  // The swap leaves the old buffer to string_ for reuse, so views from Text() last only until
  // here.
  text_.swap(string_);
  textLine_ = stringLine_;
  textCut_ = stringCut_;
  step.TextEnded = true;
}

void DxfTextPairs::ResumeAtText() {
  codeNext_ = true;
  code_.reset();
  // Only a TEXT in a section being read sets entityStart_, so Read is the state to restore.
  section_ = Section::Read;
  sectionNameNext_ = false;
  versionNext_ = false;
  inText_ = false;
  hasString_ = false;
}
