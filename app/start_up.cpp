#include "app/start_up.h"

#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/native.h"

bool StartUp(const StartUpOptions& options) {
  native::NoteStartUp("main");
  native::Startup();
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return false;   // every file it uses is in that folder
  if (!ProgramFolderClaimed()) return false;  // the folder's running program shows its window instead
  native::NoteStartUp("folder claimed");
  const bool messageLoop = options.messageLoop;
  const std::function<void()> makeWindow = [messageLoop] {
    Application->CreateForm(Form1);
    if (messageLoop) {
      Application->Run();  // shows the window; returns once the program ends, its windows gone
    } else {
      Application->ShowMainForm();
    }
  };
  if (options.aroundWindow) {
    options.aroundWindow(makeWindow);
  } else {
    makeWindow();
  }
  return true;
}

void EndRun() {
  Application->ReleaseForms();
  native::Shutdown();
}
