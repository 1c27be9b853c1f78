// Arming the four actions of the real program: its check boxes clicked with
// the mouse, its tray menu items chosen with the keyboard. The menu's marks
// cannot be read from another process; they show through what choosing an
// item does: it arms its action when the mark is clear and disarms it when
// the mark is set, so a mark out of step with its box turns a choice around.
#include <windows.h>

#include <gtest/gtest.h>
#include <mmsystem.h>

#include <stdexcept>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

// Midday: far from the start-up alarm time 0:0, so nothing armed here fires.
const char kMidday[] = "2026-12-17 12:00:00";

// The checked boxes, in the order of the window: "sound program shutdown restart".
std::string Armed(const AppUnderTest& app) {
  const std::pair<const char*, const char*> boxes[] = {{"cbAllarme", "sound"},
                                                       {"cbProg", "program"},
                                                       {"cbArresta", "shutdown"},
                                                       {"cbRiavvia", "restart"}};
  std::string armed;
  for (const auto& box : boxes) {
    if (!IsChecked(FindControl(app.MainWindow(), box.first))) continue;
    if (!armed.empty()) armed += " ";
    armed += box.second;
  }
  return armed;
}

// A sound and a program that exist, in a folder of the test's own.
struct UsableFiles {
  TempFolder own;
  std::string sound = own.Path("alarm.wav");
  std::string program = own.Path("alarm_helper.exe");
  UsableFiles() {
    WriteWholeFile(sound, ToneWav(1.0));
    if (!CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), program.c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper");
  }
};

// ---- Boxes and tray items --------------------------------------------------

enum class Action { Sound, Program, Shutdown, Restart };
enum class Route { Box, Tray };

const char* BoxOf(Action action) {
  const char* boxes[] = {"cbAllarme", "cbProg", "cbArresta", "cbRiavvia"};
  return boxes[static_cast<int>(action)];
}

TrayItem ItemOf(Action action) {
  const TrayItem items[] = {TrayItem::SoundAlarm, TrayItem::RunProgram, TrayItem::ShutDown,
                            TrayItem::Restart};
  return items[static_cast<int>(action)];
}

// Clicks the action's box or chooses its tray item.
void Toggle(const AppUnderTest& app, Action action, Route route) {
  if (route == Route::Box) {
    Click(FindControl(app.MainWindow(), BoxOf(action)));
  } else {
    ASSERT_TRUE(ChooseTrayItem(app, ItemOf(action)));
  }
}

struct Step {
  Route route;
  Action action;
  const char* then;  // the boxes checked afterwards
};

// The tables below read as sentences.
using enum Action;
using enum Route;

struct ArmingCase {
  const char* name;
  std::vector<Step> steps;
};

// Failures name the case, not its bytes.
void PrintTo(const ArmingCase& c, std::ostream* os) { *os << c.name; }

// Each step either clicks a box or chooses a tray item; both files are usable.
const ArmingCase kArmingCases[] = {
    {"ShutdownAndRestartExcludeEverythingElse",
     {{Box, Sound, "sound"},
      {Box, Program, "sound program"},
      {Box, Shutdown, "shutdown"},
      {Box, Sound, "sound"},
      {Box, Program, "sound program"},
      {Box, Restart, "restart"},
      {Box, Program, "program"},
      {Box, Shutdown, "shutdown"},
      {Box, Restart, "restart"},
      {Box, Shutdown, "shutdown"},
      {Box, Shutdown, ""}}},
    {"TrayItemsFollowTheBoxes",
     {{Box, Sound, "sound"},
      {Tray, Sound, ""},
      {Tray, Sound, "sound"},
      {Box, Sound, ""},
      {Tray, Program, "program"},
      {Box, Program, ""},
      {Box, Restart, "restart"},
      {Tray, Restart, ""}}},
    {"TrayItemsFollowTheExclusions",
     {{Tray, Sound, "sound"},
      {Tray, Program, "sound program"},
      {Tray, Shutdown, "shutdown"},  // clears the marks of sound and program
      {Tray, Sound, "sound"},        // and clears the shutdown's mark
      {Box, Restart, "restart"},
      {Tray, Shutdown, "shutdown"},
      {Tray, Restart, "restart"},  // the restart's mark went with its box
      {Tray, Restart, ""}}},
};

class Arming : public testing::TestWithParam<ArmingCase> {};

