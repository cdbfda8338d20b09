// Small R12 drawings for the tests of the bill run and the batch command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// One line of a drawing with its CR LF.
inline void AddLine(std::string& out, std::string_view line) {
  out += line;
  out += "\r\n";
}

// A drawing whose TEXT entities (on layer 0) carry texts, among LINE
// entities. The text stands 12 lines after its marker line, and it is the
// first candidate of the Verify Text questions (unless it starts with a
// number); the layer name WALLS of the LINE before it is never offered
// because the search starts at the first marker.
inline std::string R12Drawing(const std::vector<std::string>& texts) {
  std::string out;
  for (std::string_view line : {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0", "ENDSEC",
                                "  0", "SECTION", "  2", "ENTITIES"})
    AddLine(out, line);
  for (const std::string& text : texts) {
    for (std::string_view line : {"  0", "LINE", "  8", "WALLS", " 10", "0.0", " 20", "0.0", " 30", "0.0", " 11",
                                  "100.0", " 21", "50.0", " 31", "0.0"})
      AddLine(out, line);
    for (std::string_view line :
         {"  0", "TEXT", "  8", "0", " 10", "12.5", " 20", "7.25", " 30", "0.0", " 40", "2.5", "  1"})
      AddLine(out, line);
    AddLine(out, text);
  }
  for (std::string_view line : {"  0", "ENDSEC", "  0", "EOF"}) AddLine(out, line);
  return out;
}

inline constexpr int R12TextOffset = 12;

// The demo drawing, demo/PLAN.DXF (its texts 12 lines after their markers).
inline std::string DemoPlan() {
  std::ifstream in(std::string(KESTRUM_SOURCE_DIR) + "/demo/PLAN.DXF", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// drawing with a colour group (62, 1) after the layer of the TEXT entity
// whose string is text, as writers add optional groups: the string moves two
// lines down, and at the offset of the others stands its height.
inline std::string WithColourGroup(std::string drawing, std::string_view text) {
  const std::size_t string = drawing.find("\r\n" + std::string(text) + "\r\n");
  std::size_t marker = drawing.rfind("\r\nTEXT\r\n", string);
  std::size_t afterLayer = marker + 8;  // past "\r\nTEXT\r\n"
  for (int line = 0; line < 2; ++line) afterLayer = drawing.find("\r\n", afterLayer) + 2;
  drawing.insert(afterLayer, " 62\r\n     1\r\n");
  return drawing;
}

// The number (from 1) of the line that begins at byte at.
inline std::int64_t LineNumberAt(std::string_view drawing, std::size_t at) {
  std::int64_t number = 1;
  for (std::size_t i = 0; i < at; ++i) number += drawing[i] == '\n' ? 1 : 0;
  return number;
}

}  // namespace testing_support
