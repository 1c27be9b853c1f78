// Waking the computer for the alarm, and what a sleep or a clock change does
// to firing: the wake timer follows the armed time and boxes, a resume or a
// change inside the alarm minute fires once, one after it catches nothing up,
// and a clock set back reaches the minute again.
#include <optional>

#include "tests/unit/program_fixture.h"

namespace {

using Wake = std::optional<sim::WakeTime>;

// A tick "at once" after a jump comes through the message loop, after the
// shortest interval a Windows timer has.
constexpr uint32_t kAtOnce = 10;

class WakeTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    InstallLanguage("English.ini", "EN-");
    StoreUsablePaths();
  }
  // The user types the time into the two fields; clicking a box then
  // leaves the minute field, which stores both.
  static void EnterTime(const std::string& hour, const std::string& minute) {
    Form1->edtOra->SetFocus();
    sim::Type(hour);
    Form1->edtMinuti->SetFocus();
    sim::Type(minute);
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

TEST_F(WakeTest, SetForTheNextStartOfTheArmedMinute) {
  struct Case {
    const char* name;
    int h, m, s;
    const char* hour;
    const char* minute;
    Wake expected;
  };
  const Case cases[] = {
      {"later today", 6, 0, 0, "7", "30", sim::WakeTime{0, 7, 30}},
      {"earlier: tomorrow", 12, 0, 0, "7", "30", sim::WakeTime{1, 7, 30}},
      {"a second before it", 7, 29, 59, "7", "30", sim::WakeTime{0, 7, 30}},
      {"inside it: tomorrow", 7, 30, 0, "7", "30", sim::WakeTime{1, 7, 30}},
      {"midnight from the evening", 23, 59, 30, "0", "0", sim::WakeTime{1, 0, 0}},
      {"a time typed with a leading zero", 6, 0, 0, "07", "05", sim::WakeTime{0, 7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Reset();
    SetUp();
    sim::SetTime(c.h, c.m, c.s);
    Start();
    EnterTime(c.hour, c.minute);
    EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt) << "nothing armed";
    sim::Click(*Form1->cbProg);
    EXPECT_EQ(sim::ArmedWakeTimer(), c.expected);
    Application->ReleaseForms();
    EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt) << "cancelled with the window";
  }
}

TEST_F(WakeTest, FollowsArmingDisarmingAndTheTimeEntered) {
  StartArmed(12, 0, 0);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
  sim::Click(*Form1->cbProg);  // disarmed by its box
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt);
  sim::OnMenu([](TMenuItem&) { return Form1->AttivaArresta1; });
  sim::RightClickTray();  // the shutdown, from the tray
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));

  // Entering the hour field disarms everything. The shutdown armed again
  // from the tray meanwhile wakes for the hour then left in the field.
  Form1->edtOra->SetFocus();
  EXPECT_EQ(sim::ArmedWakeTimer(), std::nullopt);
  sim::RightClickTray();
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
  sim::Click(*Form1->lbOrario);  // back to the window: the field has the focus again
  sim::Type("13");
  sim::Click(*Form1->cbRiavvia);  // leaves the field, and replaces the shutdown
  EXPECT_EQ(AlarmHour, "13");
  EXPECT_TRUE(Form1->cbRiavvia->Checked());
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 13, 30}));
}

TEST_F(WakeTest, AfterFiringTheNextWakeIsTomorrow) {
  StartArmed(7, 29, 58);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 30}));
  sim::Advance(2500);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
}

TEST_F(WakeTest, TheWakeTimerWakesTheComputerAndTheAlarmFiresOnce) {
  StartArmed(22, 0, 0);
  const uint32_t slept = sim::Sleep(24 * 3600 * 1000);  // the lid is closed for the night
  EXPECT_EQ(slept, (9 * 60 + 30) * 60 * 1000u) << "woken at 7:30";
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:30:0");
  EXPECT_EQ(Fired(), 1u);
  sim::Advance(5000);
  EXPECT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
}

TEST_F(WakeTest, WakeZeroInTheOptionsLeavesTheComputerAsleep) {
  sim::WriteFile(kOptions, sim::ReadFile(kOptions) + "Wake=0\r\n");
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
  sim::WriteFile(kOptions, sim::ReadFile(kOptions) + "Wake=0\r\n");  // only the jump moves time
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

TEST_F(WakeTest, ClockSetBackAcrossTheMinuteFiresAgain) {
  StartArmed(7, 29, 58);
  sim::Advance(2500);
  ASSERT_EQ(Fired(), 1u);
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
  sim::ChangeClock(7, 29, 50);  // as on the night daylight saving time ends, by the hour
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "7:29:50");
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{0, 7, 30})) << "today again";
  sim::Advance(11000);
  EXPECT_EQ(Fired(), 2u);
}

TEST_F(WakeTest, AClockChangeShowsTheNewTimeAtOnce) {
  StartArmed(12, 0, 0);
  sim::Advance(300);
  sim::ChangeClock(15, 45, 10);
  sim::Advance(kAtOnce);
  EXPECT_EQ(Form1->edtOrario->Text(), "15:45:10");
  EXPECT_EQ(sim::ArmedWakeTimer(), (sim::WakeTime{1, 7, 30}));
}

}  // namespace
