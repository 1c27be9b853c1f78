// The options file "opzioni.ini" in the program folder: the chosen language,
// the alarm sound and the program to launch, all in the section "Destolo".
#pragma once
#include <string>

#include "platform/sysutils.h"

namespace options {
inline const char kSection[] = "Destolo";
inline const char kLanguage[] = "Language";
inline const char kSoundFile[] = "Sound file";
inline const char kSoftwareFile[] = "Software file";
inline const char kWake[] = "Wake";  // "0": never wake the computer for the alarm
inline const char kDefaultLanguage[] = "English";

// Built anew from the running program's path at every opening; the current
// folder plays no part.
inline std::string Path() { return ProgramFolder() + "opzioni.ini"; }
}  // namespace options
