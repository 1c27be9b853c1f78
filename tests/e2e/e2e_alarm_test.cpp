// The clock and the alarm of the real program, on a fake wall clock that
// starts shortly before midnight: the start-up alarm time is 0:0, so an
// action armed by a real click fires within seconds without typing a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"

namespace e2e {
namespace {

const char kBeforeMidnight[] = "2026-12-17 23:59:55";

std::string ClockText(const SYSTEMTIME& t) {
  char text[16];
  std::snprintf(text, sizeof text, "%u:%u:%u", t.wHour, t.wMinute, t.wSecond);
  return text;
}

long long Milliseconds(const SYSTEMTIME& t) {
  FILETIME ft;
  SystemTimeToFileTime(&t, &ft);
  return static_cast<long long>((static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) |
                                ft.dwLowDateTime) /
         10000;
}

SYSTEMTIME Shifted(const SYSTEMTIME& t, long long ms) {
  ULONGLONG v = static_cast<ULONGLONG>(Milliseconds(t) + ms) * 10000;
  FILETIME ft = {static_cast<DWORD>(v), static_cast<DWORD>(v >> 32)};
  SYSTEMTIME shifted;
  FileTimeToSystemTime(&ft, &shifted);
  return shifted;
}

// Reads the clock display and checks it against the program's clock. The
// display changes once a tick and a tick may come late, so any time of the
// last three seconds before the reading will do; a wrong format never does.
std::string ExpectDisplaysAppClock(const AppUnderTest& app, HWND display) {
  SYSTEMTIME before = AppLocalTime(app);
  std::string text = TextOf(display);
  SYSTEMTIME after = AppLocalTime(app);
  std::vector<std::string> possible = {ClockText(after)};
  for (SYSTEMTIME t = Shifted(before, -3000); Milliseconds(t) < Milliseconds(after);
       t = Shifted(t, 1000))
    possible.push_back(ClockText(t));
  EXPECT_TRUE(std::find(possible.begin(), possible.end(), text) != possible.end())
      << "shows \"" << text << "\" while the program's clock read " << ClockText(before) << " to "
      << ClockText(after);
  return text;
}

// ---- The clock display -----------------------------------------------------

struct ClockCase {
  const char* name;
  const char* start;  // the program's clock at its start
};

class ClockDisplay : public testing::TestWithParam<ClockCase> {};

TEST_P(ClockDisplay, ShowsTheRunningLocalTimeWithoutLeadingZeros) {
  AppUnderTest app(ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"),
                                  GetParam().start));
  HWND display = WaitForControl(app.MainWindow(), "edtOrario");
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !TextOf(display).empty(); }, 5000)) << "the clock never showed";

  // Three readings, two seconds apart at least: the clock runs.
  std::string shown = ExpectDisplaysAppClock(app, display);
  for (int change = 0; change < 2; ++change) {
    ASSERT_TRUE(WaitFor([&] { return TextOf(display) != shown; }, 5000))
        << "the clock stands at " << shown;
    shown = ExpectDisplaysAppClock(app, display);
  }
}

INSTANTIATE_TEST_SUITE_P(
    E2E, ClockDisplay,
    testing::Values(ClockCase{"OneDigitEach", "2026-12-17 06:05:03"},   // 6:5:3
                    ClockCase{"PastMidnight", "2026-12-17 23:59:58"}),  // 0:0:0
    [](const testing::TestParamInfo<ClockCase>& info) { return info.param.name; });

// The test build notes each native timer it sets. Once the clock's tick is in
// step with the seconds, Wine's periodic timer keeps it there: shown for 5 s,
// then hidden in the tray for 5 s, it is not set again (a busy moment that
// delays one tick past the drift limit may align it once more: two timers),
// and the display runs on.
TEST(ClockTick, TheAlignedTimerIsNotSetAgainWhileItKeepsToTheSeconds) {
  AppUnderTest::Options options =
      ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
  options.exePath = TracedExeUnderTest();
  AppUnderTest app(options);
  HWND display = WaitForControl(app.MainWindow(), "edtOrario");
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(WaitFor([&] { return !TextOf(display).empty(); }, 5000)) << "the clock never showed";
  TraceReader trace(app, "SetTimer");
  ::Sleep(3000);  // aligning: a timer to the next second's start, then the periodic one
  const std::vector<std::string> aligning = trace.NewLines();
  EXPECT_NE(std::find(aligning.begin(), aligning.end(), "SetTimer 1000"), aligning.end())
      << "the periodic timer never started";
  ::Sleep(5000);
  std::vector<std::string> set = trace.NewLines();
  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);  // into the tray
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(app.MainWindow()); }, 5000));
  ::Sleep(5000);
  for (const std::string& line : trace.NewLines()) set.push_back(line);
  EXPECT_LE(set.size(), 2u) << "set again " << set.size() << " times";
  const std::string shown = ExpectDisplaysAppClock(app, display);
  EXPECT_TRUE(WaitFor([&] { return TextOf(display) != shown; }, 3000)) << "the clock stands";
}

