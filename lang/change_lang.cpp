// Switching language: store the choice, then replace the main window by a
// fresh one, which comes up in the new language with nothing armed.
#include "app/options.h"
#include "app/unit1.h"

namespace {
// Runs once the click that asked for it has been handled, so nothing of the
// old window is used after its release.
void ReplaceMainWindow() {
  delete Form1;  // its timer, tray icon and player (which falls silent) go with it
  Form1 = nullptr;
  Application->CreateForm(Form1);
  if (Application->Terminated()) return;  // "Esci" was chosen during its start-up warnings
  Form1->Show();
  Form1->BringToFront();
}
}  // namespace

void TForm1::ChangeLang(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  options::Save(options::kLanguage, item->Name());  // a refused write leaves the old window
  Application->Defer(ReplaceMainWindow);
}
