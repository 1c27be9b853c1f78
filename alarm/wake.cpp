// Waking the computer for the alarm: while anything is armed, the wake timer
// is set for the next start of the armed hour and minute, so an alarm fires
// even when the computer sleeps through its time. The tick does the firing.
#include "app/unit1.h"
#include "platform/errors.h"
#include "platform/sysutils.h"

namespace {

// The number a time text stands for, when the tick can ever match it: the
// tick compares whole texts with numbers written without leading zeros.
bool MatchableNumber(const std::string& text, int limit, int& value) {
  try {
    value = StrToInt(text);
  } catch (const EConvertError&) {
    return false;
  }
  return value >= 0 && value < limit && IntToStr(value) == text;
}

}  // namespace

void TForm1::UpdateWakeTimer() {
  const bool armed =
      cbAllarme->Checked() || cbProg->Checked() || cbArresta->Checked() || cbRiavvia->Checked();
  int hour = 0, minute = 0;
  if (WakeEnabled && armed && MatchableNumber(AlarmHour, 24, hour) &&
      MatchableNumber(AlarmMinute, 60, minute)) {
    WakeTimer1->WakeAt(hour, minute);
  } else {
    WakeTimer1->Cancel();
  }
}

void TForm1::FormClockChange(TObject*) { UpdateWakeTimer(); }
