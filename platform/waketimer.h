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

  // Wakes the computer at the next time the clock's hour and minute begin:
  // today while that is still ahead, otherwise tomorrow.
  void WakeAt(int hour, int minute);
  void Cancel();

 private:
  native::Handle native_;
};
