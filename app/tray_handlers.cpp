// Living in the tray: closing hides the window, the icon shows it again,
// "Esci" ends the program and the end of the session is never refused.
#include "app/unit1.h"

void TForm1::FormCloseQuery(TObject*, bool& CanClose) {
  CanClose = !HideOnClose || SessionEnding;
  if (!CanClose) {
    CoolTrayIcon1->HideMainForm();
    CoolTrayIcon1->SetIconVisible(true);
  }
}

void TForm1::CoolTrayIcon1Click(TObject*) { CoolTrayIcon1->ShowMainForm(); }

void TForm1::Visualizzafinestra1Click(TObject*) { CoolTrayIcon1->ShowMainForm(); }

void TForm1::Esci1Click(TObject*) {
  HideOnClose = false;
  Close();
}

void TForm1::FormQueryEndSession(TMessage& Message) {
  SessionEnding = true;
  Message.result = 1;
}
