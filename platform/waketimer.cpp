#include "platform/waketimer.h"

TWakeTimer::TWakeTimer(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), native_(native::WakeTimerCreate()) {}

TWakeTimer::~TWakeTimer() {
  native::WakeTimerCancel(native_);
  native::WakeTimerDestroy(native_);
}

void TWakeTimer::WakeAt(int hour, int minute) {
  // One reading of the clock decides the day and names it: a second reading
  // could already fall on the next day.
  const native::SystemTime now = native::LocalTime();
  const int nowMinute = now.hour * 60 + now.minute;
  int alarm = hour * 60 + minute;
  if (alarm <= nowMinute) alarm += 24 * 60;  // once the minute has begun, tomorrow's
  const int wake = alarm - kLeadMinutes > nowMinute ? alarm - kLeadMinutes : alarm;
  native::WakeTimerSet(native_, now, wake / (24 * 60), wake / 60 % 24, wake % 60);
}

void TWakeTimer::Cancel() { native::WakeTimerCancel(native_); }
