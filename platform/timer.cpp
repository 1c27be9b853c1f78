#include "platform/timer.h"

#include "platform/forms.h"

namespace {
// How long after a second begins an aligned tick comes: enough that the clock
// surely reads the new second, little enough to be unnoticeable.
constexpr unsigned kAfterBoundary = 5;
}  // namespace

TTimer::TTimer(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TTimer::~TTimer() { native::StopTimer(native_); }

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Update();
}

void TTimer::SetAlignedToSecond(bool aligned) {
  aligned_ = aligned;
  Update();
}

unsigned TTimer::AlignedDelay(const native::SystemTime& now) {
  return 1000 - now.milliseconds + kAfterBoundary;
}

int TTimer::SecondOfDay(const native::SystemTime& now) {
  return (now.hour * 60 + now.minute) * 60 + now.second;
}

void TTimer::Update() { Restart(aligned_ ? AlignedDelay(native::LocalTime()) : interval_); }

void TTimer::Restart(unsigned delay) {
  native::StopTimer(native_);
  native_ = nullptr;
  if (enabled_ && interval_ > 0 && onTimer_) native_ = native::StartTimer(*this, delay);
}

void TTimer::NativeClockChanged() {
  if (!aligned_) return;
  const native::SystemTime now = native::LocalTime();
  // Windows may report one change twice (a resume, then the user's return):
  // one tick per second is enough. Otherwise at once, yet from the message
  // loop: the notice comes inside a message that Windows sends, where
  // starting a program through the shell fails.
  Restart(SecondOfDay(now) == lastTickSecond_ ? AlignedDelay(now) : 1);
}

void TTimer::NativeTick() {
  if (aligned_) {
    // Restarted before the handler, so ticks go on inside its modal boxes.
    const native::SystemTime now = native::LocalTime();
    lastTickSecond_ = SecondOfDay(now);  // only aligned timers hear of clock changes
    Restart(AlignedDelay(now));
  }
  Application->Guard([&] {
    if (onTimer_) onTimer_(this);
  });
}
