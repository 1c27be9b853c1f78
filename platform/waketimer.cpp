#include "platform/waketimer.h"

TWakeTimer::TWakeTimer(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), native_(native::WakeTimerCreate()) {}

TWakeTimer::~TWakeTimer() {
  native::WakeTimerCancel(native_);
  native::WakeTimerDestroy(native_);
}

void TWakeTimer::WakeAt(int hour, int minute) {
  const native::SystemTime now = native::LocalTime();
  // Once the minute has begun, the next start of it is tomorrow's.
  const bool ahead = hour * 60 + minute > now.hour * 60 + now.minute;
  native::WakeTimerSet(native_, ahead ? 0 : 1, hour, minute);
}

void TWakeTimer::Cancel() { native::WakeTimerCancel(native_); }
