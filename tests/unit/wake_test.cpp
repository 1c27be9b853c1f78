// Waking the computer for the alarm, and what a sleep or a clock change does
// to firing: the wake timer follows the armed time and boxes, a minute ahead
// of the alarm; a resume or a change inside the alarm minute fires once, one
// after it catches nothing up, and a clock set back reaches the minute again.
#include <optional>

#include "tests/unit/program_fixture.h"

namespace {

using Wake = std::optional<sim::WakeTime>;

// A tick "at once" after a jump comes through the message loop, after the
// shortest interval a Windows timer has (10 ms), on the system clock's next
// tick (15.625 ms apart); an aligned tick within two clock ticks of its
// second's start. Either within 32 ms.
constexpr uint32_t kAtOnce = 32;
constexpr uint32_t kDay = 24 * 3600 * 1000;

class WakeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
  }
  // Starts at that time with the program armed for 7:30.
  void StartArmed(int hour, int minute, int second) {
    sim::SetTime(hour, minute, second);
    Start();
    EnterTime("7", "30");
    sim::Click(*Form1->cbProg);
    ASSERT_EQ(AlarmHour + ":" + AlarmMinute, "7:30");
    ASSERT_TRUE(Form1->cbProg->Checked());
  }
  static size_t Fired() { return sim::Launches().size(); }
};

struct WakeCase {
  const char* name;
  int h, m, s;  // the clock when the alarm is armed
  const char* hour;
  const char* minute;
  sim::WakeTime expected;
};

const WakeCase kWakes[] = {
    {"LaterToday", 6, 0, 0, "7", "30", {0, 7, 29}},
    {"EarlierSoTomorrow", 12, 0, 0, "7", "30", {1, 7, 29}},
    {"InsideTheMinuteBeforeItAtItsStart", 7, 29, 0, "7", "30", {0, 7, 30}},
    {"InsideItSoTomorrow", 7, 30, 0, "7", "30", {1, 7, 29}},
    {"MidnightFromTheEvening", 23, 0, 0, "0", "0", {0, 23, 59}},
    {"MidnightFromItsLastMinute", 23, 59, 30, "0", "0", {1, 0, 0}},
    {"ATimeTypedWithALeadingZero", 6, 0, 0, "07", "05", {0, 7, 4}},
};

class WakeTimeTest : public WakeTest, public ::testing::WithParamInterface<WakeCase> {};

TEST_P(WakeTimeTest, SetAMinuteBeforeTheNextStartOfTheArmedMinute) {
  const WakeCase& c = GetParam();
  sim::SetTime(c.h, c.m, c.s);
  Start();
  EnterTime(c.hour, c.minute);
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt) << "nothing armed";
  sim::Click(*Form1->cbProg);
  EXPECT_EQ(sim::ArmedWakeTimer(), Wake(c.expected));
  Application->ReleaseForms();
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt) << "cancelled with the window";
}

INSTANTIATE_TEST_SUITE_P(Wake, WakeTimeTest, ::testing::ValuesIn(kWakes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WakeTest, FollowsArmingDisarmingAndTheTimeEntered) {
  StartArmed(12, 0, 0);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
  sim::Click(*Form1->cbProg);  // disarmed by its box
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt);
  sim::OnMenu([](TMenuItem&) { return Form1->AttivaArresta1; });
  sim::RightClickTray();  // the shutdown, from the tray
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));

  // Entering the hour field disarms everything. The shutdown armed again
  // from the tray meanwhile wakes for the hour then left in the field.
  Form1->edtOra->SetFocus();
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt);
  sim::RightClickTray();
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
  sim::Click(*Form1->lbOrario);  // back to the window: the field has the focus again
  sim::Type("13");
  sim::Click(*Form1->cbRiavvia);  // leaves the field, and replaces the shutdown
  EXPECT_EQ(AlarmHour, "13");
  EXPECT_TRUE(Form1->cbRiavvia->Checked());
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 13, 29}));
}

TEST_F(WakeTest, AfterFiringTheNextWakeIsTomorrow) {
  StartArmed(7, 29, 58);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 30}));
  sim::Advance(2500);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
}

TEST_F(WakeTest, TheWakeTimerWakesTheComputerAndTheAlarmFiresOnce) {
  StartArmed(22, 0, 0);
  const uint32_t slept = sim::Sleep(24 * 3600 * 1000);  // the lid is closed for the night
  EXPECT_EQ(slept, (9 * 60 + 29) * 60 * 1000u) << "woken at 7:29";
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:29:0");
  EXPECT_TRUE(sim::SystemHeld()) << "awake for the alarm minute, which is near";
  sim::AdvanceTo(7, 30, 0);
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:30:0");
  EXPECT_EQ(Fired(), 1u);
  EXPECT_FALSE(sim::SystemHeld()) << "nothing rings: the computer may sleep again";
  sim::Advance(5000);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
  sim::Advance(3 * 60 * 1000);
  EXPECT_TRUE(sim::Asleep()) << "nobody came: asleep two minutes after the firing";
}

TEST_F(WakeTest, WakeZeroInTheOptionsLeavesTheComputerAsleep) {
  sim::WriteFile(Utf8(kOptions), sim::ReadFile(Utf8(kOptions)) + "Wake=0\r\n");
  StartArmed(22, 0, 0);
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt);
  EXPECT_EQ(sim::Sleep(10 * 3600 * 1000), 10 * 3600 * 1000u) << "slept through";
  EXPECT_EQ(Fired(), 0u);
}

