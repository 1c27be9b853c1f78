// The computer and the alarm: while anything is armed, the wake timer is set
// for the next alarm minute, so an alarm fires even when the computer sleeps
// through its time, and the computer is kept awake while the alarm needs it.
// The tick does the firing.
#include "app/unit1.h"

namespace {

// After a resume this close to the alarm minute, the computer could sleep
// again before it: Windows gives an unattended wake about two minutes.
constexpr int kHoldBeforeAlarmSeconds = 120;

}  // namespace

AlarmTime TForm1::ArmedAlarm() const {
  const bool armed =
      cbAllarme->Checked() || cbProg->Checked() || cbArresta->Checked() || cbRiavvia->Checked();
  return armed ? AlarmTime::FromTexts(AlarmHour, AlarmMinute) : AlarmTime{};
}

void TForm1::UpdateWakeTimer() {
  const AlarmTime alarm = ArmedAlarm();
  if (WakeEnabled && alarm.matchable) {
    // One reading of the clock decides the day: a second could fall on the next.
    const native::SystemTime now = native::LocalTime();
    WakeTimer1->WakeBefore(alarm.MinutesUntil(now), now);
  } else {
    WakeTimer1->Cancel();
  }
}

void TForm1::FormClockChange(TObject*) { UpdateWakeTimer(); }

// A resume takes seconds, from hibernation up to a minute, and the wake
// comes a minute early; unless the program says it needs the computer, it
// may sleep again before the alarm minute begins.
void TForm1::FormResume(TObject*) {
  const AlarmTime alarm = ArmedAlarm();
  if (!alarm.matchable) return;
  const native::SystemTime now = native::LocalTime();
  const int minutesAhead = alarm.MinutesUntil(now);
  if (minutesAhead * 60 - now.second >= kHoldBeforeAlarmSeconds) return;
  AlarmMinuteHold = true;
  AlarmMinuteHoldUntil = MinuteStamp(now) + minutesAhead;
  UpdateKeepAwake();
}

void TForm1::EndAlarmMinuteHold(long long minute) {
  // Ends with the first tick in the alarm minute or after it, also one that
  // runs while a firing's box waits: a box nobody closes must not keep a
  // laptop awake all night. A clock set back leaves the alarm minute far
  // ahead: nothing to wait for.
  const bool before = minute < AlarmMinuteHoldUntil &&
                      AlarmMinuteHoldUntil - minute <= kHoldBeforeAlarmSeconds / 60;
  if (!AlarmMinuteHold || before) return;
  AlarmMinuteHold = false;
  UpdateKeepAwake();
}

void TForm1::HoldWhileRinging(bool ringing) {
  RingingHold = ringing;
  RingingHoldTimer->SetEnabled(ringing);  // enabling starts its hour anew
  UpdateKeepAwake();
}

void TForm1::RingingHoldTimerTimer(TObject*) { HoldWhileRinging(false); }

void TForm1::UpdateKeepAwake() { KeepAwake1->Hold(RingingHold || AlarmMinuteHold, RingingHold); }
