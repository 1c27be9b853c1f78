// The state of the program that outlives its window.
#include "app/unit1.h"

ProgramState Program;

TForm1*& Form1 = Program.Form1;
std::string& AlarmHour = Program.AlarmHour;
std::string& AlarmMinute = Program.AlarmMinute;
std::string& SoftwareFile = Program.SoftwareFile;
std::string& SoundFile = Program.SoundFile;
TDialogStrings& DialogStrings = Program.DialogStrings;
bool& SoundPlaying = Program.SoundPlaying;
bool& HideOnClose = Program.HideOnClose;
bool& RememberRefusalShown = Program.RememberRefusalShown;