// ---- Firing ----------------------------------------------------------------

// Starts the program a few seconds before midnight with the given files.
AppUnderTest::Options StartBeforeMidnight(const Files& files) {
  return ProgramOptions(files, kBeforeMidnight);
}

bool BeforeMidnight(const AppUnderTest& app) { return AppLocalTime(app).wHour == 23; }

// Arms an action by a real click on its box.
void Arm(const AppUnderTest& app, const char* box) {
  HWND hwnd = WaitForControl(app.MainWindow(), box);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000));
  Click(hwnd);
  ASSERT_TRUE(WaitFor([&] { return IsChecked(hwnd); }, 5000))
      << box
      << " did not arm; under the click: " << NameOf(WindowFromPoint(CenterOf(WindowRect(hwnd))))
      << ", in front: a window of class \"" << ClassOf(GetForegroundWindow()) << '"';
  ASSERT_TRUE(MessageBoxes(app.Pid()).empty())
      << "arming " << box << " said: " << MessageBoxText(MessageBoxes(app.Pid())[0]);
}

// Each line the helper writes: "hh:mm:ss.mmm|<its working folder>".
struct Launch {
  int hour = -1, minute = -1, second = -1;
  std::string folder;
};

Launch ReadLaunch(const std::string& path) {
  Launch launch;
  std::string line = ReadWholeFile(path);
  line = line.substr(0, line.find_first_of("\r\n"));
  size_t bar = line.find('|');
  if (bar == std::string::npos) return launch;
  std::sscanf(line.c_str(), "%d:%d:%d", &launch.hour, &launch.minute, &launch.second);
  launch.folder = line.substr(bar + 1);
  return launch;
}

