// The alarm: it fires the armed actions at their minute, rings until it is
// stopped or snoozed, tells of an alarm that could not ring, wakes the
// computer for it and keeps it awake while it needs it. The window owns one;
// its handlers hand over to it. The window's check boxes stay the one record
// of what is armed: the alarm reads them and never sets them.
#pragma once
#include <string>

#include "alarm/alarm_moments.h"
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/keepawake.h"
#include "platform/mediaplayer.h"
#include "platform/notice.h"
#include "platform/timer.h"
#include "platform/waketimer.h"

class Alarm {
 public:
  // The window's parts the alarm works with.
  struct Parts {
    TForm* window;
    TCheckBox *sound, *program, *shutdown, *restart;  // what is armed
    TMediaPlayer* player;
    TWakeTimer* wakeTimer;
    TKeepAwake* keepAwake;
    TTimer* ringingHoldTimer;  // ends the ringing's hold on the computer after an hour
  };
  explicit Alarm(const Parts& parts);

  // Settings from the options file.
  bool wakeEnabled = true;  // "Wake": off only when it is 0
  int snoozeMinutes = 10;   // "Snooze"

  // Once a second, with the time the clock's timer read.
  void Tick(const native::SystemTime& now);
  // The player's notification: a sound that played to its end rings again.
  void PlayerNotified();
  // The stop sequence: silences the ring.
  void StopSound();
  // The user's answers to a ring. Stop leaves the sound armed for the next
  // day; Snooze rings the sound again after snoozeMinutes, by the clock.
  void Stop();
  void Snooze();
  // Whatever disarms the sound drops a snoozed ring.
  void CancelSnooze();
  bool Snoozing() const { return moments_.Snoozing(); }

  // The clock jumped, or the computer woke.
  void ClockChanged();
  void Resumed();
  void RingingHoldEnded();
  // What is armed, or its time, changed: the wake-up follows.
  void UpdateWakeTimer();

 private:
  bool AnythingArmed() const;
  AlarmTime ArmedAlarm() const;  // not matchable while nothing is armed
  // Whole minutes from now's minute to the next ring, the alarm's or a
  // snoozed one; none while nothing is armed or snoozed.
  std::optional<int> MinutesToNextRing(const native::SystemTime& now) const;
  void Fire();
  std::string LaunchProgram();
  std::string StartSound();
  void RingAgain();
  void ShowNotice();
  void RequestShutdownOrRestart(bool shutdownArmed, bool restartArmed);
  void TellMissed(const AlarmTime& missed);
  void HoldWhileRinging(bool ringing);
  void EndAlarmMinuteHold(long long minute);
  void UpdateKeepAwake();

  Parts parts_;
  TNotice* notice_;  // where the ring is answered; the window owns it
  AlarmMoments moments_;
  // What the computer is kept awake for: a ringing sound (with the display),
  // and after a resume the alarm minute that is about to begin.
  bool ringingHold_ = false;
  bool alarmMinuteHold_ = false;
  long long alarmMinuteHoldUntil_ = 0;  // the alarm minute, as AlarmMoments::LocalMinute
};

// Does the running Windows belong to the NT platform?
bool WindowsIsNT();
