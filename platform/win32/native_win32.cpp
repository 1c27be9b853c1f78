// The Windows backend: real windows and controls, timers, the tray, MCI, the
// profile API, the file dialog, the shell and the session calls.
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <mmsystem.h>
#include <shellapi.h>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <map>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/mediaplayer.h"
#include "platform/menus.h"
#include "platform/native.h"
#include "platform/timer.h"
#include "platform/tray.h"
#ifdef DESTOLO_TRACE
#include "platform/win32/trace.h"
#endif

namespace native {
namespace {

constexpr UINT kTrayCallback = WM_APP + 2;
constexpr char kNameProperty[] = "VclName";  // lets tests and tools find a control by name
constexpr char kUtilityClass[] = "DestoloUtility";
constexpr char kTrayClass[] = "DestoloTrayIcon";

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
  HWND utility = nullptr;  // receives the timers and wakes the loop for deferred calls
  std::map<UINT_PTR, TTimer*> timers;
  UINT_PTR nextTimerId = 1;
  std::deque<std::function<void()>> deferred;
  HWND textBeingSet = nullptr;  // its change notice is our own: the component knows the text
  HFONT regularFont = nullptr;
  HFONT boldFont = nullptr;
  std::map<int, HICON> icons;  // the clock icon by size, loaded once
  UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
};
State state;

Window* Find(HWND hwnd) {
  auto it = state.windows.find(hwnd);
  return it == state.windows.end() ? nullptr : &it->second;
}

template <class T>
T* Component(HWND hwnd) {
  Window* window = Find(hwnd);
  return window && window->control ? dynamic_cast<T*>(window->control) : nullptr;
}

std::string TextOf(HWND hwnd) {
  std::string text(GetWindowTextLengthA(hwnd) + 1, '\0');
  text.resize(GetWindowTextA(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

// The clock icon at a size, loaded once for the whole run.
HICON AppIcon(int size) {
  HICON& icon = state.icons[size];
  if (!icon) {
    icon = static_cast<HICON>(
        LoadImageA(state.instance, MAKEINTRESOURCEA(1), IMAGE_ICON, size, size, 0));
  }
  return icon;
}

// A function of a system library that only some runs need, loaded on its
// first use and only from the system folder.
template <class Function>
Function SystemFunction(const char* library, const char* name) {
  char folder[MAX_PATH];
  UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  std::string path = std::string(folder, length) + "\\" + library;
  HMODULE module = LoadLibraryA(path.c_str());
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

// ---- window procedures

LRESULT CALLBACK FormProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) state.windows.erase(hwnd);
  auto* form = Component<TForm>(hwnd);
  if (!form) return DefWindowProcA(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_COMMAND: {
      HWND child = reinterpret_cast<HWND>(lParam);
      if (HIWORD(wParam) == BN_CLICKED) {
        if (auto* control = Component<TWinControl>(child)) control->NativeClicked();
      } else if (HIWORD(wParam) == EN_CHANGE && child != state.textBeingSet) {
        if (auto* edit = Component<TEdit>(child)) edit->NativeTextChanged(TextOf(child));
      }
      return 0;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      Window* child = Find(reinterpret_cast<HWND>(lParam));
      if (child && child->kind == Kind::Edit) {  // the disabled clock display
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
      }
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
      // The window puts the focus back into its control itself; only when it
      // has none to take it does the window keep the focus, as by default.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        form->NativeActivated();
        if (GetFocus() && IsChild(hwnd, GetFocus())) return 0;
      }
      break;
    case WM_SETFOCUS: form->NativeFocused(); return 0;
    case WM_CLOSE: form->NativeCloseRequest(); return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_MINIMIZE) {
        form->NativeMinimizeRequest();
        return 0;
      }
      break;
    case WM_QUERYENDSESSION: return form->NativeQueryEndSession();
    case WM_ENDSESSION: Application->NativeEndSession(wParam != 0); return 0;
    case WM_TIMECHANGE: form->NativeClockChanged(); return 0;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMRESUMEAUTOMATIC || wParam == PBT_APMRESUMESUSPEND) {
        form->NativeResumed();
      }
      return TRUE;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Standard controls, subclassed to report focus and keys, and group boxes to
// pass their children's notifications on to the window. Everything else, and
// everything once the component is gone, goes to the control's own procedure,
// which frees its state on WM_DESTROY and WM_NCDESTROY.
LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (msg == WM_NCDESTROY) {
    state.windows.erase(hwnd);
    RemoveWindowSubclass(hwnd, ControlProc, 0);
    return DefSubclassProc(hwnd, msg, wParam, lParam);
  }
  Window* window = Find(hwnd);
  TControl* control = window ? window->control : nullptr;
  if (!control) return DefSubclassProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_SETFOCUS: {
      LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
      if (auto* windowed = dynamic_cast<TWinControl*>(control)) windowed->NativeFocused();
      return result;
    }
    case WM_KEYDOWN:
      if (auto* edit = dynamic_cast<TEdit*>(control)) {
        uint16_t key = static_cast<uint16_t>(wParam);
        if (!edit->NativeKeyDown(key)) return 0;
        wParam = key;
      }
      break;
    case WM_CHAR:
      if (auto* edit = dynamic_cast<TEdit*>(control)) {
        char key = static_cast<char>(wParam);
        if (!edit->NativeKeyPress(key)) return 0;
        wParam = static_cast<unsigned char>(key);
      }
      break;
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      if (window->kind == Kind::GroupBox) {
        return SendMessageA(GetAncestor(hwnd, GA_ROOT), msg, wParam, lParam);
      }
      break;
    case WM_ERASEBKGND:
      if (window->kind == Kind::GroupBox) {  // the standard group box leaves it unpainted
        RECT area;
        GetClientRect(hwnd, &area);
        FillRect(reinterpret_cast<HDC>(wParam), &area, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
      }
      break;
    case WM_PRINTCLIENT:
      // A themed check box or button inside a group box first has the group
      // box paint itself into the child's DC. Wine's group box leaves its bold
      // font selected there, and the child's caption came out bold and cut
      // off; nothing the group box selects may outlive its own painting.
      if (window->kind == Kind::GroupBox) {
        HDC dc = reinterpret_cast<HDC>(wParam);
        const int saved = SaveDC(dc);
        LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
        RestoreDC(dc, saved);
        return result;
      }
      break;
  }
  return DefSubclassProc(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) state.windows.erase(hwnd);
  if (msg == MM_MCINOTIFY) {
    if (auto* player = Component<TMediaPlayer>(hwnd)) player->NativeNotify(wParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    auto it = state.timers.find(wParam);
    if (it != state.timers.end()) it->second->NativeTick();
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK TrayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = state.trays.find(hwnd);
  if (it == state.trays.end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TCoolTrayIcon* icon = it->second;
  if (msg == kTrayCallback) {
    switch (LOWORD(lParam)) {
      case WM_LBUTTONUP: icon->NativeClick(); break;
      case WM_LBUTTONDBLCLK: icon->NativeDoubleClick(); break;
      // A press that follows the last one quickly comes as a double-click:
      // it is a press of the right button all the same.
      case WM_RBUTTONDOWN:
      case WM_RBUTTONDBLCLK: icon->NativeRightButton(); break;
    }
    return 0;
  }
  if (msg == state.taskbarCreated) {
    icon->NativeTaskbarCreated();
    return 0;
  }
  if (msg == WM_QUERYENDSESSION) return icon->NativeQueryEndSession();
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

void Register(const char* name, WNDPROC proc, UINT style = 0) {
  WNDCLASSEXA existing{};
  existing.cbSize = sizeof existing;
  if (GetClassInfoExA(state.instance, name, &existing)) return;
  WNDCLASSEXA cls{};
  cls.cbSize = sizeof cls;
  cls.style = style;
  cls.lpfnWndProc = proc;
  cls.hInstance = state.instance;
  cls.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  cls.hIcon = AppIcon(GetSystemMetrics(SM_CXICON));
  cls.hIconSm = AppIcon(GetSystemMetrics(SM_CXSMICON));
  cls.lpszClassName = name;
  RegisterClassExA(&cls);
}

HWND Utility() {
  if (!state.utility) {
    Register(kUtilityClass, UtilityProc);
    state.utility = CreateWindowExA(0, kUtilityClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    state.instance, nullptr);
  }
  return state.utility;
}

// The layout is designed for 96 pixels per inch; at other densities every
// position, size and font grows with it, so nothing is clipped or blurred.
int Scaled(int designed) {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch;
  }();
  return MulDiv(designed, dpi, 96);
}

void MakeFonts(const WindowSpec& form) {
  if (state.regularFont) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);  // the visual-style controls the manifest asks for
  auto make = [&](int weight) {
    return CreateFontA(-Scaled(form.fontHeight), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, form.fontName.c_str());
  };
  state.regularFont = make(FW_NORMAL);
  state.boldFont = make(FW_BOLD);
}

HWND CreateForm(const WindowSpec& spec) {
  MakeFonts(spec);
  Register(spec.className.c_str(), FormProc);
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
  RECT outer{0, 0, Scaled(spec.width), Scaled(spec.height)};
  AdjustWindowRectEx(&outer, style, FALSE, 0);
  const int width = outer.right - outer.left, height = outer.bottom - outer.top;
  // Where designed, but moved in as far as needed to stay whole on the screen.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const int left = std::max<int>(work.left, std::min<int>(spec.left, work.right - width));
  const int top = std::max<int>(work.top, std::min<int>(spec.top, work.bottom - height));
  return CreateWindowExA(0, spec.className.c_str(), spec.text.c_str(), style, left, top, width,
                         height, nullptr, nullptr, state.instance, nullptr);
}

// A label keeps its designed size, but grows when its caption needs more
// room, so a translated caption is never cut off.
void GrowToFit(HWND label, const std::string& text) {
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(label, WM_GETFONT, 0, 0)));
  SIZE needed{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &needed);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT now;
  GetClientRect(label, &now);
  if (needed.cx > now.right) {
    SetWindowPos(label, nullptr, 0, 0, needed.cx, now.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

HWND CreateChild(HWND parent, const WindowSpec& spec) {
  const char* cls = "BUTTON";
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  switch (spec.kind) {
    case Kind::GroupBox: style |= BS_GROUPBOX | WS_CLIPCHILDREN; break;
    case Kind::Label:
      cls = "STATIC";
      style |= SS_LEFT;
      break;
    case Kind::Edit:
      cls = "EDIT";
      style |= WS_TABSTOP | ES_AUTOHSCROLL;
      exStyle = WS_EX_CLIENTEDGE;
      break;
    case Kind::CheckBox: style |= WS_TABSTOP | BS_CHECKBOX; break;
    case Kind::Button: style |= WS_TABSTOP | BS_PUSHBUTTON; break;
    case Kind::MediaPlayer:
      Register(spec.className.c_str(), PlayerProc);
      cls = spec.className.c_str();
      break;
    case Kind::Form: break;
  }
  if (spec.visible) style |= WS_VISIBLE;
  if (!spec.enabled) style |= WS_DISABLED;
  HWND hwnd = CreateWindowExA(exStyle, cls, spec.text.c_str(), style, Scaled(spec.left),
                              Scaled(spec.top), Scaled(spec.width), Scaled(spec.height), parent,
                              nullptr, state.instance, nullptr);
  SendMessageA(hwnd, WM_SETFONT,
               reinterpret_cast<WPARAM>(spec.bold ? state.boldFont : state.regularFont), 0);
  if (spec.kind == Kind::Edit && spec.maxLength > 0)
    SendMessageA(hwnd, EM_LIMITTEXT, spec.maxLength, 0);
  return hwnd;
}

}  // namespace

// ---- windows and controls

Handle CreateWindowFor(TControl& control, Handle parent, const WindowSpec& spec) {
  HWND hwnd =
      spec.kind == Kind::Form ? CreateForm(spec) : CreateChild(static_cast<HWND>(parent), spec);
  if (!hwnd) return nullptr;
  state.windows[hwnd] = Window{&control, spec.kind};
  if (spec.kind != Kind::Form && spec.kind != Kind::MediaPlayer) {
    SetWindowSubclass(hwnd, ControlProc, 0, 0);
  }
  if (spec.kind == Kind::Label) GrowToFit(hwnd, spec.text);
  SetPropA(hwnd, kNameProperty,
           reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(GlobalAddAtomA(spec.name.c_str()))));
  return hwnd;
}

void DestroyNativeWindow(Handle window) {
  HWND hwnd = static_cast<HWND>(window);
  Window* found = Find(hwnd);
  if (!found) return;
  found->control = nullptr;  // its component is going: messages from now on reach no component
  if (auto atom = reinterpret_cast<UINT_PTR>(RemovePropA(hwnd, kNameProperty))) {
    GlobalDeleteAtom(static_cast<ATOM>(atom));
  }
  ::DestroyWindow(hwnd);
}

void SetText(Handle window, const std::string& text) {
  HWND hwnd = static_cast<HWND>(window);
  state.textBeingSet = hwnd;
  SetWindowTextA(hwnd, text.c_str());
  state.textBeingSet = nullptr;
  Window* found = Find(hwnd);
  if (found && found->kind == Kind::Label) GrowToFit(hwnd, text);
}

void SetChecked(Handle window, bool checked) {
  SendMessageA(static_cast<HWND>(window), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void SetEnabled(Handle window, bool enabled) { EnableWindow(static_cast<HWND>(window), enabled); }

void FocusWindow(Handle window) {
  if (GetFocus() != window) ::SetFocus(static_cast<HWND>(window));
}

void SelectAll(Handle edit) { SendMessageA(static_cast<HWND>(edit), EM_SETSEL, 0, -1); }

bool MouseButtonDown() {
  return GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0;
}

void ShowForm(Handle form, Show how) {
  HWND hwnd = static_cast<HWND>(form);
  switch (how) {
    case Show::Hide: ::ShowWindow(hwnd, SW_HIDE); break;
    case Show::Normal: ::ShowWindow(hwnd, IsIconic(hwnd) ? SW_RESTORE : SW_SHOWNORMAL); break;
    case Show::Minimized: ::ShowWindow(hwnd, SW_MINIMIZE); break;
  }
}

bool IsMinimized(Handle form) { return IsIconic(static_cast<HWND>(form)); }

bool IsActiveWindow(Handle form) { return form && GetActiveWindow() == form; }

void BringToFront(Handle form) {
  HWND hwnd = static_cast<HWND>(form);
  SetForegroundWindow(hwnd);
  BringWindowToTop(hwnd);
}

bool StartedMinimized() {
  STARTUPINFOA info{};
  info.cb = sizeof info;
  GetStartupInfoA(&info);
  if (!(info.dwFlags & STARTF_USESHOWWINDOW)) return false;
  WORD show = info.wShowWindow;
  return show == SW_MINIMIZE || show == SW_SHOWMINIMIZED || show == SW_SHOWMINNOACTIVE;
}

// ---- modal boxes

bool ProgramIsForeground() {
  DWORD process = 0;
  HWND foreground = GetForegroundWindow();
  return foreground && GetWindowThreadProcessId(foreground, &process) &&
         process == GetCurrentProcessId();
}

void ShowMessageBox(Handle owner, const std::string& text, const std::string& title, bool error,
                    bool topmost) {
  // A program without the foreground cannot bring its windows to the front
  // (the foreground lock), and a box whose owner is hidden in the tray has
  // no taskbar button: only a top-most box is seen for sure.
  const UINT flags =
      MB_OK | (error ? MB_ICONERROR : 0) | (topmost ? MB_TOPMOST | MB_SETFOREGROUND : 0);
#ifdef DESTOLO_TRACE
  char line[64];
  wsprintfA(line, "MessageBox flags=0x%X", flags);
  trace::Line(line);
#endif
  MessageBoxA(static_cast<HWND>(owner), text.c_str(), title.c_str(), flags);
}

bool OpenFileDialog(OpenFileArgs& args) {
  std::string filter = args.filter;  // "a|b|c|d" becomes "a\0b\0c\0d\0\0"
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.append(2, '\0');
  std::string file = args.fileName;
  file.resize(MAX_PATH * 8, '\0');
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(args.owner);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = args.filterIndex;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = args.initialDir.empty() ? nullptr : args.initialDir.c_str();
  ofn.lpstrTitle = args.title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // Imported at start, the dialog's library would bring Wine's printing
  // stack into every run.
  static const auto getOpenFileName =
      SystemFunction<BOOL(WINAPI*)(OPENFILENAMEA*)>("comdlg32.dll", "GetOpenFileNameA");
  if (!getOpenFileName || !getOpenFileName(&ofn)) return false;
  args.fileName = file.c_str();
  args.filterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

// ---- message loop

namespace {

void Dispatch(MSG& msg) {
  // The Tab key moves the focus in our own tab order, with its reactions.
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB) {
    if (auto* form = Component<TForm>(GetAncestor(msg.hwnd, GA_ROOT))) {
      form->NativeTabKey(GetKeyState(VK_SHIFT) < 0);
      return;
    }
  }
  TranslateMessage(&msg);
  DispatchMessageA(&msg);
}

// Only between two messages of the main loop does no handler run: modal
// boxes run loops of their own, which never get this far.
void RunDeferred() {
  while (!state.deferred.empty()) {
    auto call = std::move(state.deferred.front());
    state.deferred.pop_front();
    call();
  }
}

}  // namespace

void RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    Dispatch(msg);
    RunDeferred();
  }
}

bool ProcessMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) return false;
    Dispatch(msg);
    RunDeferred();
  }
  RunDeferred();
  return true;
}

