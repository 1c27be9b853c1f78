// The state of the program that outlives its window.
#include "app/unit1.h"

TForm1* Form1 = nullptr;
std::string AlarmHour;
std::string AlarmMinute;
std::string SoftwareFile;
std::string SoundFile;
TDialogStrings DialogStrings;
bool SoundPlaying = false;
bool HideOnClose = false;
