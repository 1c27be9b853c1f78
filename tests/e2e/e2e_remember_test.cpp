// The alarm kept across a restart by the real program. With "Remember=1" the
// time typed and the sound ticked are in the options file the moment they are
// set, so a program ended without a word (killed, as Windows ends it for an
// update or a power cut does) starts again with them; without the key every
// start is at 0:0 with nothing armed, as ever. The traced build shows the
// program asking Windows to start it again after an update's restart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

void WaitShownQuietly(const AppUnderTest& app) {
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000))
      << "the window never showed";
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "unexpected box: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
}

// The user types 7:45 into the hour field, which has the focus, and ticks
// "Sound alarm".
void SetSevenFortyFiveWithTheSound(const AppUnderTest& app) {
  HWND form = app.MainWindow();
  HWND hour = FindControl(form, "edtOra");
  HWND sound = FindControl(form, "cbAllarme");
  ASSERT_TRUE(BringToFront(form));
  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == hour; }));
  PressKey(VK_HOME);
  PressKey(VK_END, {VK_SHIFT});
  TypeText("7\t45");
  Click(sound);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(sound); })) << "the sound not armed";
  ASSERT_EQ(TextOf(hour), "7");
  ASSERT_EQ(TextOf(FindControl(form, "edtMinuti")), "45");
}

class Remember : public testing::TestWithParam<bool> {};

TEST_P(Remember, AKilledProgramStartsAgainWithWhatTheKeyKeeps) {
  const bool remember = GetParam();
  TempFolder own;
  const std::string sound = own.Path("alarm.wav");
  WriteWholeFile(sound, ToneWav(1.0));
  Files files = QuietStart(sound, own.Path("wake.exe"));
  if (remember) files.back().second += "Remember=1\r\n";
  const std::string options = files.back().second;

  std::string left;  // the options file as the killed program left it
  {
    AppUnderTest app(ProgramOptions(files, "2026-12-17 12:00:00"));
    ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
    ASSERT_NO_FATAL_FAILURE(SetSevenFortyFiveWithTheSound(app));
    ASSERT_TRUE(TerminateProcess(app.Process(), 1));
    ASSERT_TRUE(app.WaitForExit(5000));
    left = app.ReadFile("opzioni.ini");
  }
  if (remember) {
    for (const char* line : {"Alarm hour=7\r\n", "Alarm minute=45\r\n", "Armed=sound\r\n"}) {
      EXPECT_NE(left.find(line), std::string::npos) << line << "not in:\n" << left;
    }
  } else {
    EXPECT_EQ(left, options) << "nothing written without the key";
  }

  files.back().second = left;
  AppUnderTest again(ProgramOptions(files, "2026-12-17 12:05:00"));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(again));
  HWND form = again.MainWindow();
  EXPECT_EQ(TextOf(FindControl(form, "edtOra")), remember ? "7" : "0");
  EXPECT_EQ(TextOf(FindControl(form, "edtMinuti")), remember ? "45" : "0");
  EXPECT_EQ(IsChecked(FindControl(form, "cbAllarme")), remember);
  for (const char* box : {"cbProg", "cbArresta", "cbRiavvia"}) {
    EXPECT_FALSE(IsChecked(FindControl(form, box))) << box;
  }
  EXPECT_EQ(FocusOf(form), FindControl(form, "edtOra")) << "the window opens as always";
}

INSTANTIATE_TEST_SUITE_P(E2E, Remember, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "WithTheKey" : "WithoutTheKey";
                         });

// Windows starts the program again after a restart for its updates, where
// the user lets it restart apps; not after a crash or a hang: the flags
// RESTART_NO_CRASH | RESTART_NO_HANG, and no command line. Wine restarts
// nothing, so its trace shows the call.
TEST(RestartRegistration, AskedOnceAtTheStart) {
  AppUnderTest::Options options =
      ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\wake.exe"));
  options.exePath = TracedExeUnderTest();
  AppUnderTest app(options);
  TraceReader trace(app, "RegisterApplicationRestart");
  EXPECT_EQ(trace.NextLines(5000),
            Lines{"RegisterApplicationRestart command line none, flags 0x3: 0x00000000"});
}

}  // namespace
}  // namespace e2e
