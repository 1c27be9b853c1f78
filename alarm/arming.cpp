// Arming the four actions: sound and program may go together, shutdown and
// restart each exclude every other action. The check boxes are the record of
// what is armed; each tray item's mark mirrors its box.
#include "app/unit1.h"
#include "platform/sysutils.h"

namespace {
bool Usable(const std::string& path) { return !path.empty() && native::FileExists(path); }
}  // namespace

void TForm1::WarnIfUnusable(TCheckBox* box, const std::string& file, const std::string& notChosen,
                            const std::string& missing) {
  if (!box->Checked()) return;
  if (file.empty()) {
    Application->MessageBox(notChosen);
  } else if (!native::FileExists(file)) {
    Application->MessageBox(missing);
  }
}

void TForm1::DisarmIfUnusable(TCheckBox* box, TMenuItem* mark, const std::string& file) {
  if (Usable(file)) return;
  box->SetChecked(false);
  mark->Checked = false;
}

void TForm1::ToggleFromTray(TCheckBox* box, TMenuItem* mark) {
  const bool arm = !mark->Checked;
  box->SetChecked(arm);  // the box's own reaction runs here
  mark->Checked = arm;
}

void TForm1::DisarmShutdownAndRestart() {
  cbArresta->SetChecked(false);
  cbRiavvia->SetChecked(false);
  AttivaRiavvia1->Checked = false;
  AttivaArresta1->Checked = false;
}

void TForm1::DisarmSoundAndProgram() {
  cbAllarme->SetChecked(false);
  Attivaallarme1->Checked = false;
  cbProg->SetChecked(false);
  Attivaprogramma1->Checked = false;
}

void TForm1::cbAllarmeClick(TObject*) {
  Attivaallarme1->Checked = cbAllarme->Checked();
  if (cbAllarme->Checked()) {
    DisarmShutdownAndRestart();
  } else {
    Alarm1->CancelSnooze();
  }
  WarnIfUnusable(cbAllarme, SoundFile, DialogStrings.string03, DialogStrings.string04);
  if (SoundPlaying) Alarm1->StopSound();  // whichever way the box went
  DisarmIfUnusable(cbAllarme, Attivaallarme1, SoundFile);
}

void TForm1::cbProgClick(TObject*) {
  Attivaprogramma1->Checked = cbProg->Checked();
  if (cbProg->Checked()) DisarmShutdownAndRestart();
  WarnIfUnusable(cbProg, SoftwareFile, DialogStrings.string01, DialogStrings.string02);
  DisarmIfUnusable(cbProg, Attivaprogramma1, SoftwareFile);
}

void TForm1::cbArrestaClick(TObject*) {
  if (cbArresta->Checked()) {
    DisarmSoundAndProgram();
    cbRiavvia->SetChecked(false);
    AttivaRiavvia1->Checked = false;
  }
  AttivaArresta1->Checked = cbArresta->Checked();
}

void TForm1::cbRiavviaClick(TObject*) {
  if (cbRiavvia->Checked()) {
    DisarmSoundAndProgram();
    cbArresta->SetChecked(false);
  }
  AttivaRiavvia1->Checked = cbRiavvia->Checked();
  if (cbRiavvia->Checked()) AttivaArresta1->Checked = false;
}

void TForm1::Attivaallarme1Click(TObject*) {
  ToggleFromTray(cbAllarme, Attivaallarme1);
  WarnIfUnusable(cbAllarme, SoundFile, DialogStrings.string03, DialogStrings.string04);
  if (SoundPlaying) Alarm1->StopSound();
  DisarmIfUnusable(cbAllarme, Attivaallarme1, SoundFile);
}

void TForm1::Attivaprogramma1Click(TObject*) {
  ToggleFromTray(cbProg, Attivaprogramma1);
  WarnIfUnusable(cbProg, SoftwareFile, DialogStrings.string01, DialogStrings.string02);
  DisarmIfUnusable(cbProg, Attivaprogramma1, SoftwareFile);
}

void TForm1::AttivaArresta1Click(TObject*) { ToggleFromTray(cbArresta, AttivaArresta1); }

void TForm1::AttivaRiavvia1Click(TObject*) { ToggleFromTray(cbRiavvia, AttivaRiavvia1); }
