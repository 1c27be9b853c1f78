// A timer that raises OnTimer every Interval milliseconds while it is enabled
// and has a handler. It ticks from the moment its handler is set. Aligned to
// the second, it ticks once a second just after each wall-clock second begins.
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

  void NativeTick();
  // The wall clock jumped (set by the user, or the computer woke from sleep):
  // an aligned timer ticks at once (its shortest interval), unless it ticked
  // in this very second, and lines up with the second's boundary again.
  void NativeClockChanged();

 private:
  void Update();                 // restarts with the interval, or aligned
  void Restart(unsigned delay);  // while enabled and handled
  static unsigned AlignedDelay(const native::SystemTime& now);  // to just after the next second
  static int SecondOfDay(const native::SystemTime& now);
  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool aligned_ = false;
  TNotifyEvent onTimer_;
  native::Handle native_ = nullptr;
  int lastTickSecond_ = -1;  // second of the day of the last tick
};
