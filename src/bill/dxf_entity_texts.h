// The texts of a drawing beyond its TEXT entities, for the reading by
// group code: MTEXT, the attributes of an insertion, the texts of a block
// once per insertion (nested, and rows x columns times for an insertion
// with rows and columns), only of the layers asked for. The pairs are
// handed in one at a time, in file order, from the file's start; block
// definitions are kept (they are small), nothing else of the drawing.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bill/dxf_text_decoding.h"
#include "bill/run_reporter.h"

// What the reading by group code takes beside the TEXT entities.
struct CodedTextKinds {
  bool Mtext = false;
  bool Attribs = false;
  std::vector<std::string> AttribTags;  // empty: every attribute, in its order
  bool Inserts = false;
  std::vector<std::string> Layers;  // glob patterns, case-blind; empty: every layer
  bool Any() const { return Mtext || Attribs || Inserts || !Layers.empty(); }
  friend bool operator==(const CodedTextKinds&, const CodedTextKinds&) = default;
};

// One text item found, decoded, to be billed Repeats times.
struct CodedText {
  std::string Text;
  std::int64_t LineNumber = 0;
  bool Cut = false;
  std::int64_t Repeats = 1;
};

// Blocks nested deeper than this are taken for a block that inserts itself.
inline constexpr int DeepestBlockNesting = 16;
// What one INSERT may cost: parts of block definitions visited, and texts
// given (a bill ends long before: it holds 31000 records). Blocks that
// insert others many times over, nested, would otherwise take years.
inline constexpr std::int64_t MostBlockPartsPerInsert = 1'000'000;
inline constexpr std::int64_t MostTextsPerInsert = 100'000;

class DxfEntityTexts {
 public:
  using NoteFunction = std::function<void(ItemWarningKind kind, std::int64_t lineNumber, std::string_view text)>;
  // withBlocks: without kinds.Inserts, the texts of BLOCKS too, once each.
  DxfEntityTexts(CodedTextKinds kinds, bool withBlocks, NoteFunction note);

  // One pair; valueLine is its value line's number, cut whether it was cut
  // at the line bound.
  void TakePair(std::int32_t code, std::string_view value, std::int64_t valueLine, bool cut);
  // A damaged line: the open entity is lost.
  void TakeDamage();
  // The end of the file; lastLine is its last line's number, never a text.
  void TakeEnd(std::int64_t lastLine);

  // The texts found so far, in file order, for the caller to take.
  std::deque<CodedText>& Texts() { return texts_; }

 private:
  enum class Kind : std::uint8_t { None, Text, Mtext, Insert, Attrib, Block, EndBlock, Other };
  enum class Section : std::uint8_t { Outside, Header, Blocks, Entities, Other };
  struct Entity {
    Kind Is = Kind::None;
    std::string Layer = "0";
    std::string Chunks;  // MTEXT's group 3, before its group 1
    std::string String;
    bool HasString = false;
    std::int64_t StringLine = 0;
    bool StringCut = false;
    std::string Name;  // the block of an INSERT or BLOCK, the tag of an ATTRIB
    std::int64_t Columns = 1;
    std::int64_t Rows = 1;
    std::int64_t StartLine = 0;  // of the entity's name
  };
  // A text or a nested insertion of a block definition.
  struct BlockPart {
    bool Insertion = false;
    std::string TextOrBlock;
    std::string Layer;
    std::int64_t LineNumber = 0;
    bool Cut = false;
    std::int64_t Copies = 1;
  };
  struct Attribute {
    std::string Tag;
    std::string Value;
    std::int64_t LineNumber = 0;
  };

  void EndEntity(std::int64_t lastLine = -1);
  void StartEntity(std::string_view name);
  bool LayerWanted(std::string_view layer) const;
  std::string Decoded(const Entity& entity, bool mtext);
  void Add(std::string text, std::int64_t lineNumber, bool cut, std::int64_t repeats, std::string_view layer);
  void Expand(const std::string& block, const std::string& layer, std::int64_t repeats, int depth,
              std::int64_t lineNumber);
  void EndAttributes();

  CodedTextKinds kinds_;
  bool withBlocks_;
  NoteFunction note_;
  DrawingTextDecoder decoder_;
  std::int64_t pairLine_ = 0;
  Section section_ = Section::Outside;
  bool sectionNameNext_ = false;
  Entity entity_;
  std::vector<BlockPart>* block_ = nullptr;  // the definition being read
  std::unordered_map<std::string, std::vector<BlockPart>> blocks_;
  bool takingAttributes_ = false;  // ATTRIBs of the INSERT before may follow
  std::string attributeLayer_;
  std::vector<Attribute> attributes_;
  bool tooDeep_ = false;         // of the INSERT being expanded: warned of
  bool tooLarge_ = false;        // likewise
  std::int64_t insertLine_ = 0;  // of the INSERT of ENTITIES being expanded, and its block
  std::string insertBlock_;
  std::int64_t partsLeft_ = 0;
  std::int64_t textsLeft_ = 0;
  std::deque<CodedText> texts_;
};
