// The computer and the alarm: while anything is armed, the wake timer is set
// for the next alarm minute (or snoozed ring), so an alarm fires even when the
// computer sleeps through its time, and the computer is kept awake while the
// alarm needs it.
#include "alarm/alarm.h"
#include "app/unit1.h"

namespace {

// After a resume this close to the alarm minute, the computer could sleep
// again before it: Windows gives an unattended wake about two minutes.
constexpr int kHoldBeforeAlarmSeconds = 120;

}  // namespace

AlarmTime Alarm::ArmedAlarm() const {
  return AnythingArmed() ? AlarmTime::FromTexts(AlarmHour, AlarmMinute) : AlarmTime{};
}

std::optional<int> Alarm::MinutesToNextRing(const native::SystemTime& now) const {
  std::optional<int> ahead;
  const AlarmTime alarm = ArmedAlarm();
  if (alarm.matchable) ahead = alarm.MinutesUntil(now);
  const std::optional<int> snooze = moments_.MinutesToSnooze(now);
  if (snooze && (!ahead || *snooze < *ahead)) ahead = snooze;
  return ahead;
}

void Alarm::UpdateWakeTimer() {
  // One reading of the clock decides the day: a second could fall on the next.
  const native::SystemTime now = native::LocalTime();
  const std::optional<int> ahead = wakeEnabled ? MinutesToNextRing(now) : std::nullopt;
  if (ahead) {
    parts_.wakeTimer->WakeBefore(*ahead, now);
  } else {
    parts_.wakeTimer->Cancel();
  }
}

void Alarm::ClockChanged() { UpdateWakeTimer(); }

// A resume takes seconds, from hibernation up to a minute, and the wake
// comes a minute early; unless the program says it needs the computer, it
// may sleep again before the alarm minute begins.
void Alarm::Resumed() {
  const native::SystemTime now = native::LocalTime();
  const std::optional<int> minutesAhead = MinutesToNextRing(now);
  if (!minutesAhead || *minutesAhead * 60 - now.second >= kHoldBeforeAlarmSeconds) return;
  alarmMinuteHold_ = true;
  alarmMinuteHoldUntil_ = AlarmMoments::LocalMinute(now) + *minutesAhead;
  UpdateKeepAwake();
}

void Alarm::EndAlarmMinuteHold(long long minute) {
  // Ends with the first tick in the alarm minute or after it, also one that
  // runs while a firing's box waits: a box nobody closes must not keep a
  // laptop awake all night. A clock set back leaves the alarm minute far
  // ahead: nothing to wait for.
  const bool before = minute < alarmMinuteHoldUntil_ &&
                      alarmMinuteHoldUntil_ - minute <= kHoldBeforeAlarmSeconds / 60;
  if (!alarmMinuteHold_ || before) return;
  alarmMinuteHold_ = false;
  UpdateKeepAwake();
}

void Alarm::HoldWhileRinging(bool ringing) {
  ringingHold_ = ringing;
  parts_.ringingHoldTimer->SetEnabled(ringing);  // enabling starts its hour anew
  UpdateKeepAwake();
}

void Alarm::RingingHoldEnded() { HoldWhileRinging(false); }

void Alarm::UpdateKeepAwake() {
  parts_.keepAwake->Hold(ringingHold_ || alarmMinuteHold_, ringingHold_);
}
