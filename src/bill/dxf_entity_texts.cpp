/*
 * Collects the texts of a drawing from its group-code/value pairs, taken one at a time in file
 * order. A pair with code 0 ends the entity being gathered and starts the next; the other codes
 * fill in entity_. Block definitions are stored as parts and expanded when an insertion in
 * ENTITIES ends, so BLOCKS has to come before it. The attributes after an insertion are held until
 * another kind of entity arrives and then become one text. TakeEnd must follow the last pair,
 * since the last entity is still open then.
 */
#include "bill/dxf_entity_texts.h"

#include <fnmatch.h>

#include <limits>
#include <utility>

#include "core/text_line_reader.h"

namespace {

std::string_view Bare(std::string_view value) {
  const std::size_t first = value.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// Block names are case-blind in a drawing.
std::string BlockKey(std::string_view name) {
  std::string key(Bare(name));
  for (char& c : key) {
    // Only the letters a to z are raised; other bytes must match exactly.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return key;
}

bool SameTag(std::string_view a, std::string_view b) { return BlockKey(a) == BlockKey(b); }

// A count of copies that cannot run over: far more than a bill takes.
std::int64_t Times(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t kMost = std::numeric_limits<std::int32_t>::max();
  // Divides first, so the product is never formed when it would pass the bound: 100000 times
  // 100000 gives 2147483647. b must be at least 1, which CountOf ensures.
  return a > kMost / b ? kMost : a * b;
}

std::int64_t CountOf(std::string_view value) {
  std::int64_t count = 0;
  for (const char c : Bare(value)) {
    // Anything but plain digits counts as one copy: "12" gives 12, while "-3" and "2.5" give 1, as
    // do "0" and an empty value below.
    if (c < '0' || c > '9') return 1;
    count = count * 10 + (c - '0');
    if (count > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  }
  return count < 1 ? 1 : count;
}

constexpr std::int32_t EntityCode = 0;
constexpr std::int32_t StringCode = 1;
constexpr std::int32_t NameCode = 2;
constexpr std::int32_t ChunkCode = 3;
constexpr std::int32_t LayerCode = 8;
constexpr std::int32_t ColumnCountCode = 70;
constexpr std::int32_t RowCountCode = 71;

}  // namespace

DxfEntityTexts::DxfEntityTexts(CodedTextKinds kinds, bool withBlocks, NoteFunction note)
    : kinds_(std::move(kinds)), withBlocks_(withBlocks), note_(std::move(note)) {}

void DxfEntityTexts::TakePair(std::int32_t code, std::string_view value, std::int64_t valueLine, bool cut) {
  pairLine_ = valueLine;
  if (section_ == Section::Header) {
    // The decoder sees the header's pairs before any text is decoded, because the code page named
    // there decides how later bytes are read.
    if (!decoder_.TakeHeaderPair(code, value)) note_(ItemWarningKind::UnknownCodePage, valueLine, value);
  }
  if (code == EntityCode) {
    // The old entity must end first: EndEntity still needs the section and block it stood in, and
    // StartEntity may change both.
    EndEntity();
    StartEntity(Bare(value));
    return;
  }
  if (sectionNameNext_) {
    // Only the pair directly after SECTION can name it; with any other code there the section
    // stays Outside and its entities are passed over.
    sectionNameNext_ = false;
    if (code == NameCode) {
      const std::string_view name = Bare(value);
      section_ = name == "HEADER"     ? Section::Header
                 : name == "BLOCKS"   ? Section::Blocks
                 : name == "ENTITIES" ? Section::Entities
                                      : Section::Other;
    }
    return;
  }
  if (entity_.Is == Kind::None || entity_.Is == Kind::Other) return;
  switch (code) {
    case StringCode:
      if (!entity_.HasString) {
        // The pieces already kept use up part of the line bound, so the string gets only what is
        // left of it.
        const std::size_t room = TextLineReader::MaxKeptLineBytes - entity_.Chunks.size();
        entity_.String.assign(value.substr(0, room));
        entity_.HasString = true;
        if (entity_.Chunks.empty()) {
          entity_.StringLine = valueLine;
          entity_.StringCut = false;
        }
        entity_.StringCut = entity_.StringCut || cut || value.size() > room;
      }
      break;
    case NameCode: entity_.Name.assign(value); break;
    case ChunkCode:
      if (entity_.Is == Kind::Mtext) {
        if (entity_.Chunks.empty()) {
          entity_.StringLine = valueLine;
          entity_.StringCut = false;
        }
        // Held to the line bound as a whole, as one long line would be.
        const std::size_t room = TextLineReader::MaxKeptLineBytes - entity_.Chunks.size();
        entity_.Chunks.append(value.substr(0, room));
        entity_.StringCut = entity_.StringCut || cut || value.size() > room;
      }
      break;
    case LayerCode: entity_.Layer.assign(Bare(value)); break;
    // Codes 70 and 71 are stored for whatever entity is open, but only an INSERT reads them, so
    // their other meanings elsewhere do not matter.
    case ColumnCountCode: entity_.Columns = CountOf(value); break;
    case RowCountCode: entity_.Rows = CountOf(value); break;
    default: break;
  }
}

void DxfEntityTexts::StartEntity(std::string_view name) {
  if (name == "SECTION") {
    section_ = Section::Outside;
    sectionNameNext_ = true;
  } else if (name == "ENDSEC") {
    section_ = Section::Outside;
  }
  Kind kind = Kind::Other;
  if (section_ == Section::Blocks || section_ == Section::Entities) {
    if (name == "TEXT") kind = Kind::Text;
    if (name == "MTEXT" && kinds_.Mtext) kind = Kind::Mtext;
    if (name == "INSERT") kind = Kind::Insert;
    if (name == "ATTRIB") kind = Kind::Attrib;
    if (name == "BLOCK") kind = Kind::Block;
    if (name == "ENDBLK") kind = Kind::EndBlock;
  }
  // The attributes of an insertion end at its SEQEND, or at any other entity.
  if (takingAttributes_ && kind != Kind::Attrib) EndAttributes();
  // A block left without its ENDBLK ends with its section, so later entities are not stored in it.
  if (section_ == Section::Outside) block_ = nullptr;
  entity_.Is = kind;
  if (kind == Kind::Other) return;
  entity_.StartLine = pairLine_;
  // An entity without a layer code lies on layer 0, which matters when a block is expanded.
  entity_.Layer = "0";
  entity_.Chunks.clear();
  entity_.HasString = false;
  entity_.StringCut = false;
  entity_.StringLine = 0;
  entity_.Name.clear();
  entity_.Columns = entity_.Rows = 1;
}

void DxfEntityTexts::TakeDamage() {
  if (takingAttributes_) EndAttributes();
  // The damaged entity is dropped, not ended, and the pairs up to the next code 0 are ignored.
  // Attributes already complete are still joined.
  entity_.Is = Kind::None;
}

void DxfEntityTexts::TakeEnd(std::int64_t lastLine) {
  // Comes before EndAttributes, because the open entity may be the last ATTRIB of an insertion and
  // has to join the list first.
  EndEntity(lastLine);
  if (takingAttributes_) EndAttributes();
  entity_.Is = Kind::None;
}

bool DxfEntityTexts::LayerWanted(std::string_view layer) const {
  if (kinds_.Layers.empty()) return true;
  const std::string name(layer);
  for (const std::string& glob : kinds_.Layers) {
    // Layer names match without regard to case, and one matching pattern is enough.
    if (fnmatch(glob.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

std::string DxfEntityTexts::Decoded(const Entity& entity, bool mtext) {
  // Joined before decoding, so that a code split between two pieces is read whole.
  const std::string raw = mtext ? entity.Chunks + entity.String : entity.String;
  DecodingDoubts doubts;
  std::string text = decoder_.Decode(raw, mtext, doubts);
  if (doubts.BadCharacterCode) note_(ItemWarningKind::BadCharacterCode, entity.StringLine, raw);
  if (doubts.UnclosedBrace) note_(ItemWarningKind::UnclosedBrace, entity.StringLine, raw);
  return text;
}

void DxfEntityTexts::Add(std::string text, std::int64_t lineNumber, bool cut, std::int64_t repeats,
                         std::string_view layer) {
  // Tested after decoding, so a text on an unwanted layer can still raise a decoding warning.
  if (!LayerWanted(layer)) return;
  texts_.push_back({std::move(text), lineNumber, cut, repeats});
}

void DxfEntityTexts::EndEntity(std::int64_t lastLine) {
  Entity& e = entity_;
  const bool inEntities = section_ == Section::Entities;
  switch (e.Is) {
    case Kind::Text:
    case Kind::Mtext: {
      const bool mtext = e.Is == Kind::Mtext;
      if (!e.HasString && !(mtext && !e.Chunks.empty())) break;
      // As the offset reading drops it; and the file's last line is no text.
      if (!mtext && e.String == "0.0") break;
      if (e.StringLine == lastLine) break;
      // With Inserts set, a text in a block counts only through the insertions of that block, and
      // withBlocks_ changes nothing. Otherwise withBlocks_ adds it once, however often the block
      // is inserted.
      if (block_ != nullptr && kinds_.Inserts) {
        block_->push_back({false, Decoded(e, mtext), e.Layer, e.StringLine, e.StringCut, 1});
      } else if (inEntities || (block_ != nullptr && withBlocks_)) {
        Add(Decoded(e, mtext), e.StringLine, e.StringCut, 1, e.Layer);
      }
      break;
    }
    case Kind::Insert:
      if (block_ != nullptr) {
        if (kinds_.Inserts)
          block_->push_back({true, BlockKey(e.Name), e.Layer, e.StartLine, false, Times(e.Columns, e.Rows)});
      } else if (inEntities) {
        if (kinds_.Inserts) {
          // The limits and their warnings belong to one insertion in the drawing, with everything
          // nested in it, so they start afresh here.
          tooDeep_ = tooLarge_ = false;
          insertLine_ = e.StartLine;
          insertBlock_ = BlockKey(e.Name);
          partsLeft_ = MostBlockPartsPerInsert;
          textsLeft_ = MostTextsPerInsert;
          // An insertion of 3 columns and 2 rows gives each text once with a repeat count of 6,
          // not six entries.
          Expand(BlockKey(e.Name), e.Layer, Times(e.Columns, e.Rows), 1, e.StartLine);
        }
        if (kinds_.Attribs) {
          // Set while the INSERT ends, just before the next entity starts: an ATTRIB then finds
          // the list open, and anything else closes it.
          takingAttributes_ = true;
          attributeLayer_ = e.Layer;
          attributes_.clear();
        }
      }
      break;
    case Kind::Attrib:
      if (takingAttributes_ && e.HasString && e.StringLine != lastLine) {
        DecodingDoubts doubts;
        std::string value = decoder_.Decode(e.String, false, doubts);
        if (doubts.BadCharacterCode) note_(ItemWarningKind::BadCharacterCode, e.StringLine, e.String);
        attributes_.push_back({std::string(Bare(e.Name)), std::move(value), e.StringLine});
      }
      break;
    case Kind::Block:
      if (section_ == Section::Blocks) {
        block_ = &blocks_[BlockKey(e.Name)];
        block_->clear();  // a name defined twice: the later definition counts
      }
      break;
    case Kind::EndBlock: block_ = nullptr; break;
    case Kind::None:
    case Kind::Other: break;
  }
  // Marks the entity as done, so ending it again adds nothing.
  e.Is = Kind::None;
}

void DxfEntityTexts::Expand(const std::string& block, const std::string& layer, std::int64_t repeats, int depth,
                            std::int64_t lineNumber) {
  const auto found = blocks_.find(block);
  if (found == blocks_.end()) {
    note_(ItemWarningKind::MissingBlock, lineNumber, block);
    return;
  }
  // This also ends a block that inserts itself, directly or through others.
  if (depth > DeepestBlockNesting) {
    if (!tooDeep_) note_(ItemWarningKind::BlockTooDeep, lineNumber, block);
    tooDeep_ = true;
    return;
  }
  for (const BlockPart& part : found->second) {
    // Tested before each part, so a part with many repeats may overrun the text limit, and the
    // next one then stops the expansion. The callers' loops stop at the same test, with tooLarge_
    // keeping it to one warning. Texts added before the stop remain.
    if (partsLeft_ <= 0 || textsLeft_ <= 0) {
      if (!tooLarge_) note_(ItemWarningKind::InsertTooLarge, insertLine_, insertBlock_);
      tooLarge_ = true;
      return;
    }
    --partsLeft_;
    // What lies on layer 0 in a block takes the layer of its insertion.
    const std::string& partLayer = part.Layer == "0" ? layer : part.Layer;
    if (part.Insertion) {
      Expand(part.TextOrBlock, partLayer, Times(repeats, part.Copies), depth + 1, part.LineNumber);
    } else {
      Add(part.TextOrBlock, part.LineNumber, part.Cut, repeats, partLayer);
      // Counted by copies, and also when Add has dropped the text for its layer.
      textsLeft_ -= repeats;
    }
  }
}

void DxfEntityTexts::EndAttributes() {
  takingAttributes_ = false;
  std::string joined;
  std::int64_t firstLine = 0;
  auto join = [&](const Attribute& attribute) {
    if (Bare(attribute.Value).empty()) return;
    if (!joined.empty()) joined += ' ';
    joined += attribute.Value;
    if (firstLine == 0) firstLine = attribute.LineNumber;
  };
  if (kinds_.AttribTags.empty()) {
    for (const Attribute& attribute : attributes_) join(attribute);
  } else {
    // The order of the tags decides, not that of the drawing: with tags SIZE and QTY, the
    // attributes QTY = 4 and SIZE = M16 give "M16 4", with the line number of SIZE. Of several
    // attributes with the same tag only the first is taken.
    for (const std::string& tag : kinds_.AttribTags) {
      for (const Attribute& attribute : attributes_) {
        if (SameTag(attribute.Tag, tag)) {
          join(attribute);
          break;
        }
      }
    }
  }
  attributes_.clear();
  // Added once even when the insertion makes several copies, and on the layer of the INSERT, not
  // on those of its attributes.
  if (!joined.empty()) Add(std::move(joined), firstLine, false, 1, attributeLayer_);
}