void QuitMessageLoop() { PostQuitMessage(0); }

void PostDeferred(std::function<void()> call) {
  state.deferred.push_back(std::move(call));
  PostMessageA(Utility(), WM_NULL, 0, 0);  // wakes the loop
}

// ---- timers

Handle StartTimer(TTimer& timer, unsigned milliseconds) {
  UINT_PTR id = state.nextTimerId++;
  state.timers[id] = &timer;
  SetTimer(Utility(), id, milliseconds, nullptr);
  return reinterpret_cast<Handle>(id);
}

void StopTimer(Handle timer) {
  auto id = reinterpret_cast<UINT_PTR>(timer);
  if (!id) return;
  KillTimer(Utility(), id);
  state.timers.erase(id);
}

// ---- waking the computer

Handle WakeTimerCreate() { return CreateWaitableTimerA(nullptr, TRUE, nullptr); }

void WakeTimerSet(Handle timer, const SystemTime& today, int daysAhead, int hour, int minute) {
  if (!timer) return;
  // The target as local time on its own date, then to UTC by the rules of
  // that date, so a change to or from daylight saving time in between counts.
  SYSTEMTIME local{};
  local.wYear = today.year;
  local.wMonth = today.month;
  local.wDay = today.day;
  local.wHour = static_cast<WORD>(hour);
  local.wMinute = static_cast<WORD>(minute);
  local.wSecond = local.wMilliseconds = 0;
  FILETIME day;
  SystemTimeToFileTime(&local, &day);
  ULARGE_INTEGER moved{{day.dwLowDateTime, day.dwHighDateTime}};
  moved.QuadPart += daysAhead * 24ULL * 60 * 60 * 10000000;  // 100 ns steps
  day = {moved.LowPart, moved.HighPart};
  SYSTEMTIME target, utc;
  FILETIME due;
  if (!FileTimeToSystemTime(&day, &target) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &target, &utc) ||
      !SystemTimeToFileTime(&utc, &due)) {
    return;
  }
  LARGE_INTEGER when;
  when.LowPart = due.dwLowDateTime;
  when.HighPart = static_cast<LONG>(due.dwHighDateTime);
  // With a power plan that allows no wake timers Windows still sets it, and
  // says so; the alarm then fires when the computer is next awake, as before.
  SetWaitableTimer(timer, &when, 0, nullptr, nullptr, TRUE);
