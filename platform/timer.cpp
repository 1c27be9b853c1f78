#include "platform/timer.h"

#include "platform/forms.h"

namespace {
constexpr unsigned kSecond = 1000;
// An aligned tick later than this into its second has drifted. Windows'
// timers expire on the system clock's ticks, 15.6 ms apart by default, and a
// timer set between two of them counts from the next: a tick in step may come
// two of them late. The rest is room for a busy moment.
constexpr unsigned kDriftLimit = 40;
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

// A timer's message never comes early, and the clock read here can only be
// behind the time the timer starts from: the tick comes in the new second.
unsigned TTimer::AlignedDelay(const native::SystemTime& now) { return kSecond - now.milliseconds; }

long long TTimer::SecondOf(const native::SystemTime& now) {
  const long long day = (now.year * 13LL + now.month) * 32 + now.day;
  return day * 86400 + (now.hour * 60 + now.minute) * 60 + now.second;
}

void TTimer::Update() { Restart(aligned_ ? AlignedDelay(native::LocalTime()) : interval_); }

void TTimer::Restart(unsigned delay, Pace pace) {
  native::StopTimer(native_);
  native_ = nullptr;
  pace_ = pace;
  if (enabled_ && interval_ > 0 && onTimer_) native_ = native::StartTimer(*this, delay);
}

void TTimer::NativeClockChanged() {
  if (!aligned_) return;
  const native::SystemTime now = native::LocalTime();
  // Windows may report one change twice (a resume, then the user's return):
  // one tick per second is enough. Otherwise at once, yet from the message
  // loop: the notice comes inside a message that Windows sends, where
  // starting a program through the shell fails.
  if (SecondOf(now) == lastTickSecond_) {
    Restart(AlignedDelay(now));
  } else {
    Restart(1, Pace::AtOnce);
  }
}

void TTimer::NativeTick() {
  tickTime_ = native::LocalTime();
  if (aligned_) {
    // Set again before the handler, so ticks go on inside its modal boxes.
    // A tick early in a new second is in step: the first one after aligning
    // starts the periodic timer, the rest leave it be. One at once, one that
    // came late, or one still in the second of the last (the clock was
    // corrected back) is not: the timer is aligned again.
    const native::SystemTime& now = tickTime_;
    const long long second = SecondOf(now);
    const bool inStep =
        pace_ != Pace::AtOnce && second != lastTickSecond_ && now.milliseconds <= kDriftLimit;
    if (!inStep) {
      Restart(AlignedDelay(now));
    } else if (pace_ == Pace::ToSecond) {
      Restart(kSecond, Pace::EverySecond);
    }
    lastTickSecond_ = second;  // only aligned timers hear of clock changes
  }
  Application->Guard([&] {
    if (onTimer_) onTimer_(this);
  });
}
