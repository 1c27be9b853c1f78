// The ring: the sound repeats from its beginning until it is stopped or
// snoozed; a snoozed ring comes back after its minutes, by the clock.
#include "alarm/alarm.h"
#include "app/options.h"
#include "app/unit1.h"

// A sound that cannot ring (none chosen, its file gone, refused by the
// player) is told as always, and the program's own ring sounds in its place:
// an armed alarm is never silent for a reason the program can see.
std::string Alarm::StartSound() {
  if (SoundFile.empty()) {
    StartOwnRing();
    return DialogStrings.string03;
  }
  if (!native::FileExists(SoundFile)) {
    StartOwnRing();
    return DialogStrings.string04;
  }
  TMediaPlayer* player = parts_.player;
  player->FileName = SoundFile;
  try {
    player->Open();  // closes a sound still ringing, so it starts again from its beginning
    player->Play();
  } catch (...) {
    StartOwnRing();  // the player's error box follows
    throw;
  }
  if (player->Error() != 0) {  // the device refused to play: silent
    StartOwnRing();
    return "";
  }
  if (ownRingRings_) ownRing_->Stop();
  ownRingRings_ = false;
  Ringing(true);
  return "";
}

void Alarm::StartOwnRing() {
  parts_.player->Close();  // a sound still ringing from an earlier ring falls silent
  ownRing_->Play();
  ownRingRings_ = true;
  Ringing(ownRing_->Playing());
}

void Alarm::Ringing(bool sounds) {
  SoundPlaying = true;
  // Held only while something really rings.
  HoldWhileRinging(sounds);
  // Heard though the speakers were muted or turned down for the night.
  volume_->Raise(options::ReadVolume());
  ShowNotice();
}

// Where the user is, on top, with Stop and Snooze: a program woken in the
// tray gets no foreground, so the notice flashes on the taskbar until it is
// answered. No text of a language file is a format here.
void Alarm::ShowNotice() {
  const AlarmTime alarm = AlarmTime::FromTexts(AlarmHour, AlarmMinute);
  TNoticeTexts texts;
  texts.title = Application->Title;
  texts.text = DialogStrings.alarmRinging + (alarm.matchable ? " " + ClockText(alarm) : "");
  texts.stop = DialogStrings.alarmStop;
  texts.snooze = DialogStrings.alarmSnooze;
  notice_->Show(texts, parts_.window);
}

void Alarm::RingAgain() {
  // Only the sound comes back; the launch, shutdown and restart ran at the
  // alarm's own minute.
  if (!parts_.sound->Checked()) return;
  parts_.keepAwake->Nudge(true);
  UpdateWakeTimer();
  const std::string problem = StartSound();
  if (!problem.empty()) Application->MessageBox(problem);
}

void Alarm::PlayerNotified() {
  TMediaPlayer* player = parts_.player;
  // A device that failed while playing rings no more: the computer may sleep.
  if (player->NotifyValue() == TMPNotifyValues::nvFailure) HoldWhileRinging(false);
  // Only a play that ended by itself repeats. A play that had already ended
  // when the alarm was stopped stays silent.
  if (player->NotifyValue() != TMPNotifyValues::nvSuccessful || !SoundPlaying || ownRingRings_)
    return;
  player->Play();  // the play ended at the sound's end: it rewinds first
  if (player->Error() != 0) HoldWhileRinging(false);
}

void Alarm::StopSound() {
  if (ownRingRings_) {
    // No file of the user's rings: opening it again would only fail.
    ownRing_->Stop();
    ownRingRings_ = false;
  } else {
    TMediaPlayer* player = parts_.player;
    player->FileName = SoundFile;  // may name another file than the one ringing
    try {
      player->Open();  // closing the ringing device is what silences it
      player->Stop();
    } catch (const std::exception& error) {
      // The sound file is gone or unplayable, yet the sound is silent all the
      // same: say so once, and let the reaction that stopped it finish, so
      // the armed actions stay consistent.
      Application->ShowException(error);
    }
  }
  volume_->Restore();
  SoundPlaying = false;
  HoldWhileRinging(false);
  notice_->Close();  // however the ring ended
}

// The notice closes itself before it asks; the stop sequence closes it too.
void Alarm::Stop() {
  CancelSnooze();
  if (SoundPlaying) StopSound();
}

void Alarm::Snooze() {
  if (SoundPlaying) StopSound();
  moments_.Snooze(native::LocalTime(), snoozeMinutes);
  UpdateWakeTimer();
}

void Alarm::CancelSnooze() {
  if (!moments_.Snoozing()) return;
  moments_.CancelSnooze();
  UpdateWakeTimer();
}
