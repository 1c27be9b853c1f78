#include "platform/timer.h"

#include "platform/forms.h"

TTimer::TTimer(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TTimer::~TTimer() { native::StopTimer(native_); }

void TTimer::SetInterval(unsigned milliseconds) {
  interval_ = milliseconds;
  Update();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = std::move(handler);
  Update();
}

void TTimer::Update() {
  native::StopTimer(native_);
  native_ = nullptr;
  if (enabled_ && interval_ > 0 && onTimer_) native_ = native::StartTimer(*this, interval_);
}

void TTimer::NativeTick() {
  Application->Guard([&] {
    if (onTimer_) onTimer_(this);
  });
}
