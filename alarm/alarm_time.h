// The armed alarm time and the tick's rule for it, in one place: the texts of
// AlarmHour and AlarmMinute are compared, whole and exact, with the clock's
// hour and minute written in decimal without leading zeros. So the texts
// stand for a time only when they are such numbers in range: "07" never
// fires, and neither does "24".
#pragma once
#include <string>

#include "platform/native.h"

struct AlarmTime {
  bool matchable = false;
  int hour = 0, minute = 0;

  // Is now's minute the one the texts arm?
  static bool IsArmedMinute(const std::string& hour, const std::string& minute,
                            const native::SystemTime& now);
  // The time the texts arm, matchable when some minute of the day is.
  static AlarmTime FromTexts(const std::string& hour, const std::string& minute);
  // Whole minutes from the start of now's minute to the next start of the
  // alarm minute, 1 to 1440: inside the alarm minute, tomorrow's.
  int MinutesUntil(const native::SystemTime& now) const;
};

// "7:05", "0:00": the hour without a leading zero, the minute in two digits.
std::string ClockText(const AlarmTime& time);