TEST(Firing, LaunchesTheProgramAtMidnightInItsOwnFolder) {
  TempFolder own;
  const std::string helper = own.Path("alarm_helper.exe");
  ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
  AppUnderTest app(StartBeforeMidnight(QuietStart(own.Path("missing.wav"), helper)));

  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbProg"));
  ASSERT_TRUE(BeforeMidnight(app)) << "the start took too long for this clock";
  EXPECT_EQ(GetFileAttributesA(own.Path("launched.txt").c_str()), INVALID_FILE_ATTRIBUTES)
      << "launched at arming";

  ASSERT_TRUE(WaitFor([&] { return !ReadLaunch(own.Path("launched.txt")).folder.empty(); }, 15000))
      << "the program was not launched";
  Launch launch = ReadLaunch(own.Path("launched.txt"));
  // The helper notes its own start, a moment after the launch at 0:0:0.
  EXPECT_EQ(launch.hour, 0);
  EXPECT_EQ(launch.minute, 0);
  EXPECT_LT(launch.second, 10);
  EXPECT_STRCASEEQ(launch.folder.c_str(), own.Path().c_str()) << "working folder";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

TEST(Firing, PlaysTheSoundAgainAndAgainUntilTheBoxIsUnticked) {
  TempFolder own;
  const std::string sound = own.Path("alarm.wav");
  WriteWholeFile(sound, ToneWav(1.0));
  AppUnderTest app(StartBeforeMidnight(QuietStart(sound, own.Path("missing.exe"))));
  SoundFileWatch watch(app, sound);

  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbAllarme"));
  ASSERT_TRUE(BeforeMidnight(app)) << "the start took too long for this clock";
  EXPECT_EQ(watch.Position(), -1) << "the sound was opened at arming";

  ASSERT_TRUE(watch.WaitOpen(15000)) << "the sound never started";
  EXPECT_FALSE(BeforeMidnight(app)) << "the sound started before its time";
  EXPECT_TRUE(watch.WaitStartedOver(8000)) << "the sound did not play to its end and start again";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());

  // Unticking stops it: the position stands still for longer than the sound lasts.
  Click(FindControl(app.MainWindow(), "cbAllarme"));
  ASSERT_TRUE(
      WaitFor([&] { return !IsChecked(FindControl(app.MainWindow(), "cbAllarme")); }, 5000));
  const long long stopped = watch.Position();
  EXPECT_FALSE(watch.WaitMoved(stopped, 2500)) << "still playing after the box was unticked";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

// An alarm with nobody at the computer must ring: a missing program's box
// waits while the sound plays.
TEST(Firing, TheSoundRingsWhileTheMissingProgramsBoxWaits) {
  TempFolder own;
  const std::string helper = own.Path("alarm_helper.exe");
  const std::string sound = own.Path("alarm.wav");
  ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
  WriteWholeFile(sound, ToneWav(1.0));
  AppUnderTest app(StartBeforeMidnight(QuietStart(sound, helper)));
  SoundFileWatch watch(app, sound);

  // Arming checks that the program exists; it goes missing afterwards.
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbProg"));
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbAllarme"));
  ASSERT_TRUE(BeforeMidnight(app)) << "the start took too long for this clock";
  ASSERT_TRUE(DeleteFileA(helper.c_str()));

  HWND box = WaitForMessageBox(app.Pid(), 15000);
  ASSERT_NE(box, nullptr) << "no message at the alarm time";
  EXPECT_FALSE(BeforeMidnight(app));
  EXPECT_EQ(MessageBoxTitle(box), "Destolo 2.1");
  EXPECT_EQ(MessageBoxText(box), ShippedText("English", "Dialog", "string02"));
  EXPECT_TRUE(watch.WaitOpen(5000)) << "the sound did not start while the box waited";
  EXPECT_TRUE(watch.WaitStartedOver(8000)) << "the sound does not repeat";
  EXPECT_TRUE(IsWindowVisible(box)) << "the box still waits";

  ASSERT_TRUE(PressOk(box));
  EXPECT_TRUE(watch.WaitStartedOver(8000)) << "the sound stopped with the box";
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
  EXPECT_EQ(GetFileAttributesA(own.Path("launched.txt").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The traced build, its clock 20 s before midnight: time enough to arm
// through the tray too, and under qemu.
AppUnderTest::Options TracedBeforeMidnight(const Files& files) {
  AppUnderTest::Options options = ProgramOptions(files, "2026-12-17 23:59:40");
  options.exePath = TracedExeUnderTest();
  return options;
}

// A file of a type that no program opens. The shell is asked to show no
// error box of its own (SEE_MASK_FLAG_NO_UI, "SHELLEXECUTEINFOA" on
// learn.microsoft.com), and owns whatever else it shows by the program's
// window, not the desktop's, so a prompt cannot stay behind. The sound rings
// meanwhile; the failure is told once, in a box of ours, with Windows' reason.
TEST(Firing, AProgramTheShellCannotOpenIsToldOnceWhileTheSoundRings) {
  TempFolder own;
  const std::string program = own.Path("wake.destolo-nothing");
  const std::string sound = own.Path("alarm.wav");
  WriteWholeFile(program, "no program opens this");
  WriteWholeFile(sound, ToneWav(1.0));
  AppUnderTest app(TracedBeforeMidnight(QuietStart(sound, program)));
  TraceReader trace(app, "ShellExecute");
  SoundFileWatch watch(app, sound);
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbProg"));
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbAllarme"));
  ASSERT_TRUE(BeforeMidnight(app)) << "the start took too long for this clock";

  const std::string told = ShippedText("English", "Dialog", "string06") + "\n\n" + program + "\n";
  HWND box = WaitForMessageBox(app.Pid(), 60000);
  ASSERT_NE(box, nullptr) << "the failed launch was not told";
  EXPECT_TRUE(watch.WaitOpen(5000)) << "the sound did not start";
  EXPECT_TRUE(watch.WaitStartedOver(8000)) << "the sound does not repeat while a box waits";
  const std::string text = MessageBoxText(box);
  EXPECT_EQ(text.rfind(told, 0), 0u) << "not the program's box: " << text;
  EXPECT_GT(text.size(), told.size()) << "without Windows' reason";
  const std::vector<std::string> lines = trace.NewLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "ShellExecute " + program);
  EXPECT_EQ(lines[1], "ShellExecuteEx mask=0x500 owner=form")
      << "SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI, owned by the main window";
  EXPECT_EQ(lines[2].rfind("ShellExecuteEx answered error=", 0), 0u) << lines[2];
  EXPECT_NE(lines[2], "ShellExecuteEx answered error=0");
  ASSERT_TRUE(PressOk(box));
  ASSERT_TRUE(WaitFor([&] { return !IsWindow(box); }, 5000));
  EXPECT_EQ(WaitForMessageBox(app.Pid(), 3000), nullptr) << "the failure was told twice";
}

// "Shut down" chosen in the tray while the firing's box waits is meant for
// a later alarm: closing the box must not power the computer off.
TEST(Firing, ShutdownChosenDuringTheFiringsBoxWaitsForTheNextAlarm) {
  TempFolder own;
  const std::string helper = own.Path("alarm_helper.exe");
  ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
  AppUnderTest app(TracedBeforeMidnight(QuietStart(own.Path("missing.wav"), helper)));
  TraceReader trace(app, "ExitWindowsEx");
  ASSERT_NO_FATAL_FAILURE(Arm(app, "cbProg"));  // arming checks that the program exists
  ASSERT_TRUE(DeleteFileA(helper.c_str()));

  HWND box = WaitForMessageBox(app.Pid(), 60000);
  ASSERT_NE(box, nullptr) << "no message at the alarm time";
  ASSERT_TRUE(ChooseTrayItem(app, TrayItem::ShutDown));
  ASSERT_TRUE(WaitFor([&] { return IsChecked(FindControl(app.MainWindow(), "cbArresta")); }, 5000));
  ASSERT_TRUE(PressOk(box));
  Sleep(3000);
  EXPECT_EQ(trace.NewLines(), std::vector<std::string>{}) << "asked Windows to shut down";
  EXPECT_TRUE(IsWindow(app.MainWindow()));
}

}  // namespace
}  // namespace e2e
