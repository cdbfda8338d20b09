// The main window at 80 columns with what its boxes and its file list show,
// the folder list masked with dots: the golden screen of the window's own
// tests and of the terminal's.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

namespace testing_support {

struct MainWindowShows {
  std::string_view input;      // Input DXF File's box
  std::string_view output;     // Output CSV file's box
  std::string_view view;       // File to View/Print's box
  std::string_view firstFile;  // the file list's first row
};

// Text left-aligned in a field of width characters (narrow ones: a UTF-8
// sequence such as the cut mark "…" is one).
inline std::string InField(std::string_view text, std::size_t width) {
  std::string field;
  std::size_t characters = 0;
  for (const char ch : text) {
    const bool continues = (static_cast<unsigned char>(ch) & 0xC0) == 0x80;
    if (!continues && characters++ == width) break;
    field += ch;
  }
  return field + std::string(width - std::min(characters, width), ' ');
}

inline std::string MainWindowScreen(const MainWindowShows& shows) {
  const std::string folders = ".................";
  return "\n"
         " ┌───────────────────────────── Kestrum v96.8 ──────────────────────────────┐\n"
         " │  File  Edit  Change  Utilities  Help                                     │\n"
         " │┌─────────────────┐┌─────────────────┐┌────────────────┐┌────────────────┐│\n"
         " ││    Make Bill    ││    View file    ││      Help      ││      Exit      ││\n"
         " │└─────────────────┘└─────────────────┘└────────────────┘└────────────────┘│\n"
         " │                                                                          │\n"
         " │ Input DXF File               " +
         folders + InField(shows.firstFile, 16) + "   Units   │\n" + " │ " + InField(shows.input, 28) + " " + folders +
         "                 m.      ▲ │\n"
         " │                              .................                 m2      █ │\n"
         " │ Output CSV file              .................                 m3      ░ │\n"
         " │ " +
         InField(shows.output, 28) + " " + folders +
         "                 No.     ░ │\n"
         " │                              .................                 ft.     ░ │\n"
         " │                              .................                 ft2     ░ │\n"
         " │ File to View/Print           .................                 ft3     ░ │\n"
         " │ " +
         InField(shows.view, 28) + " " + folders +
         "                         ░ │\n"
         " │                              .................                         ░ │\n"
         " │ File Mask                    .................                         ░ │\n"
         " │ *.DXF                        .................                         ░ │\n"
         " │                              .................                         ░ │\n"
         " │                              .................                         ▼ │\n"
         " │                                                                          │\n"
         " └──────────────────────────────────────────────────────────────────────────┘\n";
}

}  // namespace testing_support