#ifdef DESTOLO_TRACE
  SYSTEMTIME shown;  // the due time as set, back in local time
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &shown);
  char text[64];
  wsprintfA(text, "SetWaitableTimer %04u-%02u-%02u %02u:%02u:%02u", shown.wYear, shown.wMonth,
            shown.wDay, shown.wHour, shown.wMinute, shown.wSecond);
  trace::Line(text);
#endif
}

void WakeTimerCancel(Handle timer) {
#ifdef DESTOLO_TRACE
  trace::Line("CancelWaitableTimer");
#endif
  if (timer) CancelWaitableTimer(timer);
}

void WakeTimerDestroy(Handle timer) {
  if (timer) ::CloseHandle(timer);
}

void SetExecutionState(uint32_t flags) {
#ifdef DESTOLO_TRACE
  char line[64];
  wsprintfA(line, "SetThreadExecutionState 0x%08X", flags);
  trace::Line(line);
#endif
  SetThreadExecutionState(flags);
}

// ---- tray

Handle TrayCreate(TCoolTrayIcon& icon) {
  Register(kTrayClass, TrayProc, CS_DBLCLKS);
  // A hidden top-level window, not a message-only one: those miss the
  // "TaskbarCreated" broadcast.
  HWND hwnd = CreateWindowExA(0, kTrayClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              state.instance, nullptr);
  state.trays[hwnd] = &icon;
  return hwnd;
}