TEST_P(Arming, BoxesAndTrayItemsStayInStep) {
  UsableFiles files;
  AppUnderTest app(ProgramOptions(QuietStart(files.sound, files.program), kMidday));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));

  int number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE(testing::Message()
                 << "step " << ++number << ": "
                 << (step.route == Route::Box ? "click " : "tray item of ") << BoxOf(step.action));
    ASSERT_NO_FATAL_FAILURE(Toggle(app, step.action, step.route));
    WaitFor([&] { return Armed(app) == step.then; }, 3000);
    ASSERT_EQ(Armed(app), step.then);
    ASSERT_TRUE(MessageBoxes(app.Pid()).empty()) << MessageBoxText(MessageBoxes(app.Pid())[0]);
  }
}

INSTANTIATE_TEST_SUITE_P(E2E, Arming, testing::ValuesIn(kArmingCases),
                         [](const testing::TestParamInfo<ArmingCase>& info) {
                           return info.param.name;
                         });

// ---- A file that is not usable ---------------------------------------------

struct RefusedCase {
  const char* name;
  Route route;
  Action action;
  bool fileChosen;      // false: the options name no file; true: a missing one
  const char* message;  // key of the message shown
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

const RefusedCase kRefusedCases[] = {
    {"NoSoundByBox", Box, Sound, false, "string03"},
    {"NoSoundFromTray", Tray, Sound, false, "string03"},
    {"MissingSoundByBox", Box, Sound, true, "string04"},
    {"MissingSoundFromTray", Tray, Sound, true, "string04"},
    {"NoProgramFromTray", Tray, Program, false, "string01"},
    {"MissingProgramByBox", Box, Program, true, "string02"},
};

class RefusedArming : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedArming, ShowsItsMessageOnceAndLeavesTheActionDisarmed) {
  const RefusedCase& c = GetParam();
  UsableFiles files;
  const std::string unusable = c.fileChosen ? files.own.Path("missing") : "";
  const bool sound = c.action == Action::Sound;
  AppUnderTest app(ProgramOptions(
      QuietStart(sound ? unusable : files.sound, sound ? files.program : unusable), kMidday));
  if (!c.fileChosen) {  // the start-up warns about the file not chosen
    HWND warning = WaitForMessageBox(app.Pid(), 10000);
    ASSERT_NE(warning, nullptr);
    ASSERT_EQ(MessageBoxText(warning), ShippedText("English", "Dialog", c.message));
    ASSERT_TRUE(PressOk(warning));
  }
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND box = FindControl(app.MainWindow(), BoxOf(c.action));
  Click(FindControl(app.MainWindow(), "cbRiavvia"));
  ASSERT_TRUE(WaitFor([&] { return Armed(app) == "restart"; }, 3000));

  // Twice: after the first refusal the mark is clear again, so the second
  // attempt arms again rather than disarms.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    SCOPED_TRACE(testing::Message() << "attempt " << attempt);
    ASSERT_NO_FATAL_FAILURE(Toggle(app, c.action, c.route));
    HWND message = WaitForMessageBox(app.Pid(), 5000);
    ASSERT_NE(message, nullptr) << "no message";
    EXPECT_EQ(MessageBoxTitle(message), "Destolo 2.1");
    EXPECT_EQ(MessageBoxText(message), ShippedText("English", "Dialog", c.message));
    // While the message is open the box shows its new check; the
    // restart went already, before the file was looked at.
    EXPECT_TRUE(IsChecked(box)) << "unchecked before the message was answered";
    EXPECT_FALSE(IsChecked(FindControl(app.MainWindow(), "cbRiavvia")));

    ASSERT_TRUE(PressOk(message));
    EXPECT_TRUE(WaitFor([&] { return !IsChecked(box); }, 3000)) << "armed with an unusable file";
    EXPECT_EQ(WaitForMessageBox(app.Pid(), 1500), nullptr) << "a second message";
    EXPECT_EQ(Armed(app), "");
  }
}

INSTANTIATE_TEST_SUITE_P(E2E, RefusedArming, testing::ValuesIn(kRefusedCases),
                         [](const testing::TestParamInfo<RefusedCase>& info) {
                           return info.param.name;
                         });

// ---- A sound the player refuses -------------------------------------------

