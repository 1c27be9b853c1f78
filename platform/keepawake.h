// Tells Windows that the program needs the computer, and maybe the display,
// awake: after a wake by a timer, Windows sleeps again within about two
// minutes and leaves the display off unless a program asks otherwise.
#pragma once
#include <cstdint>
#include <string>

#include "platform/component.h"

class TKeepAwake : public TComponent {
 public:
  TKeepAwake(TComponent* owner, std::string name);
  ~TKeepAwake() override;  // releases a hold

  // Resets the idle timers once: the computer (and the display) stays on
  // for a full idle time from now, as if the user had touched it.
  void Nudge(bool display);
  // Keeps the computer (and the display) on until the hold changes; false
  // for both releases it. A hold already in place is not asked for again.
  void Hold(bool system, bool display);
  void Release() { Hold(false, false); }

 private:
  uint32_t held_ = 0;
};
