// What the real program asks of Windows so that an alarm on a laptop is
// heard and seen: the computer and the display held awake while the sound
// rings, and a box of a firing that is top-most and asks for the foreground
// while the window is hidden in the tray. Wine never sleeps, has no
// foreground lock, and (Wine 8) makes no box top-most for MB_TOPMOST: the
// box's window has no WS_EX_TOPMOST either way. So the tests read the calls
// that Windows 10 and 11 act on from the test build's trace.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

// The alarm time at start is 0:0: a clock started shortly before midnight
// fires what is armed within seconds.
AppUnderTest::Options BeforeMidnight(const Files& files, const std::string& exe) {
  AppUnderTest::Options options = ProgramOptions(files, "2026-12-17 23:59:40");
  options.exePath = exe;
  return options;
}

bool StillBeforeMidnight(const AppUnderTest& app) { return AppLocalTime(app).wHour == 23; }

void Arm(const AppUnderTest& app, const char* box) {
  HWND control = WaitForControl(app.MainWindow(), box);
  ASSERT_NE(control, nullptr) << box;
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000));
  Click(control);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(control); }, 5000)) << box << " not armed";
}

// The test build started before midnight with the program to launch armed;
// that program then goes missing, so the firing at midnight shows its box.
// Arming notes neither a keep-awake request nor a box.
struct MissingProgramFiring {
  TempFolder own;
  std::unique_ptr<AppUnderTest> app;

  void Start() {
    const std::string helper = own.Path("alarm_helper.exe");
    ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
    app = std::make_unique<AppUnderTest>(
        BeforeMidnight(QuietStart(own.Path("missing.wav"), helper), TracedExeUnderTest()));
    ASSERT_NO_FATAL_FAILURE(Arm(*app, "cbProg"));  // arming checks that the program exists
    ASSERT_TRUE(DeleteFileA(helper.c_str()));
  }
};

TEST(KeepAwake, ARingingSoundHoldsTheComputerAndTheDisplayUntilUnticked) {
  TempFolder own;
  const std::string sound = own.Path("alarm.wav");
  WriteWholeFile(sound, ToneWav(1.0));
  AppUnderTest app(
      BeforeMidnight(QuietStart(sound, own.Path("missing.exe")), TracedExeUnderTest()));
  TraceReader trace(app, "SetThreadExecutionState");
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbAllarme"));
  ASSERT_TRUE(StillBeforeMidnight(app)) << "the start took too long for this clock";
  EXPECT_EQ(trace.NewLines(), Lines{}) << "arming holds nothing";

  // At the firing: the system and the display once, then held while it rings.
  // The first open of a sound is slow under qemu.
  const Lines lines = trace.WaitLines(2, 60000);
  EXPECT_EQ(lines,
            (Lines{"SetThreadExecutionState 0x00000003", "SetThreadExecutionState 0x80000003"}));
  EXPECT_FALSE(StillBeforeMidnight(app));

  Click(FindControl(app.MainWindow(), "cbAllarme"));
  EXPECT_EQ(trace.NextLines(5000), (Lines{"SetThreadExecutionState 0x80000000"})) << "released";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

// After a resume just before the alarm the computer is held until the alarm
// minute comes, and no longer: a firing's box that nobody closes must not
// keep a laptop awake all night.
TEST(KeepAwake, TheHoldAfterAResumeEndsInTheAlarmMinuteThoughTheFiringsBoxWaits) {
  MissingProgramFiring firing;
  ASSERT_NO_FATAL_FAILURE(firing.Start());
  const AppUnderTest& app = *firing.app;
  TraceReader trace(app, "SetThreadExecutionState");
  Broadcast(app, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);
  ASSERT_TRUE(StillBeforeMidnight(app)) << "the start took too long for this clock";
  EXPECT_EQ(trace.WaitLines(1, 5000), Lines{"SetThreadExecutionState 0x80000001"});

  HWND box = WaitForMessageBox(app.Pid(), 30000);
  ASSERT_NE(box, nullptr) << "no message at the alarm time";
  EXPECT_EQ(MessageBoxText(box), ShippedText("English", "Dialog", "string02"));
  EXPECT_EQ(trace.WaitLines(2, 5000),
            (Lines{"SetThreadExecutionState 0x00000003", "SetThreadExecutionState 0x80000000"}));
  EXPECT_TRUE(IsWindowVisible(box)) << "released while the box still waits";
  EXPECT_TRUE(PressOk(box));
}

struct BoxCase {
  const char* name;
  bool hide;          // the window goes to the tray before the firing
  const char* flags;  // of the firing's box: MB_TOPMOST | MB_SETFOREGROUND, or none
};

class FiringBox : public testing::TestWithParam<BoxCase> {};

TEST_P(FiringBox, IsTopMostWhileNoWindowOfTheProgramIsShownAndActive) {
  const BoxCase& c = GetParam();
  MissingProgramFiring firing;
  ASSERT_NO_FATAL_FAILURE(firing.Start());
  const AppUnderTest& app = *firing.app;
  TraceReader trace(app, "MessageBox");
  if (c.hide) {
    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(app.MainWindow()); }, 5000));
  }
  ASSERT_TRUE(StillBeforeMidnight(app)) << "the start took too long for this clock";

  HWND box = WaitForMessageBox(app.Pid(), 30000);
  ASSERT_NE(box, nullptr) << "no message at the alarm time";
  EXPECT_EQ(MessageBoxText(box), ShippedText("English", "Dialog", "string02"));
  EXPECT_EQ(trace.NewLines(), Lines{std::string("MessageBox flags=") + c.flags});
  EXPECT_TRUE(PressOk(box));
}

INSTANTIATE_TEST_SUITE_P(E2E, FiringBox,
                         testing::Values(BoxCase{"InTheTray", true, "0x50000"},
                                         BoxCase{"ShownAndActive", false, "0x0"}),
                         [](const testing::TestParamInfo<BoxCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