// What MCI says, to this process, of opening the file as the player does;
// empty when it opens.
std::string MciRefusal(const std::string& file) {
  MCI_OPEN_PARMSA open{};
  open.lpstrElementName = file.c_str();
  const MCIERROR error =
      mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  if (!error) {
    mciSendCommandA(open.wDeviceID, MCI_CLOSE, MCI_WAIT, 0);
    return "";
  }
  char text[256] = "";
  mciGetErrorStringA(error, text, sizeof text);
  return text;
}

class PlayerRefusal : public testing::TestWithParam<Route> {};

TEST_P(PlayerRefusal, IsToldWithItsReasonWhenArmedAndTheArmingStands) {
  UsableFiles files;
  const std::string junk = files.own.Path("nothing.wav");
  WriteWholeFile(junk, std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8));
  const std::string reason = MciRefusal(junk);
  ASSERT_FALSE(reason.empty()) << "Wine's player opens a few bytes of nothing";
  AppUnderTest app(ProgramOptions(QuietStart(junk, files.program), kMidday));
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));

  ASSERT_NO_FATAL_FAILURE(Toggle(app, Action::Sound, GetParam()));
  HWND message = WaitForMessageBox(app.Pid(), 5000);
  ASSERT_NE(message, nullptr) << "not told";
  EXPECT_EQ(MessageBoxTitle(message), "Destolo 2.1");
  EXPECT_EQ(MessageBoxText(message),
            ShippedText("English", "Dialog", "string11") + "\n\n" + junk + "\n" + reason);
  ASSERT_TRUE(PressOk(message));
  EXPECT_EQ(WaitForMessageBox(app.Pid(), 1500), nullptr) << "told twice";
  EXPECT_EQ(Armed(app), "sound");
}

INSTANTIATE_TEST_SUITE_P(E2E, PlayerRefusal, testing::Values(Route::Box, Route::Tray),
                         [](const testing::TestParamInfo<Route>& info) {
                           return info.param == Route::Box ? "ByBox" : "FromTray";
                         });

// ---- Disarming a ringing sound ---------------------------------------------

struct RingingCase {
  const char* name;
  Route route;
  Action action;
  const char* then;  // the boxes checked afterwards
  bool stops;
};

void PrintTo(const RingingCase& c, std::ostream* os) { *os << c.name; }

const RingingCase kRingingCases[] = {
    {"SoundTrayItemStopsIt", Tray, Sound, "", true},
    {"RestartBoxStopsIt", Box, Restart, "restart", true},
    {"ShutdownTrayItemStopsIt", Tray, Shutdown, "shutdown", true},
    {"ProgramBoxLetsItRing", Box, Program, "sound program", false},
};

class RingingSound : public testing::TestWithParam<RingingCase> {};

TEST_P(RingingSound, StopsWhenTheSoundIsDisarmed) {
  const RingingCase& c = GetParam();
  UsableFiles files;
  AppUnderTest app(ProgramOptions(QuietStart(files.sound, files.program), "2026-12-17 23:59:55"));
  SoundFileWatch watch(app, files.sound);
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  Click(FindControl(app.MainWindow(), "cbAllarme"));
  ASSERT_TRUE(WaitFor([&] { return Armed(app) == "sound"; }, 3000));
  ASSERT_EQ(AppLocalTime(app).wHour, 23) << "the start took too long for this clock";

  ASSERT_TRUE(watch.WaitOpen(15000)) << "the sound never started";
  ASSERT_TRUE(watch.WaitStartedOver(8000)) << "the sound does not ring";

  ASSERT_NO_FATAL_FAILURE(Toggle(app, c.action, c.route));
  ASSERT_TRUE(WaitFor([&] { return Armed(app) == c.then; }, 3000)) << "armed: " << Armed(app);
  // Once the program has handled everything before this message, the
  // reaction is over: a sound that still plays moves on within its length.
  DWORD_PTR ignored;
  ASSERT_TRUE(SendMessageTimeoutA(app.MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &ignored));
  if (c.stops) {
    const long long stopped = watch.Position();
    EXPECT_FALSE(watch.WaitMoved(stopped, 2500)) << "still ringing";
  } else {
    EXPECT_TRUE(watch.WaitStartedOver(5000)) << "the sound stopped";
  }
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(E2E, RingingSound, testing::ValuesIn(kRingingCases),
                         [](const testing::TestParamInfo<RingingCase>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace e2e