namespace {
NOTIFYICONDATAA IconData(HWND hwnd) {
  NOTIFYICONDATAA data{};
  data.cbSize = sizeof data;
  data.hWnd = hwnd;
  data.uID = 1;
  return data;
}
}  // namespace

bool TrayShow(Handle tray, const std::string& hint) {
  NOTIFYICONDATAA data = IconData(static_cast<HWND>(tray));
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallback;
  data.hIcon = AppIcon(GetSystemMetrics(SM_CXSMICON));
  lstrcpynA(data.szTip, hint.c_str(), sizeof data.szTip);
  return Shell_NotifyIconA(NIM_MODIFY, &data) || Shell_NotifyIconA(NIM_ADD, &data);
}

void TrayRemove(Handle tray) {
  NOTIFYICONDATAA data = IconData(static_cast<HWND>(tray));
  Shell_NotifyIconA(NIM_DELETE, &data);
}

void TrayDestroy(Handle tray) {
  HWND hwnd = static_cast<HWND>(tray);
  state.trays.erase(hwnd);
  ::DestroyWindow(hwnd);
}

namespace {
HMENU BuildMenu(TMenuItem& parent, std::vector<TMenuItem*>& byId) {
  HMENU menu = CreatePopupMenu();
  for (TMenuItem* item : parent.Items()) {
    if (item->IsSeparator()) {
      AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    byId.push_back(item);
    UINT id = static_cast<UINT>(byId.size());
    UINT flags = MF_STRING | (item->Checked ? MF_CHECKED : 0);
    if (!item->Items().empty()) {
      AppendMenuA(menu, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(BuildMenu(*item, byId)),
                  item->Caption.c_str());
    } else {
      AppendMenuA(menu, flags, id, item->Caption.c_str());
    }
    if (item->Default) SetMenuDefaultItem(menu, id, FALSE);
  }
  return menu;
}
}  // namespace

TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items) {
  HWND hwnd = static_cast<HWND>(tray);
  std::vector<TMenuItem*> byId;
  HMENU menu = BuildMenu(items, byId);
  POINT at;
  GetCursorPos(&at);
  SetForegroundWindow(hwnd);  // so that a click elsewhere closes the menu
  UINT id = ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, hwnd, nullptr);
  PostMessageA(hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return id >= 1 && id <= byId.size() ? byId[id - 1] : nullptr;
}