struct JumpCase {
  const char* name;
  int h, m, s;                 // the clock before the jump
  std::function<void()> jump;  // a sleep or a clock change
  size_t fired;                // launches right after it
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class JumpTest : public WakeTest, public ::testing::WithParamInterface<JumpCase> {};

TEST_P(JumpTest, FiresOnlyWhenItLandsInsideTheAlarmMinute) {
  const JumpCase& c = GetParam();
  sim::WriteFile(Utf8(kOptions),
                 sim::ReadFile(Utf8(kOptions)) + "Wake=0\r\n");  // only the jump moves time
  StartArmed(c.h, c.m, c.s);
  sim::Advance(1010);  // one ordinary tick first
  c.jump();
  sim::Advance(kAtOnce);
  EXPECT_EQ(Fired(), c.fired);
  sim::Advance(3000);
  EXPECT_EQ(Fired(), c.fired) << "never twice";
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt) << "waking is off";
}

const JumpCase kJumps[] = {
    {"ResumeInsideTheMinute", 7, 29, 50, [] { sim::Sleep(14000); }, 1},
    {"ResumeAfterTheMinute", 7, 29, 50, [] { sim::Sleep(80000); }, 0},
    {"ClockSetForwardIntoTheMinute", 7, 0, 0, [] { sim::ChangeClock(7, 30, 20); }, 1},
    {"ClockSetForwardPastTheMinute", 7, 0, 0, [] { sim::ChangeClock(7, 31, 0); }, 0},
    // The alarm fires at 7:30; the lid is closed at 7:30:40 and opened the
    // next day at 7:30:20: the same minute of another day.
    {"ResumeADayLaterInsideTheMinute", 7, 29, 59,
     [] {
       sim::AdvanceTo(7, 30, 40);
       sim::Sleep(kDay - 20000);
     },
     2},
    {"ClockSetForwardByADayInsideTheMinute", 7, 29, 59,
     [] {
       sim::AdvanceTo(7, 30, 30);
       sim::MoveClock(kDay);
     },
     2},
    {"ClockSetToSecondZeroTwiceInOneSecond", 7, 0, 0,
     [] {
       sim::ChangeClock(7, 30, 0);
       sim::Advance(kAtOnce);
       sim::ChangeClock(7, 30, 0);  // Windows reports a resume twice
     },
     1},
};

INSTANTIATE_TEST_SUITE_P(Wake, JumpTest, ::testing::ValuesIn(kJumps),
                         [](const auto& info) { return std::string(info.param.name); });

// A firing that stops in a box or an error has set tomorrow's wake already:
// a box waits for a user who is asleep while the computer sleeps again.
struct StoppedFiring {
  const char* name;
  void (*arm)();
  const char* box;
};

const StoppedFiring kStoppedFirings[] = {
    {"SoundThePlayerCannotOpen",
     [] {
       sim::Click(*Form1->cbAllarme);
       SoundFile = "C:\\Media\\ring.ogg";  // chosen with the all-files filter
       sim::WriteFile(Utf8(SoundFile), "OggS");
     },
     "The specified device is not open or is not recognized by MCI."},
    {"ProgramGoneMissing",
     [] {
       sim::Click(*Form1->cbProg);
       SoftwareFile = "C:\\Tools\\gone.exe";
     },
     "EN-string02"},
};

class StoppedFiringTest : public WakeTest,
                          public ::testing::WithParamInterface<StoppedFiring> {};

TEST_P(StoppedFiringTest, StillWakesTomorrow) {
  const StoppedFiring& c = GetParam();
  sim::SetTime(7, 29, 58);
  Start();
  EnterTime("7", "30");
  c.arm();
  std::optional<uint32_t> slept;
  sim::OnBox([&](const sim::Box& box) {
    EXPECT_EQ(box.text, c.box);
    if (!slept) slept = sim::Sleep(kDay);  // nobody answers; the computer sleeps
  });
  sim::Advance(2500);
  ASSERT_TRUE(slept.has_value()) << "the firing showed its box";
  const native::SystemTime woken = native::LocalTime();
  EXPECT_EQ(woken.hour * 60 + woken.minute, 7 * 60 + 29) << "woken the next morning";
  EXPECT_LT(*slept, kDay);
}

INSTANTIATE_TEST_SUITE_P(Wake, StoppedFiringTest, ::testing::ValuesIn(kStoppedFirings),
                         [](const auto& info) { return std::string(info.param.name); });

// The wake timer is set from one reading of the clock: one taken in the last
// instant of the evening, and a second one just after midnight, would put
// the wake a day late.
TEST_F(WakeTest, ArmedInTheLastInstantBeforeMidnightWakesTheNextMorning) {
  StartArmed(23, 0, 0);
  sim::Click(*Form1->cbProg);  // disarmed
  sim::SetTime(23, 59, 59, 995);
  sim::SetClockReadStep(10);  // midnight passes while the clock is read
  sim::Click(*Form1->cbProg);
  sim::SetClockReadStep(0);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
  sim::Sleep(kDay);
  const native::SystemTime woken = native::LocalTime();
  EXPECT_EQ(woken.hour * 60 + woken.minute, 7 * 60 + 29) << "woken this morning";
  EXPECT_EQ(woken.day, 18);
}

TEST_F(WakeTest, ClockSetBackAcrossTheMinuteWakesAgainButFiresOnce) {
  StartArmed(7, 29, 58);
  sim::Advance(2500);
  ASSERT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
  sim::ChangeClock(7, 29, 50);
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:29:50");
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 30})) << "today again";
  sim::Advance(11000);
  EXPECT_EQ(Fired(), 1u) << "the minute it fired in, in UTC";
}

TEST_F(WakeTest, AClockChangeShowsTheNewTimeAtOnce) {
  StartArmed(12, 0, 0);
  sim::Advance(300);
  sim::ChangeClock(15, 45, 10);
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "15:45:10");
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 29}));
}

}  // namespace
