// The alarm answered where it rings, on the real program: the notice comes up
// over the other windows while the window waits in the tray, Stop by Enter
// or by a click silences it and keeps the sound armed, and Snooze rings the
// sound again with the notice a minute later.
#include <gtest/gtest.h>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// The program a few seconds before midnight with a sound file that rings a
// second, the sound armed by a click and the window sent to the tray.
class RingingInTheTray {
 public:
  explicit RingingInTheTray(const std::string& extraOptions = "") : watch_(nullptr) {
    const std::string sound = own_.Path("alarm.wav");
    WriteWholeFile(sound, ToneWav(1.0));
    Files files = QuietStart(sound, own_.Path("missing.exe"));
    for (auto& [name, content] : files) {
      if (name == "opzioni.ini") content += extraOptions;
    }
    AppUnderTest::Options options = ProgramOptions(files, "2026-12-17 23:59:54");
    options.movableClock = true;
    app_ = std::make_unique<AppUnderTest>(options);
    watch_ = std::make_unique<SoundFileWatch>(*app_, sound);
    HWND box = WaitForControl(app_->MainWindow(), "cbAllarme");
    if (!box || !WaitFor([&] { return IsWindowVisible(app_->MainWindow()); }, 10000))
      throw std::runtime_error("no window");
    Click(box);
    if (!WaitFor([&] { return IsChecked(box); }, 5000)) throw std::runtime_error("not armed");
    PostMessageA(app_->MainWindow(), WM_CLOSE, 0, 0);  // into the tray
    if (!WaitFor([&] { return !IsWindowVisible(app_->MainWindow()); }, 5000))
      throw std::runtime_error("not hidden");
    if (AppLocalTime(*app_).wHour != 23) throw std::runtime_error("the start took too long");
  }
  AppUnderTest& App() { return *app_; }
  SoundFileWatch& Watch() { return *watch_; }
  bool Armed() const { return IsChecked(FindControl(app_->MainWindow(), "cbAllarme")); }
  // The sound stands still for longer than it lasts.
  bool Silent() const { return !watch_->WaitMoved(watch_->Position(), 2500); }

 private:
  TempFolder own_;
  std::unique_ptr<AppUnderTest> app_;
  std::unique_ptr<SoundFileWatch> watch_;
};

TEST(Notice, ComesUpOnTopWhileTheWindowIsInTheTrayAndEnterStops) {
  RingingInTheTray ringing;
  AppUnderTest& app = ringing.App();
  HWND notice = WaitForNotice(app.Pid(), 15000);
  ASSERT_NE(notice, nullptr) << "no notice at the alarm";
  EXPECT_TRUE(ringing.Watch().WaitOpen(3000)) << "the sound rings";
  const NoticeView view = ReadNotice(notice);
  EXPECT_TRUE(view.visible);
  EXPECT_TRUE(view.topmost);
  EXPECT_TRUE(view.appWindow) << "a taskbar button, for Alt+Tab";
  EXPECT_EQ(view.owner, nullptr);
  EXPECT_EQ(view.title, "Destolo 2.1");
  EXPECT_EQ(view.text, "Alarm 0:00");
  EXPECT_EQ(view.stop, "Stop");
  EXPECT_EQ(view.snooze, "&Snooze");
  EXPECT_TRUE(view.stopIsDefault);
  EXPECT_FALSE(IsWindowVisible(app.MainWindow())) << "the window stays in the tray";

  SetForegroundWindow(notice);  // the user turns to it, as by Alt+Tab
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == notice; }, 3000));
  PressKey(VK_RETURN);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(notice); }, 5000)) << "still shown";
  EXPECT_TRUE(ringing.Silent()) << "still ringing";
  EXPECT_TRUE(ringing.Armed()) << "tomorrow's alarm was lost";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

TEST(Notice, AClickOnStopSilencesAndKeepsTheSoundArmed) {
  RingingInTheTray ringing;
  HWND notice = WaitForNotice(ringing.App().Pid(), 15000);
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(ringing.Watch().WaitOpen(3000));
  Click(ReadNotice(notice).stopButton);
  EXPECT_TRUE(WaitFor([&] { return !IsWindowVisible(notice); }, 5000));
  EXPECT_TRUE(ringing.Silent());
  EXPECT_TRUE(ringing.Armed());
}

// With Snooze=1 the sound rings again a minute after the snooze, by the
// clock: the clock is moved on a minute rather than waited for.
TEST(Notice, SnoozeRingsTheSoundAgainAMinuteLaterWithTheNotice) {
  RingingInTheTray ringing("Snooze=1\r\n");
  AppUnderTest& app = ringing.App();
  HWND notice = WaitForNotice(app.Pid(), 15000);
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(ringing.Watch().WaitOpen(3000));
  SetForegroundWindow(notice);
  ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == notice; }, 3000));
  PressKey('S', {VK_MENU});  // its access key
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(notice); }, 5000)) << "not snoozed";
  EXPECT_TRUE(ringing.Silent());
  EXPECT_TRUE(ringing.Armed());
  ::Sleep(1500);
  EXPECT_FALSE(IsWindowVisible(notice)) << "rang again before its minute";

  app.SetClock("2026-12-18 00:01:30");
  Broadcast(app, WM_TIMECHANGE, 0);
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(notice); }, 5000)) << "no notice again";
  const long long at = ringing.Watch().Position();
  EXPECT_TRUE(ringing.Watch().WaitMoved(at, 3000)) << "the sound did not ring again";
}

}  // namespace
}  // namespace e2e
