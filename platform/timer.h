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
  void SetEnabled(bool enabled);
  void SetOnTimer(TNotifyEvent handler);
  void SetAlignedToSecond(bool aligned);

  void NativeTick();

 private:
  void Update();
  unsigned NextDelay() const;
  unsigned interval_ = 1000;
  bool enabled_ = true;
  bool aligned_ = false;
  TNotifyEvent onTimer_;
  native::Handle native_ = nullptr;
};
