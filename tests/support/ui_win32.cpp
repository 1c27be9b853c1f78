#include <windows.h>

#include <set>
#include <utility>
#include <vector>

#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/menus.h"
#include "tests/support/ui.h"

namespace testui {

namespace {

std::function<void(const std::string&)> boxAction;
int boxes = 0;
std::set<HWND> answered;

// The first top-level window of this thread of that class that is shown.
HWND ThreadWindow(const char* className, bool visibleOnly) {
  struct Search {
    const char* className;
    bool visibleOnly;
    HWND found;
  } search{className, visibleOnly, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        char name[64] = "";
        GetClassNameA(hwnd, name, sizeof name);
        if (lstrcmpA(name, s->className) != 0) return TRUE;
        if (s->visibleOnly && !IsWindowVisible(hwnd)) return TRUE;
        s->found = hwnd;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::string BoxText(HWND box) {
  std::string text;
  EnumChildWindows(
      box,
      [](HWND child, LPARAM param) -> BOOL {
        char name[16] = "", value[1024] = "";
        GetClassNameA(child, name, sizeof name);
        if (lstrcmpiA(name, "Static") == 0 && GetWindowTextA(child, value, sizeof value) > 0) {
          *reinterpret_cast<std::string*>(param) = value;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&text));
  return text;
}

// Runs inside the nested loop of every box: answers each box once.
void CALLBACK AnswerBox(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = ThreadWindow("#32770", true);
  if (!box || answered.count(box)) return;
  answered.insert(box);
  ++boxes;
  if (boxAction) boxAction(BoxText(box));
  PostMessageA(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

void FreshMachine() { native::Startup(); }

void OnBox(std::function<void(const std::string&)> whileOpen) {
  static UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerBox);
  (void)timer;
  boxAction = std::move(whileOpen);
  boxes = 0;
}

int BoxesShown() { return boxes; }

native::Handle FocusedWindow() { return GetFocus(); }
native::Handle ActiveWindow() { return GetActiveWindow(); }

void Click(TControl& control) { SendMessageA(static_cast<HWND>(control.Handle()), BM_CLICK, 0, 0); }

void CloseWindow(TForm& form) { SendMessageA(static_cast<HWND>(form.Handle()), WM_CLOSE, 0, 0); }

namespace {
constexpr UINT kTrayCallback = WM_APP + 2;  // what the tray icon's window hears from the shell
}

void ClickTrayIcon() {
  HWND tray = ThreadWindow("DestoloTrayIcon", false);
  SendMessageA(tray, kTrayCallback, 1, WM_LBUTTONDOWN);
  SendMessageA(tray, kTrayCallback, 1, WM_LBUTTONUP);
}

// A right click as the notification area reports it to an icon of version
// 4: the message in the low word of lParam, the pointer in wParam, and
// WM_CONTEXTMENU after the release. The menu is closed as soon as it is
// open, choosing nothing; the item is then clicked, as the menu does with the
// item chosen.
void ChooseFromTray(TMenuItem& item) {
  HWND tray = ThreadWindow("DestoloTrayIcon", false);
  UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {
    if (ThreadWindow("#32768", true)) EndMenu();
  });
  POINT pointer{};
  GetCursorPos(&pointer);
  for (UINT message : {UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP), UINT(WM_CONTEXTMENU)}) {
    SendMessageA(tray, kTrayCallback, MAKEWPARAM(pointer.x, pointer.y), MAKELPARAM(message, 1));
  }
  KillTimer(nullptr, timer);
  item.Click();
}

namespace {
HANDLE announcer = nullptr;  // the thread that sends "TaskbarCreated"
bool announced = false;      // its message reached the window
bool waiting = false;        // it was still waiting when the call came
}  // namespace

// Another thread sends the message before the call and waits: this thread
// takes it only when it next waits for messages, as it does in the shell
// call, which sends to the taskbar's process.
void TaskbarCreatedDuringNextShellCall() {
  static const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
  static HWND tray;
  tray = ThreadWindow("DestoloTrayIcon", false);
  announced = false;
  announcer = CreateThread(
      nullptr, 0,
      [](void*) -> DWORD {
        DWORD_PTR result = 0;
        announced =
            SendMessageTimeoutA(tray, taskbarCreated, 0, 0, SMTO_NORMAL, 30000, &result) != 0;
        return 0;
      },
      nullptr, 0, nullptr);
  for (int waited = 0; waited < 10000; ++waited) {
    if (HIWORD(GetQueueStatus(QS_SENDMESSAGE)) & QS_SENDMESSAGE) break;
    Sleep(1);
  }
  waiting = WaitForSingleObject(announcer, 0) == WAIT_TIMEOUT;
}

bool TaskbarCreatedCameDuringShellCall() {
  const bool done = WaitForSingleObject(announcer, 0) == WAIT_OBJECT_0;
  while (MsgWaitForMultipleObjects(1, &announcer, FALSE, 30000, QS_SENDMESSAGE) ==
         WAIT_OBJECT_0 + 1) {
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);  // takes what was sent
  }
  CloseHandle(announcer);
  return waiting && done && announced;
}

}  // namespace testui

namespace testui {

namespace {
std::vector<std::pair<int, COLORREF>> schemeBefore;  // the colours SetSchemeColor replaced
}

// What Windows does as the window crosses to a monitor of another density
// ("WM_DPICHANGED"): the suggested rectangle keeps the window's place and
// scales its client area.
void MoveToDensity(TForm& form, int dpi) {
  HWND hwnd = static_cast<HWND>(form.Handle());
  RECT outer, client;
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  // Wine draws every frame at the system's density, so the frame is the one
  // the window has now.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  RECT suggested{outer.left, outer.top,
                 outer.left + MulDiv(client.right, dpi, form.Dpi()) + frameWidth,
                 outer.top + MulDiv(client.bottom, dpi, form.Dpi()) + frameHeight};
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

native::Rect BoundsOf(TControl& control) {
  HWND hwnd = static_cast<HWND>(control.Handle());
  RECT r;
  if (!control.Parent()) {
    GetClientRect(hwnd, &r);
  } else {
    GetWindowRect(hwnd, &r);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  }
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

int TextWidthIn(TControl& control, const std::string& text) {
  return native::TextWidth(control.Handle(), text);
}

// Measured as Windows laid the text out: the last character is as wide as
// the one before it (the digits of a time).
TextSpan TextSpanOf(TEdit& edit) {
  HWND hwnd = static_cast<HWND>(edit.Handle());
  const int length = GetWindowTextLengthA(hwnd);
  const int last = static_cast<short>(LOWORD(SendMessageA(hwnd, EM_POSFROMCHAR, length - 1, 0)));
  const int before = static_cast<short>(LOWORD(SendMessageA(hwnd, EM_POSFROMCHAR, length - 2, 0)));
  RECT client;
  GetClientRect(hwnd, &client);
  const int rightMargin = HIWORD(SendMessageA(hwnd, EM_GETMARGINS, 0, 0));
  return {last + (last - before), client.right - rightMargin};
}

void SetSchemeColor(native::SysColor color, uint32_t rgb) {
  const int index = static_cast<int>(color);
  schemeBefore.emplace_back(index, GetSysColor(index));
  const COLORREF value = rgb;
  SetSysColors(1, &index, &value);
}

void RestoreScheme() {
  for (auto it = schemeBefore.rbegin(); it != schemeBefore.rend(); ++it) {
    SetSysColors(1, &it->first, &it->second);
  }
  schemeBefore.clear();
}

// Asks the parent, with the message the control sends before it draws its
// text (WM_CTLCOLORSTATIC for labels, check boxes, group boxes and a
// disabled edit; WM_CTLCOLOREDIT for an edit; WM_CTLCOLORBTN for a button).
Drawn DrawnColors(TControl& control) {
  HWND hwnd = static_cast<HWND>(control.Handle());
  UINT msg = WM_CTLCOLORSTATIC;
  if (control.Spec().kind == native::Kind::Button) msg = WM_CTLCOLORBTN;
  if (control.Spec().kind == native::Kind::Edit && control.Enabled()) msg = WM_CTLCOLOREDIT;
  HDC dc = GetDC(hwnd);
  SendMessageA(GetParent(hwnd), msg, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd));
  const Drawn drawn{GetTextColor(dc), GetBkColor(dc)};
  ReleaseDC(hwnd, dc);
  return drawn;
}

}  // namespace testui
