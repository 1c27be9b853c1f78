// Typing the alarm time: the key filter, the focus moves, normalising and
// storing on leaving a field, and the disarming while the time is edited.
#include "tests/unit/program_fixture.h"

namespace {

using Strings = std::vector<std::string>;
constexpr uint16_t kTab = 9;

class TimeEntryTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
    Start();  // the focus is in the hour field
  }
  // Replaces the field's whole text as the user would, then leaves it with
  // Tab unless typing already moved the focus on.
  void Enter(TEdit* field, const std::string& text) {
    sim::Click(*field);
    sim::Select(*field, 0, static_cast<int>(field->Text().size()));
    sim::Type(text.empty() ? std::string("\b") : text);
    if (sim::Focused() == field) sim::PressKey(kTab);
  }
  std::string FocusName() { return sim::Focused() ? sim::Focused()->Name() : ""; }
};

struct HourCase {
  const char* typed;
  const char* shown;
  bool warned;
};

TEST_F(TimeEntryTest, LeavingTheHourNormalisesAndStoresIt) {
  const HourCase cases[] = {
      {"7", "7", false},   {"07", "7", false}, {"00", "0", false}, {"24", "0", false},
      {"47", "23", false}, {"99", "3", false}, {"", "0", true},
  };
  for (const HourCase& c : cases) {
    SCOPED_TRACE(std::string("typed '") + c.typed + "'");
    size_t boxes = sim::Boxes().size();
    Enter(Form1->edtOra, c.typed);
    EXPECT_EQ(Form1->edtOra->Text(), c.shown);
    EXPECT_EQ(AlarmHour, c.shown);
    EXPECT_EQ(sim::Boxes().size() - boxes, c.warned ? 1u : 0u);
  }
  EXPECT_EQ(sim::Boxes().back().text, "EN-string05");
}

struct MinuteCase {
  const char* hour;
  const char* typed;
  const char* minuteShown;
  const char* hourShown;
};

TEST_F(TimeEntryTest, LeavingTheMinuteCarriesIntoTheHourAndStoresBoth) {
  const MinuteCase cases[] = {
      {"5", "05", "5", "5"},   {"5", "60", "0", "6"}, {"23", "99", "39", "0"},
      {"9", "75", "15", "10"}, {"12", "", "0", "12"},
  };
  for (const MinuteCase& c : cases) {
    SCOPED_TRACE(std::string(c.hour) + ":" + c.typed);
    Enter(Form1->edtOra, c.hour);
    Enter(Form1->edtMinuti, c.typed);
    if (sim::Focused() == Form1->edtMinuti) sim::PressKey(kTab);  // after the carry case
    EXPECT_EQ(Form1->edtMinuti->Text(), c.minuteShown);
    EXPECT_EQ(Form1->edtOra->Text(), c.hourShown);
    EXPECT_EQ(AlarmMinute, c.minuteShown);
    EXPECT_EQ(AlarmHour, c.hourShown) << "the armed hour is the hour shown";
  }
}

TEST_F(TimeEntryTest, OnlyDigitsAndBackspaceAreTyped) {
  for (char key = 1; key < 127; ++key) {
    char passed = key;
    bool kept = Form1->edtOra->NativeKeyPress(passed);
    bool digit = key >= '0' && key <= '9';
    EXPECT_EQ(kept, digit || key == 8) << "character " << int(key);
  }
  sim::Select(*Form1->edtOra, 0, 1);
  sim::Type("a -+");
  EXPECT_EQ(Form1->edtOra->Text(), "0");
}

// The edits are Unicode windows, which hear a typed character as its UTF-16
// unit (WM_CHAR, "Using Unicode in a window procedure"); the key filter
// decides on the code page's character. Letters whose unit ends in the byte
// of a digit are no digit in any code page: "‹" U+2039 (0x8B in 1252, lacked
// in 932, three bytes in UTF-8), Cyrillic а..й U+0430..U+0439, Latin Ĺ
// U+0139, the fullwidth "９" U+FF19. Typed after "1", a digit would make the
// hour two digits and move on to the minute.
TEST_F(TimeEntryTest, ALetterWhoseUtf16EndsInADigitIsNoDigitInAnyCodePage) {
  for (int codePage : {1252, 932, 65001}) {
    SCOPED_TRACE("code page " + std::to_string(codePage));
    Application->ReleaseForms();
    SetUp();
    sim::SetCodePage(codePage);
    sim::Type("1");
    sim::TypeUnicode("‹аейĹ９");
    EXPECT_EQ(FocusName(), "edtOra");
    EXPECT_EQ(Form1->edtOra->Text(), "1");
    sim::TypeUnicode("9");  // a digit typed the same way still is one
    EXPECT_EQ(FocusName(), "edtMinuti");
    EXPECT_EQ(AlarmHour, "19");
  }
}

TEST_F(TimeEntryTest, EnterMovesToTheSoundBoxAndStoresTheField) {
  Enter(Form1->edtOra, "6");
  Enter(Form1->edtMinuti, "30");
  sim::Click(*Form1->edtOra);
  sim::Select(*Form1->edtOra, 0, 1);
  sim::Type("8\r");
  EXPECT_EQ(FocusName(), "cbAllarme");
  EXPECT_EQ(AlarmHour, "8");
  EXPECT_EQ(AlarmMinute, "30") << "the minute field was skipped";
  sim::Click(*Form1->edtMinuti);
  sim::Select(*Form1->edtMinuti, 0, 2);
  sim::Type("5\r");
  EXPECT_EQ(FocusName(), "cbAllarme");
  EXPECT_EQ(AlarmMinute, "5");
}

