#include "csvlayout/csv_layout_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "csvlayout/csv_layout_screen.h"
#include "toolkit/forms.h"
#include "toolkit/headless_backend.h"

namespace {

struct ShownBox {
  std::string text, title;
  int buttons;
  friend bool operator==(const ShownBox&, const ShownBox&) = default;
  friend std::ostream& operator<<(std::ostream& out, const ShownBox& b) {
    return out << "\"" << b.title << "\": \"" << b.text << "\" buttons " << b.buttons;
  }
};

class CsvLayoutFormTest : public testing::Test {
 protected:
  void SetUp() override { UserSettings = UserSettingsRecord{}; }
  void TearDown() override { UserSettings = UserSettingsRecord{}; }

  // Opens the form as the main window does, kept in form_.
  void Show() { ShowCsvLayoutForm(form_); }

  tk::CheckBox& Box(const char* name, int index) const {
    return *static_cast<tk::CheckBox*>(form_->Form.Find(name, index));
  }

  tk::OptionButton& Option(const char* name, int index) const {
    return *static_cast<tk::OptionButton*>(form_->Form.Find(name, index));
  }

  tk::Control& Button(int index) const { return *form_->Form.Find("Command1", index); }

  // The Value of one row of ten check boxes, as "1110000000".
  std::string Row(const char* name) const {
    std::string values;
    for (int i = 0; i < 10; ++i) values += Box(name, i).Value() == 1 ? '1' : '0';
    return values;
  }

  // The selected field (1 to 10) of a row of option buttons, 0 for none.
  int Selected(const char* name) const {
    for (int i = 0; i < 10; ++i) {
      if (Option(name, i).Value()) return i + 1;
    }
    return 0;
  }

  // Plays the script through the form's handlers.
  void Run() {
    while (s.Pending() > 0) tk::DoEvents();
  }

  std::vector<ShownBox> Boxes() const {
    std::vector<ShownBox> shown;
    for (const auto& record : s.boxes) shown.push_back({record.text, record.title, record.buttons});
    return shown;
  }

  tk::HeadlessSession s;
  std::unique_ptr<CSVoptionsForm> form_;
};

TEST_F(CsvLayoutFormTest, OpensShowingTheStoredLayout) {
  Show();
  EXPECT_EQ(s.Text(5, 2, 71, 20), CsvLayoutScreen);
  // Black text on light grey, labels included.
  EXPECT_EQ(s.BackGrid(6, 5, 18, 2), "777777777777777777\n777777777777777777");
  EXPECT_EQ(s.ForeGrid(7, 6, 6, 1), "000000");
}

TEST_F(CsvLayoutFormTest, LoadTakesEveryLayoutField) {
  UserSettings.FieldActive = {0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 1};
  UserSettings.FieldString = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1};
  UserSettings.FieldNumeric = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  UserSettings.FieldBlank = {0, 1, 0, 1, 1, 1, 1, 1, 1, 0, 0};
  UserSettings.DescriptionField = 10, UserSettings.QuantityField = 2, UserSettings.UnitsField = 9;
  UserSettings.Value1Field = 1, UserSettings.Value2Field = 3, UserSettings.Value3Field = 4;
  Show();
  EXPECT_EQ(Row("Check1"), "0100000011");
  EXPECT_EQ(Row("Check2"), "0000000011");
  EXPECT_EQ(Row("Check3"), "0100000000");
  EXPECT_EQ(Row("Check4"), "1011111100");
  EXPECT_EQ((std::vector<int>{Selected("Option1"), Selected("Option2"), Selected("Option3"), Selected("Option4"),
                              Selected("Option5"), Selected("Option6")}),
            (std::vector<int>{10, 2, 9, 1, 3, 4}));

  // Storing gives the same layout back.
  const UserSettingsRecord loaded = UserSettings;
  UserSettings = UserSettingsRecord{};
  StoreLayoutFromForm(*form_);
  EXPECT_EQ(UserSettings.FieldActive, loaded.FieldActive);
  EXPECT_EQ(UserSettings.FieldString, loaded.FieldString);
  EXPECT_EQ(UserSettings.FieldNumeric, loaded.FieldNumeric);
  EXPECT_EQ(UserSettings.FieldBlank, loaded.FieldBlank);
  EXPECT_EQ(UserSettings.UnitsField, 9);
  EXPECT_EQ(UserSettings.DescriptionField, 10);
}

TEST_F(CsvLayoutFormTest, CheckingAFieldTypeClearsTheOtherTwoOfItsColumn) {
  Show();
  s.ClickControl(Box("Check3", 0));  // field 1: String to Numeric
  s.ClickControl(Box("Check2", 3));  // field 4: Blank to String
  s.ClickControl(Box("Check4", 1));  // field 2: Numeric to Blank
  s.ClickControl(Box("Check4", 1));  // clearing a box clears nothing else
  Run();
  EXPECT_EQ(Row("Check2"), "0011000000");
  EXPECT_EQ(Row("Check3"), "1000000000");
  EXPECT_EQ(Row("Check4"), "0000111111");
  EXPECT_EQ(Row("Check1"), "1111111000");
}

