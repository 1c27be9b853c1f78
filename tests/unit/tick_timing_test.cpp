// When the clock ticks: as soon after each second begins as Windows' timers
// allow, set again only when the ticks drift, and a tick that comes late
// within the alarm minute still fires once.
#include <algorithm>

#include "platform/sysutils.h"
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

TEST_F(TickTimingTest, TicksComeAsSoonAfterEachSecondBeginsAsTheClockAllows) {
  // 1 ms: a program asked for the finest resolution (timeBeginPeriod);
  // 15.625 ms: Windows' default. A timer set between two clock ticks starts
  // counting at the next, so the periodic timer may lag by two of them.
  for (const auto& [resolutionUs, latest] : {std::pair{1000u, 1}, std::pair{15625u, 32}}) {
    SCOPED_TRACE(resolutionUs);
    sim::SetTimerResolution(resolutionUs);
    std::vector<native::SystemTime> ticks;
    Form1->Timer1->SetOnTimer([&](TObject*) { ticks.push_back(native::LocalTime()); });
    sim::SetTime(10, 0, 0, 300);  // the clock is set while a tick is pending
    sim::Advance(5000);
    ASSERT_GE(ticks.size(), 5u);
    // The first tick was due before the clock was set; from then on each
    // one comes early in a new second, once a second.
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_LE(ticks[i].milliseconds, latest) << i;
    for (size_t i = 2; i < ticks.size(); ++i) {
      EXPECT_EQ((ticks[i].second + 60 - ticks[i - 1].second) % 60, 1) << i;
    }
  }
}

struct DriftCase {
  const char* what;
  uint32_t resolutionUs;
  int64_t adjust;  // the clock corrected by this much, in the middle of a second 5 s in; 0: not
  int minStarts, maxStarts;
  int latestBehind;  // the most a read of the display may lag into a new second, in ms
};

// The program's display is read every millisecond for 20 s, the window shown
// or hidden in the tray: it shows the true second but in the first moments
// of one, before its tick, and the timer is set again only when the ticks
// drifted off the seconds (two native timers: one to align, then the
// periodic one).
TEST_F(TickTimingTest, TheDisplayKeepsToTheSecondWhileTheTimerIsSetAgainOnlyOnDrift) {
  // clang-format off
  const DriftCase cases[] = {
      {"64 clock ticks a second: a second is 64 of them, never a drift", 15625, 0, 0, 0, 32},
      {"1 ms clock ticks", 1000, 0, 0, 0, 1},
      // Older machines tick every 15.6 ms: a 1000 ms timer expires on the
      // 65th, 14 ms late each period, so it drifts past the limit every few
      // seconds.
      {"15.6 ms clock ticks", 15600, 0, 8, 14, 40 + 16},
      {"the clock corrected 60 ms back: a tick in the old second", 15625, -60, 2, 2, 32},
      {"the clock corrected 100 ms on: a late tick", 15625, 100, 2, 2, 100 + 32},
  };
  // clang-format on
  for (const DriftCase& c : cases) {
    for (const bool hidden : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (hidden ? ", hidden" : ", shown"));
      sim::SetTimerResolution(c.resolutionUs);
      sim::Advance(7);             // the clock's ticks fall off the seconds' starts
      sim::ChangeClock(10, 0, 0);  // aligns the timer anew
      sim::Advance(3000);
      if (hidden) {
        Form1->NativeCloseRequest();
        ASSERT_FALSE(sim::IsVisible(*Form1));
      } else {
        sim::ClickTray();
        ASSERT_TRUE(sim::IsVisible(*Form1));
      }
      const int startsBefore = sim::TimerStarts(*Form1->Timer1);
      int latestBehind = 0;
      bool adjusted = false;
      for (int ms = 0; ms < 20000; ++ms) {
        if (c.adjust && !adjusted && ms >= 5000 && native::LocalTime().milliseconds == 500) {
          sim::AdjustClock(c.adjust);
          adjusted = true;
        }
        sim::Advance(1);
        const native::SystemTime now = native::LocalTime();
        const std::string shown = Form1->edtOrario->Text();
        if (shown == IntToStr(now.hour) + ":" + IntToStr(now.minute) + ":" + IntToStr(now.second))
          continue;
        const int previous = (now.second + 59) % 60;  // no minute ends in this run but in the 59th
        EXPECT_EQ(shown.substr(shown.rfind(':') + 1), IntToStr(previous)) << "at " << ms;
        latestBehind = std::max<int>(latestBehind, now.milliseconds);
      }
      EXPECT_LE(latestBehind, c.latestBehind);
      const int starts = sim::TimerStarts(*Form1->Timer1) - startsBefore;
      EXPECT_GE(starts, c.minStarts);
      EXPECT_LE(starts, c.maxStarts);
    }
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

// The alarm fires once for one alarm minute, however the ticks fall around
// its second 0: with the real timer, the clock's reading and the display.
struct OnceCase {
  const char* what;
  int64_t adjust;     // the time service sets the clock by this much, 15 ms after second 0
  uint32_t readStep;  // the clock moves this much while it is read
};

TEST_F(TickTimingTest, OneAlarmMinuteFiresOnceWhateverTheTicksDo) {
  const OnceCase cases[] = {
      {"the clock set back 20 ms just after the tick", -20, 0},
      {"set back 60 ms", -60, 0},
      {"set back 150 ms", -150, 0},
      {"set back 250 ms", -250, 0},
      // A late tick read at 6:59:59.995 whose handler would read the clock
      // again in 7:00:00, then the tick aligned again in 7:00:00.
      {"a late tick read across the minute", 0, 10},
  };
  for (const OnceCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (&c != cases) {  // a fresh run for each case
      TearDown();
      SetUp();
    }
    AlarmHour = "7";
    AlarmMinute = "0";
    sim::SetTime(6, 59, 55);
    Form1->NativeClockChanged();
    sim::Advance(100);
    if (c.readStep) {
      sim::SetTime(6, 59, 59, 990);
      sim::SetClockReadStep(c.readStep);
      Form1->Timer1->NativeTick();  // reads 6:59:59.990, and the display says so
      sim::SetClockReadStep(0);
      EXPECT_EQ(Form1->edtOrario->Text(), "6:59:59");
      EXPECT_EQ(Fired(), 0u) << "the handler keeps to the time the timer read";
    } else {
      sim::AdvanceTo(7, 0, 0);
      sim::Advance(15);
      ASSERT_EQ(Fired(), 1u);
      sim::AdjustClock(c.adjust);
    }
    sim::Advance(5000);
    EXPECT_EQ(Fired(), 1u);
  }
}

// The hour that comes twice when daylight saving time ends is another hour
// in UTC: an alarm in it fires again, as the README says, while the clock
// the user sets back across the minute does not fire it twice.
TEST_F(TickTimingTest, TheRepeatedHourFiresAgainAClockSetBackDoesNot) {
  AlarmHour = "2";
  AlarmMinute = "30";
  sim::SetTime(2, 29, 58);
  Form1->NativeClockChanged();
  sim::Advance(3000);
  ASSERT_EQ(Fired(), 1u);
  sim::ChangeClock(2, 29, 50);
  sim::Advance(15000);
  EXPECT_EQ(Fired(), 1u) << "the same minute in UTC";
  sim::ShiftDaylightSaving(-60 * 60 * 1000);  // 3:00 becomes 2:00 again
  sim::AdvanceTo(2, 30, 1);
  EXPECT_EQ(Fired(), 2u);
}

}  // namespace
