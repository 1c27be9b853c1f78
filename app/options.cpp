#include "app/options.h"

#include "platform/inifiles.h"
#include "platform/sysutils.h"

namespace options {
namespace {
const char kSection[] = "Destolo";
const char kWake[] = "Wake";
const char kSnooze[] = "Snooze";
constexpr int kDefaultSnoozeMinutes = 10;

// Whole minutes from 1 to 60, in plain digits; anything else is the default.
int SnoozeMinutes(const std::string& text) {
  if (text.empty() || text.size() > 2) return kDefaultSnoozeMinutes;
  int minutes = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return kDefaultSnoozeMinutes;
    minutes = minutes * 10 + (c - '0');
  }
  return minutes >= 1 && minutes <= 60 ? minutes : kDefaultSnoozeMinutes;
}

// Built anew from the running program's path at every opening; the current
// folder plays no part.
std::string Path() { return ProgramFolder() + "opzioni.ini"; }
}  // namespace

std::string ReadLanguage() { return TIniFile(Path()).ReadString(kSection, kLanguage, "English"); }

Settings ReadSettings(const std::string& soundFile, const std::string& softwareFile) {
  const TIniFile ini(Path());
  Settings read;
  read.soundFile = ini.ReadString(kSection, kSoundFile, soundFile);
  read.softwareFile = ini.ReadString(kSection, kSoftwareFile, softwareFile);
  // Missing in the files of earlier versions: waking is on.
  read.wake = ini.ReadString(kSection, kWake, "1") != "0";
  read.snoozeMinutes = SnoozeMinutes(ini.ReadString(kSection, kSnooze, ""));
  return read;
}

void Save(const char* key, const std::string& value) {
  TIniFile(Path()).WriteString(kSection, key, value);
}
}  // namespace options
