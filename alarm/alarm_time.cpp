#include "alarm/alarm_time.h"

#include "platform/errors.h"
#include "platform/sysutils.h"

namespace {

constexpr int kMinutesPerDay = 24 * 60;

bool TextMatches(const std::string& text, int number) { return text == IntToStr(number); }

bool MatchableNumber(const std::string& text, int limit, int& value) {
  try {
    value = StrToInt(text);
  } catch (const EConvertError&) {
    return false;
  }
  return value >= 0 && value < limit && TextMatches(text, value);
}

}  // namespace

bool AlarmTime::IsArmedMinute(const std::string& hour, const std::string& minute,
                              const native::SystemTime& now) {
  return TextMatches(hour, now.hour) && TextMatches(minute, now.minute);
}

AlarmTime AlarmTime::FromTexts(const std::string& hour, const std::string& minute) {
  AlarmTime time;
  time.matchable = MatchableNumber(hour, 24, time.hour) && MatchableNumber(minute, 60, time.minute);
  return time;
}

int AlarmTime::MinutesUntil(const native::SystemTime& now) const {
  const int ahead = (hour * 60 + minute - (now.hour * 60 + now.minute)) % kMinutesPerDay;
  return ahead > 0 ? ahead : ahead + kMinutesPerDay;
}

std::string ClockText(const AlarmTime& time) {
  return IntToStr(time.hour) + (time.minute < 10 ? ":0" : ":") + IntToStr(time.minute);
}
