// The Windows half of one program per folder: a mutex named after the
// program folder, and the running program's tray icon window, which bears
// the same name and takes the request to show the window.
#include <windows.h>

#include <algorithm>

#include "platform/win32/backend_win32.h"

using namespace native::win32;

namespace native {
namespace {

// The folder whatever its letter case, as the file system sees it. A kernel
// object's name holds no backslash but the one after its namespace; "Local"
// is the user's session, whose desktop the running program's window is on.
std::string MutexName(const std::string& folder) {
  std::string name = folder;
  CharUpperBuffA(name.data(), static_cast<DWORD>(name.size()));
  std::replace(name.begin(), name.end(), '\\', '/');
  return "Local\\Destolo " + name;
}

}  // namespace

bool HoldFolderMutex(const std::string& folder) {
  if (!state.folderMutex) {
    state.folderMutexName = MutexName(folder);
    state.folderMutex = CreateMutexA(nullptr, TRUE, state.folderMutexName.c_str());
    // A name Windows refuses leaves the program running: better two
    // programs than none.
    if (!state.folderMutex || GetLastError() != ERROR_ALREADY_EXISTS) return true;
  }
  // Held by a program that has ended since, the mutex is abandoned: ours.
  const DWORD wait = WaitForSingleObject(state.folderMutex, 0);
  return wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

bool AskFolderProgramToShow(const std::string& folder) {
  HWND tray = FindWindowA(kTrayClass, MutexName(folder).c_str());
  if (!tray) return false;
  // Started by the user, this process may take the foreground, and give it:
  // without it Windows would only flash the running program's taskbar button.
  DWORD process = 0;
  GetWindowThreadProcessId(tray, &process);
  AllowSetForegroundWindow(process);
  PostMessageA(tray, state.showRequest, 0, 0);
  return true;
}

void Pause(unsigned milliseconds) { Sleep(milliseconds); }

}  // namespace native