// ---- MCI

uint32_t MciOpen(Handle notifyWindow, const std::string& element, uint32_t& deviceId) {
  MCI_OPEN_PARMSA open{};
  open.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  open.lpstrElementName = element.c_str();
  MCIERROR error =
      mciSendCommandA(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  deviceId = error ? 0 : open.wDeviceID;
  return error;
}

namespace {
uint32_t Generic(Handle notifyWindow, uint32_t deviceId, UINT command, DWORD flags) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  return mciSendCommandA(deviceId, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}
}  // namespace

uint32_t MciClose(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_CLOSE, MCI_WAIT);
}

uint32_t MciStop(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_STOP, MCI_WAIT);
}

uint32_t MciSeekToStart(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT);
}

uint32_t MciPlay(Handle notifyWindow, uint32_t deviceId, bool notify) {
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  return mciSendCommandA(deviceId, MCI_PLAY, notify ? MCI_NOTIFY : 0,
                         reinterpret_cast<DWORD_PTR>(&play));
}

uint32_t MciStatus(Handle notifyWindow, uint32_t deviceId, MciItem item, uint32_t& value) {
  MCI_STATUS_PARMS status{};
  status.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  status.dwItem = item == MciItem::Position ? MCI_STATUS_POSITION : MCI_STATUS_LENGTH;
  MCIERROR error = mciSendCommandA(deviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                                   reinterpret_cast<DWORD_PTR>(&status));
  value = static_cast<uint32_t>(status.dwReturn);
  return error;
}