TEST_F(CsvLayoutFormTest, CheckSettingsReportsSuccessOrTheBrokenRule) {
  Show();
  s.AnswerMsgBox(tk::vbOK).AnswerMsgBox(tk::vbOK);
  s.ClickControl(Button(0));
  s.Then([this] { Box("Check1", 8).SetValue(1); });  // field 9 active, its Blank cleared
  s.Then([this] { Box("Check4", 8).SetValue(0); });
  s.ClickControl(Button(0));
  Run();
  EXPECT_EQ(Boxes(),
            (std::vector<ShownBox>{{"Success ! all settings appear to be valid", "Settings Check", tk::vbOKOnly},
                                   {"Error ! field 9 is Active but no\rfield type has been assigned to it",
                                    "Field Error", tk::vbOKOnly}}));
}

TEST_F(CsvLayoutFormTest, ExitWithAnInvalidLayoutKeepsTheFormAndTheStoredLayout) {
  Show();
  s.AnswerMsgBox(tk::vbOK);
  s.ClickControl(Box("Check2", 0));  // the description field is no longer String
  s.ClickControl(Box("Check1", 7));  // field 8 active
  s.ClickControl(Button(2));
  Run();
  EXPECT_EQ(Boxes(), (std::vector<ShownBox>{{"Item Description field must be a STRING", "Error", tk::vbOKOnly}}));
  EXPECT_TRUE(form_->Form.Loaded());
  EXPECT_EQ(UserSettings.FieldString, UserSettingsRecord{}.FieldString);
  EXPECT_EQ(UserSettings.FieldActive, UserSettingsRecord{}.FieldActive);
}

TEST_F(CsvLayoutFormTest, ExitStoresAValidLayoutAndCloses) {
  Show();
  s.ClickControl(Box("Check1", 7));  // field 8 active and Numeric
  s.ClickControl(Box("Check3", 7));
  s.ClickControl(Option("Option4", 7));  // value 1 in field 8
  s.ClickControl(Button(2));
  Run();
  EXPECT_TRUE(s.boxes.empty());
  EXPECT_FALSE(form_->Form.Loaded());
  EXPECT_EQ(UserSettings.FieldActive[8], 1);
  EXPECT_EQ(UserSettings.FieldNumeric[8], 1);
  EXPECT_EQ(UserSettings.FieldBlank[8], 0);
  EXPECT_EQ(UserSettings.Value1Field, 8);

  // Opened again, it shows what was stored.
  Show();
  EXPECT_EQ(Row("Check3"), "0100000100");
  EXPECT_EQ(Selected("Option4"), 8);
}

TEST_F(CsvLayoutFormTest, SetToPreviousDropsTheEdits) {
  Show();
  s.ClickControl(Box("Check1", 0));
  s.ClickControl(Box("Check3", 5));
  s.ClickControl(Option("Option1", 6));
  s.ClickControl(Button(1));
  Run();
  EXPECT_EQ(Row("Check1"), "1111111000");
  EXPECT_EQ(Row("Check3"), "0100000000");
  EXPECT_EQ(Row("Check4"), "0001111111");
  EXPECT_EQ(Selected("Option1"), 1);
  EXPECT_TRUE(s.boxes.empty());
}

TEST_F(CsvLayoutFormTest, SetToPravoFormatResetsTheStoredLayoutAtOnce) {
  UserSettings.FieldActive[8] = 1;
  UserSettings.FieldBlank[8] = 0;
  UserSettings.FieldNumeric[8] = 1;
  UserSettings.Value1Field = 8;
  UserSettings.TextLength = 40;
  Show();
  EXPECT_EQ(Selected("Option4"), 8);
  s.ClickText("Utils");
  s.ClickText("Set to Pravo Format");
  s.ClickControl(Button(1));  // Set to Previous now shows the default too
  Run();
  EXPECT_EQ(Row("Check1"), "1111111000");
  EXPECT_EQ(Row("Check3"), "0100000000");
  EXPECT_EQ(Selected("Option4"), 4);
  EXPECT_EQ(UserSettings.Value1Field, 4);
  EXPECT_EQ(UserSettings.FieldActive, UserSettingsRecord{}.FieldActive);
  EXPECT_EQ(UserSettings.TextLength, 40);  // only the layout is reset
}

TEST_F(CsvLayoutFormTest, MenusCheckAndExitLikeTheButtons) {
  Show();
  s.AnswerMsgBox(tk::vbOK);
  s.ClickText("Utils");
  s.ClickText("Check Settings");
  s.ClickControl(Box("Check1", 0));
  s.ClickText("Utils");
  s.ClickText("Use Previous Settings");
  s.ClickText("File");
  s.ClickText("Exit");
  Run();
  EXPECT_EQ(Boxes(),
            (std::vector<ShownBox>{{"Success ! all settings appear to be valid", "Settings Check", tk::vbOKOnly}}));
  EXPECT_FALSE(form_->Form.Loaded());
}

// Each opening is built anew from the design: it starts on the first
// control, not on the Exit button that closed the one before.
TEST_F(CsvLayoutFormTest, OpenedAgainAfterExitStartsOnItsFirstControl) {
  Show();
  s.Alt('x');
  Run();
  ASSERT_FALSE(form_->Form.Loaded());
  Show();
  EXPECT_EQ(form_->Form.ActiveControl(), form_->Checks[0][0]);
  // While it is open, opening it again only brings it to the front.
  s.Tab();
  Run();
  ASSERT_EQ(form_->Form.ActiveControl(), form_->Checks[0][1]);
  Show();
  EXPECT_EQ(form_->Form.ActiveControl(), form_->Checks[0][1]);
}

}  // namespace
