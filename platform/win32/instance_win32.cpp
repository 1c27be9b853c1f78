// The Windows half of one program per folder: the folder's named mutex, and
// the running program's tray icon window, found by its title, which takes
// the request to show the window.
#include <windows.h>

#include "platform/win32/backend_win32.h"

using namespace native::win32;

namespace native {

MutexHold HoldFolderMutex(const std::string& name) {
  if (!state.folderMutex) {
    state.folderMutex = CreateMutexA(nullptr, TRUE, name.c_str());
    const DWORD error = GetLastError();
    // A program started as administrator made it for itself alone.
    if (!state.folderMutex)
      return error == ERROR_ACCESS_DENIED ? MutexHold::Another : MutexHold::Unavailable;
    if (error != ERROR_ALREADY_EXISTS) return MutexHold::Ours;
  }
  // Held by a program that has ended since, the mutex is abandoned: ours.
  const DWORD wait = WaitForSingleObject(state.folderMutex, 0);
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED ? MutexHold::Ours : MutexHold::Another;
}

ShowAsk AskFolderProgramToShow(const std::string& windowTitle) {
  HWND tray = FindWindowA(kTrayClass, windowTitle.c_str());
  if (!tray) return ShowAsk::NoWindow;
  // Started by the user, this process may take the foreground, and give it:
  // without it Windows would only flash the running program's taskbar button.
  DWORD process = 0;
  GetWindowThreadProcessId(tray, &process);
  AllowSetForegroundWindow(process);
  if (PostMessageA(tray, state.showRequest, 0, 0)) return ShowAsk::Asked;
  // A window gone meanwhile belonged to a program that is ending.
  return GetLastError() == ERROR_INVALID_WINDOW_HANDLE ? ShowAsk::NoWindow : ShowAsk::Refused;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace native
