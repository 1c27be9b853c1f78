// The window's alarm handlers: each hands over to the alarm object.
#include "app/unit1.h"
#include "platform/sysutils.h"

void TForm1::Timer1Timer(TObject*) {
  // The time the timer read when it decided to tick: read again here, a late
  // tick could show one second and fire in the next.
  const native::SystemTime now = Timer1->TickTime();
  edtOrario->SetText(IntToStr(now.hour) + ":" + IntToStr(now.minute) + ":" +
                     IntToStr(now.second));
  Alarm1->Tick(now);
}

void TForm1::MediaPlayer1Notify(TObject*) { Alarm1->PlayerNotified(); }

void TForm1::FormClockChange(TObject*) { Alarm1->ClockChanged(); }

void TForm1::FormResume(TObject*) { Alarm1->Resumed(); }

void TForm1::RingingHoldTimerTimer(TObject*) { Alarm1->RingingHoldEnded(); }

bool TForm1::IsWindowsNT() { return WindowsIsNT(); }
