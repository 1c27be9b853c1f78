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

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Update();
}

void TTimer::SetAlignedToSecond(bool aligned) {
  aligned_ = aligned;
  Update();
}

unsigned TTimer::NextDelay() const {
  if (!aligned_) return interval_;
  return 1000 - native::LocalTime().milliseconds + kAfterBoundary;
}

void TTimer::Update() {
  native::StopTimer(native_);
  native_ = nullptr;
  if (enabled_ && interval_ > 0 && onTimer_) native_ = native::StartTimer(*this, NextDelay());
}

int TTimer::SecondOfDay() const {
  const native::SystemTime now = native::LocalTime();
  return (now.hour * 60 + now.minute) * 60 + now.second;
}

void TTimer::NativeClockChanged() {
  if (!aligned_) return;
  // Windows may report one change twice (a resume, then the user's return):
  // one tick per second is enough.
  if (SecondOfDay() == lastTickSecond_) {
    Update();
    return;
  }
  // At once, yet from the message loop: the notice comes inside a message
  // that Windows sends, where starting a program through the shell fails.
  native::StopTimer(native_);
  native_ = native::StartTimer(*this, 1);
}

void TTimer::NativeTick() {
  if (aligned_) {
    lastTickSecond_ = SecondOfDay();  // only aligned timers hear of clock changes
    Update();                         // before the handler, so ticks go on inside its modal boxes
  }
  Application->Guard([&] {
    if (onTimer_) onTimer_(this);
  });
}