std::string MciErrorText(uint32_t error) {
  char text[256] = "";
  return mciGetErrorStringA(error, text, sizeof text) ? text : "";
}

// ---- profile files

std::string IniRead(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  char value[2048];
  DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), value,
                                          sizeof value, path.c_str());
  return std::string(value, length);
}

bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
}

// ---- files and folders

std::string ProgramPath() {
  char path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string GetCurrentDir() {
  char path[MAX_PATH * 4];
  DWORD length = GetCurrentDirectoryA(sizeof path, path);
  return std::string(path, length);
}

bool SetCurrentDir(const std::string& path) { return SetCurrentDirectoryA(path.c_str()); }

std::vector<std::string> FindFiles(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// ---- time, shell and session

SystemTime LocalTime() {
  SYSTEMTIME now;
  ::GetLocalTime(&now);
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, now.wYear, now.wMonth, now.wDay};
}

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand) {
#ifdef DESTOLO_TRACE
  trace::Line("ShellExecute " + file);  // the benchmark's "asks Windows to start the program"
#endif
  ShellExecuteA(static_cast<HWND>(owner), verb.c_str(), file.c_str(), parameters, directory.c_str(),
                showCommand);
}

Handle DesktopWindow() { return ::GetDesktopWindow(); }

static_assert(kMciNotifySuccessful == MCI_NOTIFY_SUCCESSFUL &&
              kMciNotifySuperseded == MCI_NOTIFY_SUPERSEDED &&
              kMciNotifyAborted == MCI_NOTIFY_ABORTED && kMciNotifyFailure == MCI_NOTIFY_FAILURE);
