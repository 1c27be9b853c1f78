// When the clock ticks: just after each second begins, and a tick that comes
// late within the alarm minute still fires once.
#include "tests/unit/program_fixture.h"

namespace {

class TickTimingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    StoreUsablePaths();
    Start();
    ArmWithoutReaction(Form1->cbProg);
  }
  size_t Fired() { return sim::Launches().size(); }
};

TEST_F(TickTimingTest, TicksComeJustAfterEachSecondBegins) {
  std::vector<native::SystemTime> ticks;
  Form1->Timer1->SetOnTimer([&](TObject*) { ticks.push_back(native::LocalTime()); });
  sim::SetTime(10, 0, 0, 300);  // the clock is set while a tick is pending
  sim::Advance(5000);
  ASSERT_GE(ticks.size(), 5u);
  // The first tick was due before the clock was set; from then on each one
  // comes 5 ms into a new second, once a second.
  for (size_t i = 1; i < ticks.size(); ++i) EXPECT_EQ(ticks[i].milliseconds, 5) << i;
  for (size_t i = 2; i < ticks.size(); ++i) {
    EXPECT_EQ((ticks[i].second + 60 - ticks[i - 1].second) % 60, 1) << i;
  }
}

TEST_F(TickTimingTest, ALateTickWithinTheAlarmMinuteFiresOnce) {
  for (int late : {1, 2, 59}) {
    SCOPED_TRACE(late);
    AlarmHour = "7";
    AlarmMinute = "0";
    size_t before = Fired();
    TickAt(6, 59, 59);
    TickAt(7, 0, late);  // second 0 was skipped
    EXPECT_EQ(Fired() - before, 1u);
    if (late < 59) TickAt(7, 0, late + 1);
    EXPECT_EQ(Fired() - before, 1u) << "never twice";
  }
}

TEST_F(TickTimingTest, NothingIsCaughtUpWithoutASkippedSecondZero) {
  AlarmHour = "7";
  AlarmMinute = "0";
  TickAt(7, 0, 3);  // the window's first tick
  EXPECT_EQ(Fired(), 0u);
  TickAt(8, 0, 9);
  AlarmHour = "8";  // stored in the middle of its own minute
  TickAt(8, 0, 10);
  EXPECT_EQ(Fired(), 0u);
  TickAt(8, 0, 59);
  TickAt(8, 1, 1);  // a later minute
  EXPECT_EQ(Fired(), 0u);
}

TEST_F(TickTimingTest, TwoTicksWithinSecondZeroStillBothFire) {
  AlarmHour = "9";
  AlarmMinute = "30";
  TickAt(9, 29, 59);
  sim::SetTime(9, 30, 0, 5);
  Form1->Timer1->NativeTick();
  sim::SetTime(9, 30, 0, 900);
  Form1->Timer1->NativeTick();
  EXPECT_EQ(Fired(), 2u);
}

}  // namespace
