#include "platform/waketimer.h"

TWakeTimer::TWakeTimer(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)), native_(native::WakeTimerCreate()) {}

TWakeTimer::~TWakeTimer() {
  native::WakeTimerCancel(native_);
  native::WakeTimerDestroy(native_);
}

void TWakeTimer::WakeBefore(int minutesAhead, const native::SystemTime& now) {
  native::WakeTimerSet(native_, now, minutesAhead > kLeadMinutes ? minutesAhead - kLeadMinutes
                                                                 : minutesAhead);
}

void TWakeTimer::Cancel() { native::WakeTimerCancel(native_); }