static_assert(kTokenAdjustPrivileges == TOKEN_ADJUST_PRIVILEGES && kTokenQuery == TOKEN_QUERY &&
              kPrivilegeEnabled == SE_PRIVILEGE_ENABLED && kPlatformNT == VER_PLATFORM_WIN32_NT);
static_assert(kExitShutdown == EWX_SHUTDOWN && kExitReboot == EWX_REBOOT &&
              kExitPowerOff == EWX_POWEROFF && kShowNormal == SW_SHOWNORMAL);
static_assert(kSystemRequired == ES_SYSTEM_REQUIRED && kDisplayRequired == ES_DISPLAY_REQUIRED &&
              kContinuous == ES_CONTINUOUS);
static_assert(sizeof(TokenPrivileges) == sizeof(TOKEN_PRIVILEGES), "one privilege entry");
static_assert(offsetof(TokenPrivileges, luid) == offsetof(TOKEN_PRIVILEGES, Privileges));
static_assert(sizeof(OsVersionInfo) == sizeof(OSVERSIONINFOA), "148 bytes");

bool QueryVersion(OsVersionInfo& info) {
  return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
}

bool OpenOwnToken(uint32_t access, Handle& token) {
  HANDLE handle = nullptr;
  bool opened = ::OpenProcessToken(GetCurrentProcess(), access, &handle);
  token = handle;
  return opened;
}

bool LookupPrivilege(const char* systemName, const std::string& name, Luid& luid) {
  return LookupPrivilegeValueA(systemName, name.c_str(), reinterpret_cast<LUID*>(&luid));
}

bool AdjustPrivileges(Handle token, bool disableAll, const TokenPrivileges& newState,
                      uint32_t bufferLength, TokenPrivileges* previousState,
                      uint32_t* returnLength) {
  TokenPrivileges copy = newState;  // Windows takes it as writable
  return ::AdjustTokenPrivileges(static_cast<HANDLE>(token), disableAll,
                                 reinterpret_cast<TOKEN_PRIVILEGES*>(&copy), bufferLength,
                                 reinterpret_cast<TOKEN_PRIVILEGES*>(previousState),
                                 reinterpret_cast<DWORD*>(returnLength));
}

void CloseKernelHandle(Handle handle) { ::CloseHandle(static_cast<HANDLE>(handle)); }

bool RequestExitWindows(uint32_t flags, uint32_t reserved) {
  return ::ExitWindowsEx(flags, reserved);
}

}  // namespace native
