// The start-up sequence of every main window.
#include "app/options.h"
#include "app/unit1.h"
#include "platform/native.h"
#include "platform/sysutils.h"

void TForm1::FormCreate(TObject*) {
  native::NoteStartUp("controls made");
  const std::string folder = ProgramFolder();
  HideOnClose = true;

  BuildLanguageMenu(folder, options::ReadLanguage);
  Traduci(options::ReadLanguage() + ".ini", folder);

  AlarmHour = "0";
  AlarmMinute = "0";

  // The paths held already are the defaults, so a key missing from the file
  // keeps the value chosen earlier in the run.
  const options::Settings stored = options::ReadSettings(SoundFile, SoftwareFile);
  SoundFile = stored.soundFile;
  SoftwareFile = stored.softwareFile;
  Alarm1->wakeEnabled = stored.wake;
  Alarm1->snoozeMinutes = stored.snoozeMinutes;

  native::NoteStartUp("language and options read");
  if (SoftwareFile.empty()) Application->MessageBox(DialogStrings.string01);
  if (SoundFile.empty()) Application->MessageBox(DialogStrings.string03);
}
