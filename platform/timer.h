// A timer that raises OnTimer every Interval milliseconds while it is enabled
// and has a handler. It ticks from the moment its handler is set. Aligned to
// the second, it ticks once a second as soon after each wall-clock second
// begins as the system's timers allow: a periodic one-second timer, set
// again only when its ticks drift off the seconds.
#pragma once
#include "platform/component.h"
#include "platform/native.h"

class TTimer : public TComponent {
 public:
  TTimer(TComponent* owner, std::string name);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);  // enabling restarts the interval
  void SetInterval(unsigned milliseconds);
  void SetOnTimer(TNotifyEvent handler);
  void SetAlignedToSecond(bool aligned);
  // The time of day the timer read when it decided to tick, for its handler:
  // a second reading there may already be in the next second.
  const native::SystemTime& TickTime() const { return tickTime_; }

  void NativeTick();
  // The wall clock jumped (set by the user, or the computer woke from sleep):
  // an aligned timer ticks at once (its shortest interval), unless it ticked
  // in this very second, and lines up with the second's boundary again.
  void NativeClockChanged();

 private:
  // What an aligned timer's native timer is for: a tick at once (the clock
  // changed), one at the next second's start, or every second in step.
  enum class Pace { AtOnce, ToSecond, EverySecond };
  void Update();  // restarts with the interval, or aligned
  void Restart(unsigned delay, Pace pace = Pace::ToSecond);     // while enabled and handled
  static unsigned AlignedDelay(const native::SystemTime& now);  // to the next second's start
  // The second it is in, with its date: another day's same time is another.
  static long long SecondOf(const native::SystemTime& now);
  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool aligned_ = false;
  TNotifyEvent onTimer_;
  native::Handle native_ = nullptr;
  Pace pace_ = Pace::ToSecond;
  long long lastTickSecond_ = -1;  // of the last tick
  native::SystemTime tickTime_{};
};
