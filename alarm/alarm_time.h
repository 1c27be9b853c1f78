// The armed alarm time as the tick can match it. The tick compares the texts
// of AlarmHour and AlarmMinute with the clock's numbers written without
// leading zeros, so the texts stand for a time only when they are such
// numbers in range: "07" never fires, and neither does "24".
#pragma once
#include <string>

#include "platform/native.h"

struct AlarmTime {
  bool matchable = false;
  int hour = 0, minute = 0;

  static AlarmTime FromTexts(const std::string& hour, const std::string& minute);
  // Whole minutes from the start of now's minute to the next start of the
  // alarm minute, 1 to 1440: inside the alarm minute, tomorrow's.
  int MinutesUntil(const native::SystemTime& now) const;
};
