// The options file "opzioni.ini" in the program folder: the chosen language,
// the alarm sound and the program to launch, all in the section "Destolo".
// Each function opens the file for itself and releases it before it returns;
// nothing read is kept here, so a change made by another program is seen by
// the next read.
#pragma once
#include <string>

namespace options {
inline const char kLanguage[] = "Language";
inline const char kSoundFile[] = "Sound file";
inline const char kSoftwareFile[] = "Software file";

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

// A refused write raises EIniFileException "Unable to write to <path>".
void Save(const char* key, const std::string& value);
}  // namespace options
