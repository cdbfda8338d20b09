// Small R12 drawings for the tests of the bill run and the batch command.
#pragma once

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
  for (std::string_view line : {"  0", "SECTION", "  2", "HEADER", "  9", "$ACADVER", "  1", "AC1009", "  0",
                                "ENDSEC", "  0", "SECTION", "  2", "ENTITIES"})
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

}  // namespace testing_support
