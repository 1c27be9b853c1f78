// Where the keys go when the window first shows: into the hour field, after
// the start-up warnings are closed with Enter and after a language switch,
// also one chosen while a warning is open or with the focus in another field.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"

namespace e2e {
namespace {

// The user closes the box with Enter, as it comes up: no click first.
testing::AssertionResult CloseWithEnter(HWND box) {
  if (!WaitFor([&] { return GetForegroundWindow() == box; }, 5000))
    return testing::AssertionFailure() << "the box is not in front: Enter would miss it";
  PressKey(VK_RETURN);
  if (!WaitFor([&] { return !IsWindow(box); }, 5000))
    return testing::AssertionFailure() << "Enter did not close the box";
  return testing::AssertionSuccess();
}

// Both start-up warnings of a language, closed with Enter.
void CloseWarningsWithEnter(const AppUnderTest& app, const std::string& language) {
  for (const char* key : {"string01", "string03"}) {
    SCOPED_TRACE(key);
    HWND box = WaitForMessageBox(app.Pid(), 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), ShippedText(language, "Dialog", key));
    ASSERT_TRUE(CloseWithEnter(box));
  }
}

// Typing a digit changes the hour field: the window's focus is there.
void ExpectTypingGoesToTheHourField(HWND form, const char* digit) {
  ASSERT_TRUE(
      WaitFor([&] { return IsWindowVisible(form) && GetForegroundWindow() == form; }, 5000));
  HWND hour = FindControl(form, "edtOra");
  // Shown first, then focused: the two are moments apart, seen from here.
  EXPECT_TRUE(WaitFor([&] { return FocusOf(form) == hour; }, 3000))
      << "the focus is on " << NameOf(FocusOf(form));
  TypeText(digit);
  EXPECT_TRUE(WaitFor([&] { return TextOf(hour) == digit; }, 3000))
      << "the hour field reads \"" << TextOf(hour) << "\"";
}

TEST(Focus, FirstStartWarningsClosedWithEnterThenTypingGoesToTheHourField) {
  AppUnderTest app(ProgramOptions(ShippedLanguageFile("English")));  // and no options file
  CloseWarningsWithEnter(app, "English");
  ExpectTypingGoesToTheHourField(app.MainWindow(), "7");
}

TEST(Focus, SwitchChosenDuringAStartUpWarningEndsInTheHourFieldOfTheNewWindow) {
  AppUnderTest app(ProgramOptions(ShippedLanguageFiles()));  // and no options file
  HWND first = WaitForMessageBox(app.Pid(), 10000);
  ASSERT_NE(first, nullptr);
  const int index = LanguageItemIndex(app, "Deutsch");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ChooseLanguageItem(app, index));  // while the first warning is open
  // The menu took the foreground; the user clicks the box's button.
  HWND ok = GetDlgItem(first, IDOK);
  ASSERT_NE(ok, nullptr);
  Click(ok);
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(first); }, 5000));
  HWND second = WaitForMessageBox(app.Pid(), 10000);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(MessageBoxText(second), ShippedText("English", "Dialog", "string03"));
  ASSERT_TRUE(CloseWithEnter(second));

  CloseWarningsWithEnter(app, "Deutsch");  // the new window's
  HWND form = WaitForNewWindow(app, app.MainWindow());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(TextOf(FindControl(form, "lbAllarme")), ShippedText("Deutsch", "Form1", "LabelAlarm"));
  ExpectTypingGoesToTheHourField(form, "5");
}

TEST(Focus, SwitchWithTheFocusInAFieldOfTheOldWindow) {
  TempFolder own;
  const std::string sound = own.Path("alarm.wav"), program = own.Path("prog.exe");
  Files files = QuietStart(sound, program);
  files.push_back(ShippedLanguageFile("Deutsch").front());
  AppUnderTest app(ProgramOptions(files));
  HWND old = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(old); }, 10000));
  HWND minute = FindControl(old, "edtMinuti");
  Click(minute);
  ASSERT_TRUE(WaitFor([&] { return FocusOf(old) == minute; }, 3000));
  TypeText("4");

  const int index = LanguageItemIndex(app, "Deutsch");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ChooseLanguageItem(app, index));
  HWND form = WaitForNewWindow(app, old);
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty()) << "leaving the old field must not run";
  ExpectTypingGoesToTheHourField(form, "9");
  EXPECT_EQ(TextOf(FindControl(form, "edtMinuti")), "0");
}

}  // namespace
}  // namespace e2e
