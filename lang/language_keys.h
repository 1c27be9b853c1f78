// The keys of a language file, in the order they are applied, and what takes
// each text. Applying a file follows this table; tests that write language
// files or check captions read it too.
#pragma once
#include <string>

// The message texts of section [Dialog]; they outlive the window.
struct TDialogStrings {
  std::string string01;  // no program chosen
  std::string string02;  // the program file does not exist
  std::string string03;  // no sound chosen
  std::string string04;  // the sound file does not exist
  std::string string05;  // a time field was left empty
  // Optional keys, each with its English text for a file without it.
  std::string string06;  // the shell did not start the program
  std::string string07;  // Windows refused to shut down
  std::string string08;  // Windows refused to restart
  std::string string09;  // a chosen file's path has no name in the code page
  std::string string10;  // the folder's running program does not answer
  // Section [Alarm], optional: the notice of a ringing alarm and the word
  // about one that did not ring.
  std::string alarmRinging;  // "Alarm", before the alarm's time
  std::string alarmStop;     // the notice's Stop button
  std::string alarmSnooze;   // its Snooze button, '&' before the access key
  std::string alarmMissed;   // why an alarm did not ring, after "Alarm 7:00"
};

struct LanguageKey {
  const char* section;
  const char* key;
  const char* component = nullptr;                 // the control or tray menu item it captions,
  std::string TDialogStrings::*message = nullptr;  // or the message text it is.
  // Optional keys, never shown: the word after the "Alarm" caption (applied
  // before them) in the name a screen reader says for the component, and the
  // word for a file without the key.
  const char* spokenFallback = nullptr;
  // Optional messages: the text for a file without the key.
  const char* fallback = nullptr;
};

inline constexpr LanguageKey kLanguageKeys[] = {
    {"Form1", "GroupBoxAlarmClockCaption", "gbDestolo"},
    {"Form1", "LabelTime", "lbOrario"},
    {"Form1", "LabelAlarm", "lbAllarme"},
    {"Form1", "GroupBoxOptionCaption", "gbOpzioni"},
    {"Form1", "ButtonSound", "btnSuono"},
    {"Form1", "ButtonSoftware", "btnProg"},
    {"Form1", "CheckBoxAlarm", "cbAllarme"},
    {"Form1", "CheckBoxSoftware", "cbProg"},
    {"Form1", "CheckBoxShutdown", "cbArresta"},
    {"Form1", "CheckBoxRestart", "cbRiavvia"},
    {"Trayicon", "ShowWindow", "Visualizzafinestra1"},
    {"Trayicon", "Language", "Lingua1"},
    {"Trayicon", "ActiveAlarm", "Attivaallarme1"},
    {"Trayicon", "ActiveSoftware", "Attivaprogramma1"},
    {"Trayicon", "ActiveShutDown", "AttivaArresta1"},
    {"Trayicon", "ActiveRestart", "AttivaRiavvia1"},
    {"Trayicon", "Exit", "Esci1"},
    {"Dialog", "string01", nullptr, &TDialogStrings::string01},
    {"Dialog", "string02", nullptr, &TDialogStrings::string02},
    {"Dialog", "string03", nullptr, &TDialogStrings::string03},
    {"Dialog", "string04", nullptr, &TDialogStrings::string04},
    {"Dialog", "string05", nullptr, &TDialogStrings::string05},
    {"Dialog", "string06", nullptr, &TDialogStrings::string06, nullptr,
     "The chosen program could not be started."},
    {"Dialog", "string07", nullptr, &TDialogStrings::string07, nullptr,
     "Windows did not shut down the computer."},
    {"Dialog", "string08", nullptr, &TDialogStrings::string08, nullptr,
     "Windows did not restart the computer."},
    {"Dialog", "string09", nullptr, &TDialogStrings::string09, nullptr,
     "This file cannot be used: its path has letters that this system's code page lacks, and "
     "Windows keeps no short name for it. Choose a file in a folder whose path uses only letters "
     "this code page has."},
    {"Dialog", "string10", nullptr, &TDialogStrings::string10, nullptr,
     "Destolo is already running from this folder, but it does not answer."},
    {"Alarm", "Ringing", nullptr, &TDialogStrings::alarmRinging, nullptr, "Alarm"},
    {"Alarm", "Stop", nullptr, &TDialogStrings::alarmStop, nullptr, "Stop"},
    {"Alarm", "Snooze", nullptr, &TDialogStrings::alarmSnooze, nullptr, "&Snooze"},
    {"Alarm", "Missed", nullptr, &TDialogStrings::alarmMissed, nullptr,
     "This alarm did not ring: the computer was asleep, or the clock moved past its time."},
    // The symbols of the hour and the minute, the same in every language.
    {"Accessibility", "Hour", "edtOra", nullptr, "h"},
    {"Accessibility", "Minute", "edtMinuti", nullptr, "min"},
};
