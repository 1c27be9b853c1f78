// The first start of the real program: nothing chosen yet, so it warns
// about the program and then the sound before its window shows.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

TEST(StartUp, FirstStartWarnsAboutProgramThenSoundWithTheTrayIconAlreadyThere) {
  AppUnderTest app(ProgramOptions(ShippedLanguageFile("English")));  // and no options file

  const char* expected[] = {"string01", "string03"};
  for (const char* key : expected) {
    SCOPED_TRACE(key);
    HWND box = WaitForMessageBox(app.Pid(), 10000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxTitle(box), "Destolo 2.1");
    EXPECT_EQ(MessageBoxText(box), ShippedText("English", "Dialog", key));
    EXPECT_EQ(MessageBoxes(app.Pid()).size(), 1u) << "one box at a time";
    EXPECT_FALSE(IsWindowVisible(app.MainWindow())) << "the window shows only after the warnings";
    TrayIcon icon;
    EXPECT_TRUE(WaitForTrayIcon("Destolo", &icon, 5000)) << "the tray icon comes first";
    EXPECT_EQ(icon.tip, "Destolo 2.1");
    ASSERT_TRUE(PressOk(box));
  }

  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 5000));
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
  // Reading settings that are not there writes nothing.
  EXPECT_FALSE(app.HasFile("opzioni.ini"));
}

}  // namespace
}  // namespace e2e
