// The program's entry: name the application, make the main window, run.
#include "app/unit1.h"

int main() {
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
