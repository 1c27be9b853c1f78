// The program's entry: one program per folder, name the application, make
// the main window, run.
#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/native.h"

int main() {
  native::NoteStartUp("main");
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return 0;   // every file it uses is in that folder
  if (!ProgramFolderClaimed()) return 0;  // the folder's running program shows its window instead
  native::NoteStartUp("folder claimed");
  Application->CreateForm(Form1);
  Application->Run();
  return 0;
}
