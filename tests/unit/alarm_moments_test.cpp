// The alarm's moments read off its ticks alone, without a window: when it
// fires, when a snoozed ring is due, and which alarm went by with no tick.
#include <gtest/gtest.h>

#include "alarm/alarm_moments.h"
#include "platform/sysutils.h"

namespace {

// A reading of the clock on 2026-12-18 plus days, at an hour an hour ahead of
// UTC; shift moves the local time against UTC (daylight saving time).
native::SystemTime At(int days, int hour, int minute, int second, int shiftMinutes = 0) {
  int year, month, day;
  DaysToDate(DateToDays(2026, 12, 18) + days, year, month, day);
  native::SystemTime time{static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
                          static_cast<uint16_t>(second), 0,
                          static_cast<uint16_t>(year), static_cast<uint16_t>(month),
                          static_cast<uint16_t>(day)};
  time.utcMinute = AlarmMoments::LocalMinute(time) - 60 - shiftMinutes;
  return time;
}

struct MissedCase {
  const char* what;
  native::SystemTime before, after;  // two ticks with nothing between them
  bool armed;
  std::optional<std::string> missed;  // the alarm (7:00) told as missed, H:MM
  bool fires;
};

TEST(AlarmMomentsTest, AnAlarmMinuteThatNoTickSawIsToldOnceAndNeverFiresLate) {
  // clang-format off
  const MissedCase cases[] = {
      {"asleep from 6:58 to 7:30", At(0, 6, 58, 30), At(0, 7, 30, 2), true, "7:00", false},
      {"asleep over three mornings: one word", At(0, 6, 58, 30), At(3, 7, 30, 2), true, "7:00", false},
      {"the clock set forward past it", At(0, 6, 59, 10), At(0, 7, 1, 0), true, "7:00", false},
      {"woken inside the alarm minute: it fires", At(0, 6, 58, 30), At(0, 7, 0, 40), true, {}, true},
      {"woken before it", At(0, 5, 0, 0), At(0, 6, 59, 59), true, {}, false},
      {"nothing armed: no word", At(0, 6, 58, 30), At(0, 7, 30, 2), false, {}, false},
      {"the clock set back past it", At(0, 7, 30, 0), At(0, 6, 30, 0), true, {}, false},
      {"one tick a minute apart misses nothing", At(0, 6, 59, 59), At(0, 7, 0, 59), true, {}, true},
  };
  // clang-format on
  for (const MissedCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlarmMoments moments;
    moments.Tick(c.before, "7", "0", c.armed);
    const AlarmMoments::Verdict verdict = moments.Tick(c.after, "7", "0", c.armed);
    EXPECT_EQ(verdict.fire, c.fires);
    ASSERT_EQ(verdict.missed.has_value(), c.missed.has_value());
    if (c.missed) {
      EXPECT_EQ(ClockText(*verdict.missed), *c.missed);
    }
  }
}

// The night daylight saving time begins, 2:00 becomes 3:00: an alarm at 2:30
// has no minute at all that day.
TEST(AlarmMomentsTest, TheMinuteDaylightSavingSkipsIsMissed) {
  AlarmMoments moments;
  moments.Tick(At(0, 1, 59, 59), "2", "30", true);
  const AlarmMoments::Verdict verdict = moments.Tick(At(0, 3, 0, 0, 60), "2", "30", true);
  EXPECT_FALSE(verdict.fire);
  ASSERT_TRUE(verdict.missed);
  EXPECT_EQ(verdict.missed->hour, 2);
  EXPECT_EQ(verdict.missed->minute, 30);
}

TEST(AlarmMomentsTest, OneAlarmMinuteFiresOnceInUtcAndTheRepeatedHourAgain) {
  AlarmMoments moments;
  moments.Tick(At(0, 6, 59, 59), "7", "0", true);
  EXPECT_TRUE(moments.Tick(At(0, 7, 0, 0), "7", "0", true).fire);
  EXPECT_FALSE(moments.Tick(At(0, 7, 0, 0), "7", "0", true).fire) << "set back a little";
  moments.Tick(At(0, 6, 59, 59), "7", "0", true);  // set back across the minute
  EXPECT_FALSE(moments.Tick(At(0, 7, 0, 0), "7", "0", true).fire);
  // An hour later in UTC the local clock shows 7:00 again.
  moments.Tick(At(0, 6, 59, 59, -60), "7", "0", true);
  EXPECT_TRUE(moments.Tick(At(0, 7, 0, 0, -60), "7", "0", true).fire);
}

struct SnoozeCase {
  const char* what;
  native::SystemTime next;  // the tick after the snooze's last one
  bool rings;
  bool missed;
};

// Snoozed at 7:00:23 for 10 minutes: due at 7:10:23, by the clock.
TEST(AlarmMomentsTest, ASnoozedRingIsDueAtItsMinuteAndSecondByTheClock) {
  // clang-format off
  const SnoozeCase cases[] = {
      {"the second before", At(0, 7, 10, 22), false, false},
      {"its second", At(0, 7, 10, 23), true, false},
      {"slept, woken later in its minute", At(0, 7, 10, 50), true, false},
      {"slept past its minute", At(0, 7, 11, 5), false, true},
  };
  // clang-format on
  for (const SnoozeCase& c : cases) {
    SCOPED_TRACE(c.what);
    AlarmMoments moments;
    moments.Tick(At(0, 7, 0, 0), "7", "0", true);
    moments.Snooze(At(0, 7, 0, 23), 10);
    EXPECT_EQ(moments.MinutesToSnooze(At(0, 7, 0, 23)), 10);
    moments.Tick(At(0, 7, 0, 24), "7", "0", true);
    const AlarmMoments::Verdict verdict = moments.Tick(c.next, "7", "0", true);
    EXPECT_EQ(verdict.ringAgain, c.rings);
    EXPECT_FALSE(verdict.fire);
    ASSERT_EQ(verdict.missed.has_value(), c.missed);
    if (c.missed) {
      EXPECT_EQ(ClockText(*verdict.missed), "7:10");
    }
    EXPECT_EQ(moments.Snoozing(), !c.rings && !c.missed);
  }
}

TEST(AlarmMomentsTest, ClockTextHasTheHourWithoutZeroAndTwoMinuteDigits) {
  EXPECT_EQ(ClockText(AlarmTime{true, 7, 5}), "7:05");
  EXPECT_EQ(ClockText(AlarmTime{true, 0, 0}), "0:00");
  EXPECT_EQ(ClockText(AlarmTime{true, 23, 59}), "23:59");
}

}  // namespace
