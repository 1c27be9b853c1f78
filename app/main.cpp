// The program's entry: name the application, make the main window, run.
#include "app/program_folder.h"
#include "app/unit1.h"

int main() {
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return 0;  // every file it uses is in that folder
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
