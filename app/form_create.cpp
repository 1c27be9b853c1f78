// The start-up sequence of every main window.
#include "app/options.h"
#include "app/unit1.h"
#include "platform/native.h"

void TForm1::FormCreate(TObject*) {
  native::NoteStartUp("controls made");
  const std::string folder = ProgramFolder();
  HideOnClose = true;

  Ini = std::make_unique<TIniFile>(options::Path());
  BuildLanguageMenu(folder);
  const std::string language =
      Ini->ReadString(options::kSection, options::kLanguage, options::kDefaultLanguage);
  Ini.reset();
  Traduci(language + ".ini", folder);

  AlarmHour = "0";
  AlarmMinute = "0";

  // The paths held already are the defaults, so a key missing from the file
  // keeps the value chosen earlier in the run.
  Ini = std::make_unique<TIniFile>(options::Path());
  SoundFile = Ini->ReadString(options::kSection, options::kSoundFile, SoundFile);
  SoftwareFile = Ini->ReadString(options::kSection, options::kSoftwareFile, SoftwareFile);
  // Missing in the files of earlier versions: waking is on.
  WakeEnabled = Ini->ReadString(options::kSection, options::kWake, "1") != "0";
  Ini.reset();

  native::NoteStartUp("language and options read");
  if (SoftwareFile.empty()) Application->MessageBox(DialogStrings.string01);
  if (SoundFile.empty()) Application->MessageBox(DialogStrings.string03);
}