TEST_F(TimeEntryTest, TheSecondHourDigitMovesOnAndStores) {
  sim::Type("1");
  EXPECT_EQ(FocusName(), "edtOra");
  EXPECT_EQ(AlarmHour, "0") << "typing alone stores nothing";
  sim::Type("7");
  EXPECT_EQ(FocusName(), "edtMinuti");
  EXPECT_EQ(AlarmHour, "17");
  EXPECT_EQ(sim::Selection(*Form1->edtMinuti), (sim::Range{0, 1})) << "entered by keyboard";
}

TEST_F(TimeEntryTest, TheCaretDecidesWhereADigitGoes) {
  sim::Click(*Form1->edtMinuti);
  EXPECT_EQ(sim::Selection(*Form1->edtMinuti).length, 0) << "entered with the mouse";
  sim::ClickInto(*Form1->edtOra, 1);  // behind the "0"
  sim::Type("7");
  EXPECT_EQ(Form1->edtOra->Text(), "7");
  EXPECT_EQ(FocusName(), "edtMinuti");
  sim::ClickInto(*Form1->edtOra, 0);  // in front of the "7"
  sim::Type("7");
  EXPECT_EQ(Form1->edtOra->Text(), "5");  // "77" wraps to 77 - 72
  sim::ClickInto(*Form1->edtOra, 0);
  sim::Select(*Form1->edtOra, 0, 0);
  Form1->edtOra->SetText("0");
  sim::ClickInto(*Form1->edtOra, 0);
  sim::Type("7");
  EXPECT_EQ(Form1->edtOra->Text(), "22");  // "70"
}

TEST_F(TimeEntryTest, EnteringAFieldDisarmsEverythingAndSilencesTheAlarm) {
  sim::Click(*Form1->cbAllarme);
  sim::Click(*Form1->cbProg);
  sim::SetTime(23, 59, 59, 500);
  sim::Advance(1010);
  ASSERT_TRUE(SoundPlaying);
  sim::Click(*Form1->edtMinuti);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
  EXPECT_FALSE(Form1->cbProg->Checked());
  EXPECT_FALSE(Form1->Attivaallarme1->Checked);
  EXPECT_FALSE(Form1->Attivaprogramma1->Checked);
  EXPECT_FALSE(SoundPlaying);
  for (const sim::Device& device : sim::Devices()) EXPECT_FALSE(device.playing);
  sim::Click(*Form1->cbRiavvia);
  sim::Click(*Form1->edtOra);
  EXPECT_FALSE(Form1->cbRiavvia->Checked());
  EXPECT_FALSE(Form1->AttivaRiavvia1->Checked);
  EXPECT_TRUE(sim::Boxes().empty());
}

TEST_F(TimeEntryTest, LeavingUnchecksTheSoundArmedFromTheTrayMeanwhile) {
  sim::OnMenu([](TMenuItem&) { return Form1->Attivaallarme1; });
  sim::RightClickTray();
  ASSERT_TRUE(Form1->cbAllarme->Checked());
  sim::Click(*Form1->edtOra);  // the focus comes back to the hour field
  sim::PressKey(kTab);
  EXPECT_FALSE(Form1->cbAllarme->Checked());
  EXPECT_FALSE(Form1->Attivaallarme1->Checked);
}

TEST_F(TimeEntryTest, ACarryThatLengthensTheHourSendsTheFocusBackToTheMinute) {
  Enter(Form1->edtOra, "9");
  sim::Click(*Form1->edtMinuti);
  sim::Select(*Form1->edtMinuti, 0, 1);
  sim::Type("75");
  sim::OnMenu([](TMenuItem&) { return Form1->Attivaprogramma1; });
  sim::RightClickTray();  // armed while the minute field holds the focus
  ASSERT_TRUE(Form1->cbProg->Checked());
  sim::Click(*Form1->edtMinuti);
  sim::PressKey(kTab);  // towards the restart box
  EXPECT_EQ(FocusName(), "edtMinuti");
  EXPECT_EQ(Form1->ActiveControl(), Form1->edtMinuti);
  EXPECT_EQ(Form1->edtOra->Text(), "10");
  EXPECT_EQ(Form1->edtMinuti->Text(), "15");
  EXPECT_EQ(AlarmHour, "10");
  EXPECT_EQ(AlarmMinute, "15");
  EXPECT_FALSE(Form1->cbProg->Checked()) << "the minute field was entered anew";
}

TEST_F(TimeEntryTest, APastedNonNumberIsReportedAndStoresNothing) {
  Enter(Form1->edtOra, "6");
  sim::Click(*Form1->cbAllarme);
  ASSERT_TRUE(Form1->cbAllarme->Checked());
  sim::Click(*Form1->edtOra);
  sim::Select(*Form1->edtOra, 0, 1);
  sim::Paste("ab");
  // The paste made two characters: the focus moves on and the leave fails.
  ASSERT_FALSE(sim::Boxes().empty());
  EXPECT_EQ(sim::Boxes().back().text, "'ab' is not a valid integer value.");
  EXPECT_TRUE(sim::Boxes().back().error);
  EXPECT_EQ(AlarmHour, "6");
  EXPECT_EQ(Form1->edtOra->Text(), "ab");
}

}  // namespace
