// Menu bars: reaching them by Alt+letter, F10 and the mouse, moving within
// them and choosing an entry.
#include <gtest/gtest.h>

#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

using tk::HeadlessSession;

// The form comes first because members are initialized in declaration order and the references
// below are bound to what it hands out. Entries share names and differ by index, so the log in
// chosen records both, as in "mnuFile 2" for Exit.
struct MenuForm {
  tk::Form form{"Kestrum"};
  tk::Menu& file = form.AddMenu("mnuTop", 0, "&File");
  tk::Menu& make = form.AddMenu("mnuFile", 0, "Make &Bill", &file);
  tk::Menu& print = form.AddMenu("mnuFile", 1, "&Print", &file);
  tk::Menu& exit = form.AddMenu("mnuFile", 2, "E&xit", &file);
  tk::Menu& edit = form.AddMenu("mnuTop", 1, "&Edit");
  tk::Menu& units = form.AddMenu("mnuEdit", 0, "&Units of Measurement", &edit);
  tk::Menu& help = form.AddMenu("mnuTop", 2, "&Help");
  tk::TextBox& text = form.Add<tk::TextBox>("Text1");
  std::vector<std::string> chosen;

  MenuForm() {
    form.Caption = "Kestrum v96.8";
    form.Left = 1;
    form.Top = 1;
    form.Width = 40;
    form.Height = 10;
    form.Border = tk::BorderStyle::FixedSingle;
    form.ControlBox = form.MinButton = form.MaxButton = false;
    text.Width = 10;
    text.Top = 3;
    print.Enabled = false;
    // The handlers keep this and the menu's address, so a MenuForm has to stay where it was built.
    for (tk::Menu* m : {&file, &make, &print, &exit, &edit, &units, &help})
      m->OnClick = [this, m] { chosen.push_back(m->Name() + " " + std::to_string(m->Index())); };
  }
};

TEST(MenuTest, AltLetterOpensTheDropDownAndALetterChoosesAnItem) {
  HeadlessSession s;
  MenuForm f;
  std::string open;
  // The screen is copied while the menu is down, because the next key closes it. The x matches the
  // marked letter in "E&xit".
  s.Alt('f').Then([&] { open = s.Text(1, 1, 40, 7); }).Type("x");
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(open,
            "┌─────────── Kestrum v96.8 ────────────┐\n"
            "│  File  Edit  Help                    │\n"
            "│ ┌────────────┐                       │\n"
            "│ │  Make Bill │                       │\n"
            "│ │  Print     │                       │\n"
            "│ │  Exit      │                       │\n"
            "│ └────────────┘                       │");
  // Opening File by Alt+letter raises the Click of the top entry itself, before that of the chosen
  // item.
  EXPECT_EQ(f.chosen, (std::vector<std::string>{"mnuTop 0", "mnuFile 2"}));
}

TEST(MenuTest, ArrowsSkipDisabledItemsAndMoveBetweenMenus) {
  HeadlessSession s;
  MenuForm f;
  // Taken in the middle of the script. The form starts at row 1, so the items are on rows 4 to 6,
  // and the bar on row 6 shows that Down went from Make Bill past Print to Exit.
  std::string highlighted;
  // F10 selects the first item; Down skips the disabled Print.
  s.F10().Down().Then([&] { highlighted = s.BackGrid(4, 6, 8, 1); }).Up().Enter();
  s.F10().Right().Enter();     // Edit's first item
  // Left from File, the first entry, wraps round to Help, the last.
  s.F10().Left().Enter();      // Help: a top entry without items acts at once
  s.F10().Escape().Type("a");  // Esc closes the menu: typing goes to the form again
  s.Alt('h');
  s.Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(highlighted, "22222222");  // the selected item's bar (entry 6)
  // F10 and the arrows open File and Edit without their Click, so neither top entry is in the log.
  // Help is there twice, once by F10 and Left and once by Alt+H.
  EXPECT_EQ(f.chosen, (std::vector<std::string>{"mnuFile 0", "mnuEdit 0", "mnuTop 2", "mnuTop 2"}));
  EXPECT_EQ(f.text.Text(), "a");
}

TEST(MenuTest, MouseOpensAMenuAndChoosesAnItem) {
  HeadlessSession s;
  MenuForm f;
  s.ClickText("Edit").ClickText("Units of Measurement").ClickText("Help");
  // The point 30, 8 is inside the form but right of the drop-down, so the click only closes the
  // menu and the z that follows reaches the text box.
  s.ClickText("File").ClickText("Print").Click(30, 8);  // a disabled item does nothing; outside closes
  s.Type("z").Then([&] { f.form.Hide(); });
  f.form.Show(true);
  EXPECT_EQ(f.chosen, (std::vector<std::string>{"mnuTop 1", "mnuEdit 0", "mnuTop 2", "mnuTop 0"}));
  EXPECT_EQ(f.text.Text(), "z");
}

TEST(MenuTest, ModalFormKeepsTheMenusOfTheFormsBehindIt) {
  HeadlessSession s;
  MenuForm f;
  f.form.Show();
  tk::Form dialog("Dialog");
  dialog.Left = 30;
  dialog.Top = 10;
  auto& ok = dialog.Add<tk::CommandButton>("cmdOK");
  ok.Caption = "OK";
  ok.OnClick = [&] { dialog.Hide(); };
  // The dialog starts at row 10 and leaves the menu bar uncovered, so the click does land on File.
  // Enter then presses OK, which hides the dialog and ends the modal Show.
  s.Alt('f').ClickText("File").Enter();
  dialog.Show(true);
  EXPECT_TRUE(f.chosen.empty());
}

}  // namespace
