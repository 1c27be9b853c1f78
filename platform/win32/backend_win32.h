// The Windows backend's shared state, in one struct, and the few helpers that
// several of its files need. Each file beside this one is the Windows half of
// the platform component of the same name: forms_win32.cpp of platform/forms.cpp
// (window procedures, windows, controls, message boxes, the message loop),
// timer_win32.cpp, tray_win32.cpp, mediaplayer_win32.cpp; accessibility_win32.cpp
// the controls' accessible names; power_win32.cpp
// serves platform/waketimer.cpp and the session calls, files_win32.cpp the
// profile, files and folders, the file dialog and the shell, instance_win32.cpp
// platform/instance.cpp.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/native.h"

namespace native::win32 {

// A native window of a component. Its entry stays until the window's last
// message (WM_NCDESTROY); from the component's destruction on it names no
// component, and every message goes on to the window's own procedure.
struct Window {
  TControl* control;
  Kind kind;
};

// Everything this backend keeps, in one place.
struct State {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::map<HWND, Window> windows;        // the components' windows
  std::map<HWND, TCoolTrayIcon*> trays;  // each tray icon's own hidden window
  std::set<HWND> namedWindows;           // the controls with an accessible name of ours
  HWND utility = nullptr;  // receives the timers and wakes the loop for deferred calls
  std::map<UINT_PTR, TTimer*> timers;
  UINT_PTR nextTimerId = 1;
  std::deque<std::function<void()>> deferred;
  HWND textBeingSet = nullptr;  // its change notice is our own: the component knows the text
  HFONT regularFont = nullptr;
  HFONT boldFont = nullptr;
  std::map<int, HICON> icons;  // the clock icon by size, loaded once
  UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  // One program per folder: the folder's mutex, and its name, which is also
  // the title of the tray icons' windows, where another start finds them.
  HANDLE folderMutex = nullptr;
  std::string folderMutexName;
  UINT showRequest = RegisterWindowMessageA("Destolo: show the window");
};
extern State state;

constexpr char kTrayClass[] = "DestoloTrayIcon";  // the tray icons' hidden windows

Window* Find(HWND hwnd);

template <class T>
T* Component(HWND hwnd) {
  Window* window = Find(hwnd);
  return window && window->control ? dynamic_cast<T*>(window->control) : nullptr;
}

HICON AppIcon(int size);  // the clock icon at a size, loaded once for the whole run
void Register(const char* name, WNDPROC proc, UINT style = 0);  // a window class, once
HWND Utility();  // receives the timers and wakes the loop for deferred calls (timer_win32.cpp)
void ForgetAccessibleName(HWND hwnd);  // before the window goes (accessibility_win32.cpp)
LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // media player

}  // namespace native::win32
