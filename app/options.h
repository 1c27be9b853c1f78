// The options file "opzioni.ini" in the program folder: the chosen language,
// the alarm sound and the program to launch, and, when the user asks for it,
// the alarm itself, all in the section "Destolo".
// Each function opens the file for itself and releases it before it returns;
// nothing read is kept here, so a change made by another program is seen by
// the next read.
#pragma once
#include <string>

namespace options {
inline const char kLanguage[] = "Language";
inline const char kSoundFile[] = "Sound file";
inline const char kSoftwareFile[] = "Software file";
// The alarm kept across a restart: its time as stored, and what is armed, a
// list such as "sound,program" of "sound", "program", "shutdown", "restart".
inline const char kAlarmHour[] = "Alarm hour";
inline const char kAlarmMinute[] = "Alarm minute";
inline const char kArmed[] = "Armed";

// The stored language: the base name of its file in "Lang", "English" when none.
std::string ReadLanguage();

struct Settings {
  std::string soundFile, softwareFile;
  bool wake;  // "Wake" is "0" only when the computer is never to be woken for the alarm
  int snoozeMinutes;  // "Snooze": whole minutes from 1 to 60; missing or anything else, 10
};
// The paths given are the defaults, so a key missing from the file keeps the
// value held already.
Settings ReadSettings(const std::string& soundFile, const std::string& softwareFile);

// "Volume": the percent a ring raises the output device to, read anew at
// each ring (VolumePercent, platform/ringvolume.h): 0 turns raising off.
int ReadVolume();

// "Remember" is "1" only when the alarm is to be kept across a restart.
bool ReadRemember();

// The alarm as saved, in the words written; the time "0" where none was.
struct RememberedAlarm {
  std::string hour, minute, armed;
};
RememberedAlarm ReadRememberedAlarm();

// A refused write raises EIniFileException "Unable to write to <path>".
void Save(const char* key, const std::string& value);
}  // namespace options
