// The computer and the alarm: while anything is armed, the wake timer is set
// for the next alarm minute, so an alarm fires even when the computer sleeps
// through its time, and the computer is kept awake while the alarm needs it.
// The tick does the firing.
#include "app/unit1.h"
#include "platform/errors.h"
#include "platform/sysutils.h"

namespace {

// The number a time text stands for, when the tick can ever match it: the
// tick compares whole texts with numbers written without leading zeros.
bool MatchableNumber(const std::string& text, int limit, int& value) {
  try {
    value = StrToInt(text);
  } catch (const EConvertError&) {
    return false;
  }
  return value >= 0 && value < limit && IntToStr(value) == text;
}

constexpr int kMinutesPerDay = 24 * 60;
// After a resume this close to the alarm minute, the computer could sleep
// again before it: Windows gives an unattended wake about two minutes.
constexpr int kHoldBeforeAlarmSeconds = 120;

}  // namespace

bool TForm1::ArmedMinute(int& hour, int& minute) const {
  const bool armed =
      cbAllarme->Checked() || cbProg->Checked() || cbArresta->Checked() || cbRiavvia->Checked();
  return armed && MatchableNumber(AlarmHour, 24, hour) && MatchableNumber(AlarmMinute, 60, minute);
}

void TForm1::UpdateWakeTimer() {
  int hour = 0, minute = 0;
  if (WakeEnabled && ArmedMinute(hour, minute)) {
    WakeTimer1->WakeAt(hour, minute);
  } else {
    WakeTimer1->Cancel();
  }
}

void TForm1::FormClockChange(TObject*) { UpdateWakeTimer(); }

// A resume takes seconds, from hibernation up to a minute, and the wake
// comes a minute early; unless the program says it needs the computer, it
// may sleep again before the alarm minute begins.
void TForm1::FormResume(TObject*) {
  int hour = 0, minute = 0;
  if (!ArmedMinute(hour, minute)) return;
  const native::SystemTime now = native::LocalTime();
  const int nowMinute = now.hour * 60 + now.minute;
  const int minutesAhead = (hour * 60 + minute - nowMinute + kMinutesPerDay) % kMinutesPerDay;
  const int secondsAhead = minutesAhead * 60 - now.second;
  if (secondsAhead <= 0 || secondsAhead >= kHoldBeforeAlarmSeconds) return;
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
