// The alarm sound: it repeats from its beginning until the stop sequence runs.
#include "app/unit1.h"

void TForm1::MediaPlayer1Notify(TObject*) {
  // A device that failed while playing rings no more: the computer may sleep.
  if (MediaPlayer1->NotifyValue() == TMPNotifyValues::nvFailure) HoldWhileRinging(false);
  // Only a play that ended by itself repeats. A play that had already ended
  // when the alarm was stopped stays silent.
  if (MediaPlayer1->NotifyValue() != TMPNotifyValues::nvSuccessful || !SoundPlaying) return;
  MediaPlayer1->Play();  // the play ended at the sound's end: it rewinds first
  if (MediaPlayer1->Error() != 0) HoldWhileRinging(false);
}

void TForm1::StopSound() {
  MediaPlayer1->FileName = SoundFile;  // may name another file than the one ringing
  try {
    MediaPlayer1->Open();  // closing the ringing device is what silences it
    MediaPlayer1->Stop();
  } catch (const std::exception& error) {
    // The sound file is gone or unplayable, yet the sound is silent all the
    // same: say so once, and let the reaction that stopped it finish, so
    // the armed actions stay consistent.
    Application->ShowException(error);
  }
  SoundPlaying = false;
  HoldWhileRinging(false);
}
