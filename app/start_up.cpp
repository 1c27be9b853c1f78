#include "app/start_up.h"

#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/native.h"

bool StartUp(MessageLoop loop, const AroundWindow& aroundWindow) {
  native::NoteStartUp("main");
  native::Startup();
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return false;   // every file it uses is in that folder
  if (!ProgramFolderClaimed()) return false;  // the folder's running program shows its window instead
  native::NoteStartUp("folder claimed");
  const std::function<void()> makeWindow = [loop] {
    Application->CreateForm(Form1);
    if (loop == MessageLoop::Run) {
      Application->Run();  // shows the window; returns once the program ends, its windows gone
    } else {
      Application->ShowMainForm();
    }
  };
  if (aroundWindow) {
    aroundWindow(makeWindow);
  } else {
    makeWindow();
  }
  return true;
}

void EndRun() {
  Application->ReleaseForms();
  native::Shutdown();
}
