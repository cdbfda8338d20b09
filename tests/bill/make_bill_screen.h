// The Make Bill dialog as it opens, with the settings it shows and the names
// of the drawing and the bill: the golden screen of the dialog's own tests
// and of the terminal's.
#pragma once

#include <string>
#include <string_view>

namespace testing_support {

// Builds the expected text of one dialog screen, so that a test can compare a whole rendering with
// a single string. The caller fills in the few settings that vary, and MakeBillScreen sets them
// into a fixed frame. A default value gives both boxes unmarked, CSV chosen and both names blank.
struct MakeBillShows {
  bool removeValues = false;
  bool pravo = false;
  bool ascii = false;  // the file type: ASCii, else CSV
  // Neither name is owned: the characters behind both views must live until MakeBillScreen has
  // returned, which copies them into its result.
  std::string_view drawing;
  std::string_view bill;
};

inline std::string MakeBillScreen(const MakeBillShows& shows) {
  auto mark = [](bool on) { return std::string(on ? "X" : " "); };
  // Returns a string because the bullet takes several bytes in UTF-8, though it fills one column
  // as the blank does.
  auto option = [](bool on) { return std::string(on ? "•" : " "); };
  auto name = [](std::string_view text) {
    // Cuts or pads to exactly 34 bytes, so the borders to the right stay in place: a 40-byte name
    // loses its last 6, an 8-byte one gains 26 blanks. Bytes equal columns only for ASCII names.
    std::string field(text.substr(0, 34));
    field.resize(34, ' ');
    return field;
  };
  // Rows are joined by newlines with none after the last. The Display and View boxes and the empty
  // counters are literals, so no setting changes them.
  return "╔[■]═══════════════════════════ Make Bill ═════════════════════════[▼][▲]╗\n"
         "║  File                                                                  ║\n"
         "║                                                                        ║\n"
         "║ Remove Values and Units from   [" +
         mark(shows.removeValues) +
         "]   Current Line :                    ║\n"
         "║ text after used                      Total Items  :                    ║\n"
         "║ Use Pravo CSV file format      [" +
         mark(shows.pravo) +
         "]   ┌───────────────────────────────┐ ║\n"
         "║                                      │                               │ ║\n"
         "║ File Type  -  CSV (" +
         option(!shows.ascii) + ")    ASCii (" + option(shows.ascii) +
         ")   │                               │ ║\n"
         "║                                      │                               │ ║\n"
         "║ Display Bill being created     [X]   │                               │ ║\n"
         "║                                      │                               │ ║\n"
         "║ View Bill after completed      [ ]   │                               │ ║\n"
         "║                                      │                               │ ║\n"
         "║ Selected DXF File                    │                               │ ║\n"
         "║ " +
         name(shows.drawing) +
         "   │                               │ ║\n"
         "║ Output CSV File                      │                               │ ║\n"
         "║ " +
         name(shows.bill) +
         "   │                               │ ║\n"
         "║                                      │                               │ ║\n"
         "║ ╔═══════════════╗ ┌──────────────┐   │                               │ ║\n"
         "║ ║   Make Bill   ║ │     Exit     │   │                               │ ║\n"
         "║ ╚═══════════════╝ └──────────────┘   └───────────────────────────────┘ ║\n"
         "╚════════════════════════════════════════════════════════════════════════╝";
}

}  // namespace testing_support
