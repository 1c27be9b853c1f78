#include "alarm/alarm_moments.h"

#include "platform/sysutils.h"

namespace {
constexpr long long kMinutesPerDay = 24 * 60;
}  // namespace

long long AlarmMoments::LocalMinute(const native::SystemTime& time) {
  return (DateToDays(time.year, time.month, time.day) * 24LL + time.hour) * 60 + time.minute;
}

AlarmMoments::Verdict AlarmMoments::Tick(const native::SystemTime& now, const std::string& hour,
                                         const std::string& minute, bool armed) {
  Verdict verdict;
  const long long thisMinute = LocalMinute(now);
  const long long last = lastTickMinute_;
  lastTickMinute_ = thisMinute;
  // A tick that comes late, after second 0 of the alarm minute, still fires
  // when the tick before it fell in another minute, or on another day: second
  // 0 was skipped. The first tick catches nothing up.
  const bool skippedSecondZero = last >= 0 && last != thisMinute;

  // Minutes that no tick saw: the computer slept, the clock was set forward,
  // or daylight saving time began. An alarm in them did not ring, and does not
  // ring late; the user hears of it once, however many days went by.
  if (last >= 0 && thisMinute > last + 1 && armed) {
    const AlarmTime alarm = AlarmTime::FromTexts(hour, minute);
    if (alarm.matchable) {
      const long long ahead = (alarm.hour * 60 + alarm.minute - last % kMinutesPerDay +
                               kMinutesPerDay) % kMinutesPerDay;
      if (last + (ahead ? ahead : kMinutesPerDay) < thisMinute) verdict.missed = alarm;
    }
  }

  if (snooze_) {
    if (thisMinute == snooze_->minute && now.second >= snooze_->second) {
      verdict.ringAgain = true;
      snooze_.reset();
    } else if (thisMinute > snooze_->minute) {
      if (!verdict.missed) verdict.missed = snooze_->time;
      snooze_.reset();
    }
  }

  // Once for one alarm minute, counted in UTC: a tick again in the same
  // second 0 (the time service set the clock back a little, or a late tick
  // was aligned again) fires nothing more, while the hour that comes twice
  // when daylight saving time ends is another hour in UTC, and fires again.
  if (AlarmTime::IsArmedMinute(hour, minute, now) && (now.second == 0 || skippedSecondZero) &&
      now.utcMinute != lastFiredUtcMinute_) {
    lastFiredUtcMinute_ = now.utcMinute;
    verdict.fire = true;
    verdict.ringAgain = false;  // the firing rings anew
    snooze_.reset();
  }
  return verdict;
}

void AlarmMoments::Snooze(const native::SystemTime& now, int minutes) {
  const long long due = LocalMinute(now) + minutes;
  const int minuteOfDay = static_cast<int>(due % kMinutesPerDay);
  snooze_ = Due{due, now.second, AlarmTime{true, minuteOfDay / 60, minuteOfDay % 60}};
}

std::optional<int> AlarmMoments::MinutesToSnooze(const native::SystemTime& now) const {
  if (!snooze_) return std::nullopt;
  const long long ahead = snooze_->minute - LocalMinute(now);
  return ahead > 0 ? std::optional<int>(static_cast<int>(ahead)) : std::nullopt;
}
