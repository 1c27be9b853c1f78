// Choosing the alarm sound and the program to launch in the one file dialog;
// every close of the dialog saves the value in the options file. A file the
// dialog refuses (its path has no name in the ANSI code page) ends the click
// in the error box, with nothing changed or saved. A sound Windows' player
// refuses is chosen all the same, and the user told so.
#include "app/options.h"
#include "app/unit1.h"
#include "platform/errors.h"
#include "platform/sysutils.h"

namespace {
const char kProgramFilter[] = "Programmi (*.exe) | *.exe";
const char kSoundFilter[] =
    "Tutti file supportati|*.mp3; *.wav; *.mid; *.midi; *.wma|File mp3 (*.mp3)|*.mp3|"
    "File wav(*.wav)|*.wav|File midi (*.midi)|*.mid; *.midi|File wma (*.wma)|*.wma|"
    "Tutti file|*.*";

// The dialog's refusal, told in the user's language.
bool Choose(TOpenDialog& dialog) {
  try {
    return dialog.Execute();
  } catch (const EPathOutsideCodePage&) {
    throw EPathOutsideCodePage(DialogStrings.string09);
  }
}
}  // namespace

void TForm1::btnProgClick(TObject*) {
  native::SetCurrentDir(ProgramFolder());  // a failure is of no consequence
  OpenDialog1->Filter = kProgramFilter;
  OpenDialog1->InitialDir = GetCurrentDir();
  if (Choose(*OpenDialog1)) SoftwareFile = OpenDialog1->FileName;
  options::Save(options::kSoftwareFile, SoftwareFile);
}

void TForm1::btnSuonoClick(TObject*) {
  OpenDialog1->Filter = kSoundFilter;
  OpenDialog1->InitialDir = GetCurrentDir();  // wherever the last dialog left it
  const bool chosen = Choose(*OpenDialog1);
  if (chosen) SoundFile = OpenDialog1->FileName;
  options::Save(options::kSoundFile, SoundFile);
  if (chosen) WarnIfPlayerRefuses(SoundFile);  // the choice stands all the same
}
