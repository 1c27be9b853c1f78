// When the alarm acts, read off the clock's ticks alone: whether a tick fires
// the alarm, rings a snoozed alarm again, or finds that an alarm minute went by
// with no tick in it. Plain data in and out, so each rule is tested on its own.
#pragma once
#include <optional>
#include <string>

#include "alarm/alarm_time.h"
#include "platform/native.h"

class AlarmMoments {
 public:
  struct Verdict {
    bool fire = false;                   // the alarm's minute: every armed action runs
    bool ringAgain = false;              // a snoozed ring is due
    std::optional<AlarmTime> missed;     // an alarm or snoozed ring that no tick reached
  };

  // One tick at now. hour and minute are the armed texts, matched whole as the
  // tick always has; armed: some action is armed.
  Verdict Tick(const native::SystemTime& now, const std::string& hour, const std::string& minute,
               bool armed);

  // The ring rings again minutes after now, at the same second.
  void Snooze(const native::SystemTime& now, int minutes);
  void CancelSnooze() { snooze_.reset(); }
  bool Snoozing() const { return snooze_.has_value(); }
  // Whole minutes from the start of now's minute to the snoozed ring's minute.
  std::optional<int> MinutesToSnooze(const native::SystemTime& now) const;

  // Minutes since 1970 in local time: the same minute a day later is another.
  static long long LocalMinute(const native::SystemTime& time);

 private:
  struct Due {
    long long minute;  // local, as LocalMinute
    int second;
    AlarmTime time;
  };
  long long lastTickMinute_ = -1;  // local, of the last tick; none yet
  int64_t lastFiredUtcMinute_ = -1;
  std::optional<Due> snooze_;
};
