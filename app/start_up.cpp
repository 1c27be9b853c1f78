#include "app/start_up.h"

#include "app/program_folder.h"
#include "app/unit1.h"
#include "platform/native.h"

bool StartUp(MessageLoop loop, const AroundWindow& aroundWindow) {
  native::NoteStartUp("main");
  native::Startup();
  Application->Initialize();
  Application->Title = "Destolo 2.1";
  if (!ProgramFolderUsable()) return false;  // every file it uses is in that folder
  // A program already running from the folder shows its window instead.
  if (!ProgramFolderClaimed()) return false;
  native::NoteStartUp("folder claimed");
  // Back after Windows restarts for its updates; not after a crash or a hang,
  // which a start of the same kind could meet again.
  native::RegisterForRestart(native::kRestartNoCrash | native::kRestartNoHang);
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
  Form1 = nullptr;  // the window it named is gone
  native::Shutdown();
}
