// The Windows backend's shared state, in one struct, and the few helpers that
// several of its files need. Each file beside this one is the Windows half of
// a platform component; docs/architecture.md maps them.
#pragma once
#include <windows.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/native.h"

namespace native::win32 {

// A native window of a component. Its entry stays until the window's last
// message (WM_NCDESTROY); from the component's destruction on it names no
// component, and every message goes on to the window's own procedure.
struct Window {
  TControl* control;
};

// A tray icon's hidden window: its component, and what the notification
// area holds of the icon.
struct TrayWindow {
  TCoolTrayIcon* icon;
  bool version4 = false;  // the notification area took it at the last add
  bool shown = false;     // the notification area took the icon, as far as we know
  int iconSize = 0;       // of the image given last
};

// The alarm's notice window: its component, its controls, and the button
// that gets the focus back when the window is active again.
struct NoticeWindow {
  TNotice* notice;  // none from the component's destruction on
  HWND text, stop, snooze;
  HWND focus;
};
struct LaunchJob;  // a launch on the shell's thread (shell_win32.cpp)

// Everything this backend keeps, in one place. native::Startup makes what
// lasts the whole run (the utility window); what is made on first use (the
// fonts, the icons, the window classes, the folder's mutex) is noted here,
// and native::Shutdown frees it all and leaves the state as at the start.
struct State {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  std::map<HWND, Window> windows;               // the components' windows
  std::map<HWND, TrayWindow> trays;             // each tray icon's own hidden window
  std::map<HWND, NoticeWindow> notices;         // the alarm's notice, once made
  std::map<HWND, std::string> accessibleNames;  // each control's name, given or waiting
  bool accessibilityAsked = false;              // a client has asked: the names are given at once
  HWND utility = nullptr;         // receives the timers and wakes the loop for deferred calls
  std::set<std::string> classes;  // the window classes registered
  std::map<UINT_PTR, TTimer*> timers;
  UINT_PTR nextTimerId = 1;
  std::deque<std::function<void()>> deferred;
  HWND textBeingSet = nullptr;  // its change notice is our own: the component knows the text
  std::map<std::pair<int, bool>, HFONT> fonts;  // the window's face by pixel height and boldness
  std::map<int, HICON> icons;                   // the clock icon by size, loaded once
  UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  HANDLE folderMutex = nullptr;  // one program per folder
  UINT showRequest = RegisterWindowMessageA("Destolo: show the window");
  bool comStarted = false;  // by StartCom, on the program's thread
  // The launches asked for and not yet answered, by the record their answer
  // carries; the launch's thread holds it too, until it ends.
  std::map<LPARAM, std::shared_ptr<LaunchJob>> launches;
};
extern State state;

constexpr char kTrayClass[] = "DestoloTrayIcon";  // the tray icons' hidden windows
// The main window's frame: fixed size, with system menu, minimise and close.
constexpr DWORD kFormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

Window* Find(HWND hwnd);

template <class T>
T* Component(HWND hwnd) {
  Window* window = Find(hwnd);
  return window && window->control ? dynamic_cast<T*>(window->control) : nullptr;
}

// A function of a system library that only some runs need, or that some
// Windows lack, loaded on its first use and only from the system folder.
template <class Function>
Function SystemFunction(const char* library, const char* name) {
  char folder[MAX_PATH];
  UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  std::string path = std::string(folder, length) + "\\" + library;
  HMODULE module = LoadLibraryA(path.c_str());
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

HICON AppIcon(int size);  // the clock icon at a size, loaded once for the whole run
// The name a window is found by from outside the process, for tests and
// accessibility tools: its "VclName" property, a global atom of the name.
void SetName(HWND hwnd, const std::string& name);
void ForgetName(HWND hwnd);
// The pixel density of the monitor a window is on (GetDpiForWindow where
// Windows has it, else the system's), and a system metric at a density
// (display_win32.cpp).
int DpiOf(HWND hwnd);
int MetricForDpi(int index, int dpi);
int MonitorDpi(HMONITOR monitor);  // GetDpiForMonitor where Windows has it, else the system's
// Windows 10 1607 scales a window's frame and caption with its monitor's
// density only when asked (WM_NCCREATE); later versions do it for every
// per-monitor (v2) window by themselves.
void EnableFrameScaling(HWND hwnd);
// A top-level window's outer size for a client area at a density, in that
// density's frame where Windows scales frames (AdjustWindowRectExForDpi).
SIZE OuterSizeFor(DWORD style, DWORD exStyle, int clientWidth, int clientHeight, int dpi);
// The main window's outer size for a client area at a density: its frame
// at that density where Windows scales frames (AdjustWindowRectExForDpi).
SIZE OuterSize(int clientWidth, int clientHeight, int dpi);
void Register(const char* name, WNDPROC proc, UINT style = 0);  // a window class, once
// The window that receives the timers and wakes the loop for deferred calls,
// made by native::Startup (timer_win32.cpp).
HWND MakeUtility();
inline HWND Utility() { return state.utility; }
// The accessible names (accessibility_win32.cpp): a client asks a window of
// ours for its accessible object (WM_GETOBJECT), and a window goes.
void AccessibleObjectAsked();
void ForgetAccessibleName(HWND hwnd);
// The shell has answered a launch (shell_win32.cpp): the utility window's
// kLaunchAnswered carries it.
constexpr UINT kLaunchAnswered = WM_APP + 3;
void LaunchAnswered(LPARAM answer);
// COM on the program's thread, apartment-threaded, started at its first use
// and ended by native::Shutdown (audio_win32.cpp); false when it cannot run.
bool StartCom();
void EndCom();
// Whether this process runs as the user whose shell the session shows
// (power_win32.cpp).
bool RunsAsTheInteractiveUser();
LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);  // media player

}  // namespace native::win32
