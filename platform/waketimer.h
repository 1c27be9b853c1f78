// A timer that wakes the computer from sleep when an alarm is due. It raises
// no event: the clock's own tick does the firing once the computer is awake.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/native.h"

class TWakeTimer : public TComponent {
 public:
  TWakeTimer(TComponent* owner, std::string name);
  ~TWakeTimer() override;  // cancels

  // Wakes the computer a minute before the next time the clock's hour and
  // minute begin (today while that is still ahead, otherwise tomorrow): a
  // resume takes seconds, from hibernation up to a minute. Inside the minute
  // before it, the wake is at the start of the minute itself.
  void WakeAt(int hour, int minute);
  void Cancel();

  static constexpr int kLeadMinutes = 1;

 private:
  native::Handle native_;
};
