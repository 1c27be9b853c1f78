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

  // Wakes the computer a minute before the alarm minute that begins
  // minutesAhead minutes after the start of now's minute: a resume takes
  // seconds, from hibernation up to a minute. When that is now's own minute's
  // end, the wake is at the alarm minute itself.
  void WakeBefore(int minutesAhead, const native::SystemTime& now);
  void Cancel();

  static constexpr int kLeadMinutes = 1;

 private:
  native::Handle native_;
};
