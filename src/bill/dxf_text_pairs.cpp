/*
 * Walks a drawing line by line, taking code lines and value lines by turns and telling in a Step
 * what each line completed. The first string of a TEXT waits in string_ until the next group code
 * 0, or TakeEnd, closes the entity and moves it to text_. A line that is no group code switches to
 * a search, which ends at a 0 line followed by a name.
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

// An entity's or a section's name: capitals, digits and underscores, with
// a capital among them (3DFACE, ENDSEC), never a number.
bool NamesEntity(std::string_view name) {
  bool letter = false;
  for (const char c : name) {
    if (c >= 'A' && c <= 'Z') {
      letter = true;
    } else if (!((c >= '0' && c <= '9') || c == '_')) {
      return false;
    }
  }
  return letter;
}

constexpr std::int32_t EntityCode = 0;
constexpr std::int32_t NameCode = 2;
constexpr std::int32_t HeaderVariableCode = 9;

}  // namespace

DxfTextPairs::Step DxfTextPairs::TakeLine(std::string_view line, std::int64_t lineStart, std::int64_t lineNumber,
                                          bool cut) {
  Step step;
  if (resynchronising_ && !Resynchronised(line, lineStart, lineNumber)) return step;
  if (codeNext_) {
    code_ = GroupCodeOf(line);
    codeStart_ = lineStart;
    codeLine_ = lineNumber;
    if (!code_) {
      step.Damaged = true;
      // The section, the open TEXT and its string are kept, so that TEXT still ends at the group
      // code 0 where reading picks up.
      resynchronising_ = true;
      sectionNameNext_ = versionNext_ = false;
      zeroBefore_ = false;
      return step;
    }
    codeNext_ = false;
    return step;
  }
  codeNext_ = true;
  // A view of the caller's line: Value() is good only as long as those bytes are.
  value_ = line;
  // Copied and cleared before the branches, so each expectation lasts for one pair and a branch
  // can set it anew.
  const bool sectionNamed = sectionNameNext_;
  const bool versionHere = versionNext_;
  sectionNameNext_ = false;
  versionNext_ = false;
  const std::int32_t code = *code_;
  if (versionHere) step.VersionRead = true;
  if (code == EntityCode) {
    if (inText_ && hasString_) {
      EndText(step);
    }
    inText_ = false;
    const std::string_view name = Bare(line);
    if (name == "SECTION") {
      sectionNameNext_ = true;
      // Until the pair with its name is read, a section counts as outside and no TEXT in it is
      // taken.
      section_ = Section::Outside;
    } else if (name == "ENDSEC") {
      section_ = Section::Outside;
    } else if (name == "TEXT") {
      if (section_ == Section::Read) {
        inText_ = true;
        hasString_ = false;
        entityStart_ = codeStart_;
        entityLine_ = codeLine_;
        step.TextStarted = true;
      } else if (section_ == Section::Skipped && inBlocks_) {
        skippedBlocksText_ = true;
      }
    }
  } else if (code == NameCode && sectionNamed) {
    const std::string_view name = Bare(line);
    inBlocks_ = name == "BLOCKS";
    section_ = name == "ENTITIES" || (withBlocks_ && inBlocks_) ? Section::Read : Section::Skipped;
  } else if (code == HeaderVariableCode && Bare(line) == "$ACADVER") {
    versionNext_ = true;
  } else if (code == TextStringCode && inText_ && !hasString_) {
    // The first group code 1 wins; it is copied because it has to outlast the caller's line.
    string_.assign(line);
    stringLine_ = lineNumber;
    stringCut_ = cut;
    hasString_ = true;
    step.StringTaken = true;
  }
  return step;
}

bool DxfTextPairs::Resynchronised(std::string_view line, std::int64_t lineStart, std::int64_t lineNumber) {
  if (zeroBefore_ && NamesEntity(Bare(line))) {
    // The line before was the code line of this pair.
    resynchronising_ = false;
    zeroBefore_ = false;
    // codeStart_ and codeLine_ already hold the 0 line's place, noted on the call before, so
    // TextStart() is right after a damage too.
    code_ = EntityCode;
    codeNext_ = false;
    return true;
  }
  // A 0 that follows a 0 becomes the new candidate: in 0, 0, TEXT the pair starts at the second.
  zeroBefore_ = GroupCodeOf(line) == EntityCode;
  if (zeroBefore_) {
    codeStart_ = lineStart;
    codeLine_ = lineNumber;
  }
  return false;
}

DxfTextPairs::Step DxfTextPairs::TakeEnd() {
  Step step;
  if (inText_ && hasString_) EndText(step);
  inText_ = false;
  return step;
}

void DxfTextPairs::EndText(Step& step) {
  // Afterwards string_ holds the older text, so hasString_, not its content, tells whether a TEXT
  // has a string.
  text_.swap(string_);
  textLine_ = stringLine_;
  textCut_ = stringCut_;
  step.TextEnded = true;
}

void DxfTextPairs::ResumeAtText() {
  resynchronising_ = false;
  zeroBefore_ = false;
  codeNext_ = true;
  code_.reset();
  // TextStart() is set only in a section that is read, so this needs no look at the file.
  section_ = Section::Read;
  sectionNameNext_ = false;
  versionNext_ = false;
  inText_ = false;
  hasString_ = false;
}
