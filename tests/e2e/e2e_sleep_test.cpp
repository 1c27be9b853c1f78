// The real program across sleep and clock changes, and the wake timer it
// sets. Sleep: its Linux process is frozen (SIGSTOP) while its clock moves
// across the alarm time, as nothing runs while a computer sleeps, then let go
// and told of the resume, as Windows tells every window. Clock changes: its faked clock is
// moved while it runs, then it is told, as Windows tells every window. The
// alarm is at 0:0 and launches the helper program.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Runs a Linux command; the caller waits for its effect: Wine's handle of a
// Linux process can be neither waited for nor asked its exit code.
bool RunLinuxCommand(const std::string& command) {
  std::string line = "Z:\\bin\\sh -c \"" + command + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}

// The state letter of a Linux process: 'T' while it is stopped.
char LinuxState(const std::string& procFolder) {
  std::string stat = ReadWholeFile(procFolder + "\\stat");
  size_t paren = stat.rfind(')');
  return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

int LinesIn(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n';
  return lines;
}

// The program with the launch of the helper armed, and the helper's record
// of its starts.
class ArmedProgram {
 public:
  ArmedProgram(const std::string& clockStart, bool movableClock = false,
               const std::string& exe = ExeUnderTest()) {
    const std::string helper = own_.Path("alarm_helper.exe");
    if (!CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper");
    AppUnderTest::Options options =
        ProgramOptions(QuietStart(own_.Path("missing.wav"), helper), clockStart);
    options.exePath = exe;
    options.movableClock = movableClock;
    app_ = std::make_unique<AppUnderTest>(options);
    HWND box = WaitForControl(app_->MainWindow(), "cbProg");
    if (!WaitFor([&] { return IsWindowVisible(app_->MainWindow()); }, 10000))
      throw std::runtime_error("no window");
    Click(box);
    if (!WaitFor([&] { return IsChecked(box); }, 5000)) throw std::runtime_error("not armed");
    // The window's first tick catches nothing up: it has ticked before any
    // jump of the clock.
    if (!WaitFor([&] { return !Clock().empty(); }, 3000)) throw std::runtime_error("no tick");
  }

  AppUnderTest& App() { return *app_; }
  int Launches() const { return LinesIn(ReadWholeFile(own_.Path("launched.txt"))); }
  std::string Clock() const { return TextOf(FindControl(app_->MainWindow(), "edtOrario")); }

 private:
  TempFolder own_;
  std::unique_ptr<AppUnderTest> app_;
};

struct SleepCase {
  const char* name;
  const char* wake;  // the program's clock when the computer resumes
  int launches;
  bool missedBox;  // the program says that the alarm did not ring
};

class SleepingComputer : public testing::TestWithParam<SleepCase> {};

TEST_P(SleepingComputer, FiresOnceWhenTheResumeIsInsideItsMinuteElseSaysItDidNotRing) {
  const SleepCase& c = GetParam();
  ArmedProgram armed("2026-12-17 23:59:55", true);
  AppUnderTest& app = armed.App();

  const std::string proc = LinuxProcessFolder(app);
  const std::string pid = proc.substr(std::string("Z:\\proc\\").size());
  ASSERT_TRUE(RunLinuxCommand("kill -STOP " + pid));  // the computer goes to sleep
  ASSERT_TRUE(WaitFor([&] { return LinuxState(proc) == 'T'; }, 3000)) << "not frozen";
  ASSERT_EQ(AppLocalTime(app).wHour, 23) << "the start took too long for this clock";
  app.SetClock(c.wake);  // the night passes; nothing of the program runs
  ::Sleep(1500);
  EXPECT_EQ(armed.Launches(), 0) << "fired while asleep";
  ASSERT_TRUE(RunLinuxCommand("kill -CONT " + pid));  // it wakes
  ASSERT_TRUE(WaitFor([&] { return LinuxState(proc) != 'T'; }, 3000)) << "still frozen";
  Broadcast(app, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC);

  if (c.launches) {
    EXPECT_TRUE(WaitFor([&] { return armed.Launches() > 0; }, 10000))
        << "not launched; the clock shows " << armed.Clock();
  }
  ::Sleep(3000);  // three more ticks
  EXPECT_EQ(armed.Launches(), c.launches) << armed.Clock();
  const std::vector<HWND> boxes = MessageBoxes(app.Pid());
  if (!c.missedBox) {
    EXPECT_TRUE(boxes.empty());
    return;
  }
  ASSERT_EQ(boxes.size(), 1u) << "one word, not one a tick";
  EXPECT_EQ(MessageBoxText(boxes[0]),
            "Alarm 0:00\n\nThis alarm did not ring: the computer was asleep, or the clock moved "
            "past its time.");
  EXPECT_EQ(MessageBoxTitle(boxes[0]), "Destolo 2.1");
}

INSTANTIATE_TEST_SUITE_P(
    E2E, SleepingComputer,
    testing::Values(SleepCase{"ResumeInsideTheMinute", "2026-12-18 00:00:04", 1, false},
                    SleepCase{"ResumeAfterTheMinute", "2026-12-18 00:01:02", 0, true}),
    [](const testing::TestParamInfo<SleepCase>& info) { return info.param.name; });

TEST(ClockChange, TheDisplayShowsTheNewTimeAtOnce) {
  ArmedProgram armed("2026-12-18 10:00:00", true);
  // Just after a tick, so the next one is nearly a second away.
  const std::string shown = armed.Clock();
  ASSERT_TRUE(WaitFor([&] { return armed.Clock() != shown; }, 2000));
  armed.App().SetClock("2026-12-18 14:30:20");
  Broadcast(armed.App(), WM_TIMECHANGE, 0);
  EXPECT_TRUE(WaitFor([&] { return armed.Clock().rfind("14:30:2", 0) == 0; }, 500))
      << armed.Clock();
}

TEST(ClockChange, SetForwardIntoTheAlarmMinuteFiresOnce) {
  ArmedProgram armed("2026-12-17 23:00:00", true);
  armed.App().SetClock("2026-12-18 00:00:20");
  Broadcast(armed.App(), WM_TIMECHANGE, 0);
  EXPECT_TRUE(WaitFor([&] { return armed.Launches() > 0; }, 5000)) << armed.Clock();
  ::Sleep(3000);
  EXPECT_EQ(armed.Launches(), 1);
}

// The same minute in UTC fires once: a clock set back across it reaches it
// again, and the program is not launched twice.
TEST(ClockChange, SetBackAcrossTheAlarmMinuteFiresOnce) {
  ArmedProgram armed("2026-12-17 23:59:56", true);
  ASSERT_TRUE(WaitFor([&] { return armed.Launches() == 1; }, 10000)) << armed.Clock();
  armed.App().SetClock("2026-12-17 23:59:58");
  Broadcast(armed.App(), WM_TIMECHANGE, 0);
  EXPECT_TRUE(WaitFor([&] { return armed.Clock().rfind("0:0:", 0) == 0; }, 5000));
  ::Sleep(2000);
  EXPECT_EQ(armed.Launches(), 1) << armed.Clock();
}

// The test build notes every setting of the wake timer, with its due time
// read back in local time: a minute before the alarm minute.
TEST(WakeTimer, IsDueAMinuteBeforeTheNextAlarmAndCancelledWhenNothingIsArmed) {
  ArmedProgram armed("2026-12-18 06:00:00", true, TracedExeUnderTest());
  AppUnderTest& app = armed.App();
  TraceReader trace(app, "WaitableTimer");
  using Lines = std::vector<std::string>;
  // Armed at 6:00 for 0:0: the next start of that minute is tomorrow's.
  Lines lines = trace.NextLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "SetWaitableTimer 2026-12-18 23:59:00");

  // Entering the hour field disarms the sound and the program.
  Click(FindControl(app.MainWindow(), "edtOra"));
  EXPECT_EQ(trace.NextLines(), (Lines{"CancelWaitableTimer"}));
  PressKey(VK_HOME);
  PressKey(VK_END, {VK_SHIFT});
  TypeText("7\t");  // 7:0, still ahead today; leaving each time field sets the
                    // timer again, for nothing armed: cancelled
  EXPECT_EQ(trace.NextLines(), (Lines{"CancelWaitableTimer"}));

  HWND program = FindControl(app.MainWindow(), "cbProg");
  Click(program);
  EXPECT_EQ(trace.NextLines(),
            (Lines{"CancelWaitableTimer", "SetWaitableTimer 2026-12-18 06:59:00"}));
  // A clock set past the alarm: tomorrow's, and a word that today's did not ring.
  app.SetClock("2026-12-18 08:00:00");
  Broadcast(app, WM_TIMECHANGE, 0);
  EXPECT_EQ(trace.NextLines(), (Lines{"SetWaitableTimer 2026-12-19 06:59:00"}));
  HWND missed = WaitForMessageBox(app.Pid(), 5000);
  ASSERT_NE(missed, nullptr) << "no word about the alarm the clock moved past";
  EXPECT_EQ(MessageBoxText(missed).rfind("Alarm 7:00\n\n", 0), 0u) << MessageBoxText(missed);
  ASSERT_TRUE(PressOk(missed));
  Broadcast(app, WM_POWERBROADCAST, PBT_APMRESUMESUSPEND);  // and again after a resume
  EXPECT_EQ(trace.NextLines(), (Lines{"SetWaitableTimer 2026-12-19 06:59:00"}));

  Click(program);
  EXPECT_EQ(trace.NextLines(), (Lines{"CancelWaitableTimer"}));
}

}  // namespace
}  // namespace e2e
