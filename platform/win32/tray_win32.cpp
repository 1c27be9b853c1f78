// The Windows half of the tray icon: Shell_NotifyIconA with a hidden window
// of the icon's own, and its menu.
#include <windows.h>

#include <shellapi.h>

#include <string>

#include "platform/menus.h"
#include "platform/tray.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

constexpr UINT kTrayCallback = WM_APP + 2;

static_assert(kWmContextMenu == WM_CONTEXTMENU && kWmMouseMove == WM_MOUSEMOVE &&
              kWmLButtonDown == WM_LBUTTONDOWN && kWmLButtonUp == WM_LBUTTONUP &&
              kWmLButtonDblClk == WM_LBUTTONDBLCLK && kWmRButtonDown == WM_RBUTTONDOWN &&
              kWmRButtonUp == WM_RBUTTONUP && kWmRButtonDblClk == WM_RBUTTONDBLCLK &&
              kNinSelect == NIN_SELECT && kNinKeySelect == NIN_KEYSELECT);

// The small icon's size at the density of the taskbar's monitor, where the
// notification area draws it.
int IconSizeNow(HWND tray) {
  HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  HMONITOR monitor = MonitorFromWindow(taskbar ? taskbar : tray, MONITOR_DEFAULTTOPRIMARY);
  return MetricForDpi(SM_CXSMICON, MonitorDpi(monitor));
}

LRESULT CALLBACK TrayProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = state.trays.find(hwnd);
  if (it == state.trays.end()) return DefWindowProcA(hwnd, msg, wParam, lParam);
  TCoolTrayIcon* icon = it->second.icon;
  // The scale or the icon metrics changed: Explorer would stretch the old image.
  const bool scaleChange = msg == WM_DPICHANGED || msg == WM_DISPLAYCHANGE ||
                           (msg == WM_SETTINGCHANGE &&
                            (wParam == SPI_SETICONMETRICS || wParam == SPI_SETNONCLIENTMETRICS));
  if (scaleChange && it->second.iconSize && it->second.iconSize != IconSizeNow(hwnd)) {
    icon->NativeScaleChanged();
  }
  if (msg == kTrayCallback) {
    // Version 4: the message in the low word, the anchor in wParam (for the
    // older messages wParam is the icon's id, and no anchor is used).
    icon->NativeCallback(LOWORD(lParam), Point{static_cast<short>(LOWORD(wParam)),
                                               static_cast<short>(HIWORD(wParam))});
    return 0;
  }
  if (msg == state.taskbarCreated) {
    icon->NativeTaskbarCreated();
    return 0;
  }
  if (msg == state.showRequest) {
    icon->NativeShowRequest();
    return 0;
  }
  if (msg == WM_QUERYENDSESSION) return icon->NativeQueryEndSession();
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

// ---- tray

namespace {

constexpr DWORD kAllowForWindow = 1;   // MSGFLT_ALLOW
constexpr DWORD kAllowForProcess = 1;  // MSGFLT_ADD
#ifdef MSGFLT_ALLOW
static_assert(kAllowForWindow == MSGFLT_ALLOW && kAllowForProcess == MSGFLT_ADD);
#endif

// A program started as administrator receives no registered message from a
// program of lower integrity, such as Explorer or a second start, unless it
// lets it through ("ChangeWindowMessageFilterEx"). Windows 7 lets one window
// through, Vista only the whole process; earlier Windows filter nothing.
void LetThrough(HWND hwnd, UINT message, const char* name) {
  using ForWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using ForProcess = BOOL(WINAPI*)(UINT, DWORD);
  static const auto forWindow =
      SystemFunction<ForWindow>("user32.dll", "ChangeWindowMessageFilterEx");
  static const auto forProcess =
      forWindow ? nullptr : SystemFunction<ForProcess>("user32.dll", "ChangeWindowMessageFilter");
  BOOL done = FALSE;
  if (forWindow) {
    done = forWindow(hwnd, message, kAllowForWindow, nullptr);
  } else if (forProcess) {
    done = forProcess(message, kAllowForProcess);
  }
  const char* call = forWindow    ? "ChangeWindowMessageFilterEx"
                     : forProcess ? "ChangeWindowMessageFilter"
                                  : "no message filter";
  trace::Line("%s %s %s", call, name, done ? "allowed" : "not allowed");
}

}  // namespace

Handle TrayCreate(TCoolTrayIcon& icon, const std::string& title) {
  Register(kTrayClass, TrayProc, CS_DBLCLKS);
  // A hidden top-level window, not a message-only one: those miss the
  // "TaskbarCreated" broadcast.
  HWND hwnd = CreateWindowExA(0, kTrayClass, title.c_str(), WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              state.instance, nullptr);
  LetThrough(hwnd, state.taskbarCreated, "TaskbarCreated");
  LetThrough(hwnd, state.showRequest, "show request");
  state.trays[hwnd] = TrayWindow{&icon};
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

// The test build notes the calls that Wine's notification area cannot show.
void Trace(const char* call, BOOL ok) {
  trace::Line("Shell_NotifyIcon %s %s", call, ok ? "ok" : "failed");
}
}  // namespace

bool TrayShow(Handle tray, const std::string& hint) {
  HWND hwnd = static_cast<HWND>(tray);
  TrayWindow& window = state.trays.at(hwnd);
  NOTIFYICONDATAA data = IconData(hwnd);
  // Version 4 shows the tooltip only when asked to.
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP;
  data.uCallbackMessage = kTrayCallback;
  const int size = IconSizeNow(hwnd);
  data.hIcon = AppIcon(size);
  lstrcpynA(data.szTip, hint.c_str(), sizeof data.szTip);
  const bool modified = Shell_NotifyIconA(NIM_MODIFY, &data);
  if (!modified && !Shell_NotifyIconA(NIM_ADD, &data)) {
    window.shown = false;
    return false;
  }
  if (size != window.iconSize) trace::Line("Shell_NotifyIcon image %d", size);
  window.iconSize = size;
  // The version goes with every add, and with an icon found again: an add
  // that timed out while the taskbar was busy at logon may have added it all
  // the same, and the retry's NIM_MODIFY finds it without one.
  if (modified && window.shown) return true;
  window.shown = true;
  // Without a version the notification area reports the keyboard as the
  // right button: Enter would open the menu, and the menu key at the pointer.
  // An older Windows refuses it and goes on with the mouse messages.
  data.uVersion = NOTIFYICON_VERSION_4;
  window.version4 = Shell_NotifyIconA(NIM_SETVERSION, &data);
  Trace("NIM_SETVERSION 4", window.version4);
  return true;
}

bool TrayVersion4(Handle tray) {
  auto it = state.trays.find(static_cast<HWND>(tray));
  return it != state.trays.end() && it->second.version4;
}

void TrayRemove(Handle tray) {
  HWND hwnd = static_cast<HWND>(tray);
  if (auto it = state.trays.find(hwnd); it != state.trays.end()) {
    it->second.iconSize = 0;
    it->second.shown = false;
  }
  NOTIFYICONDATAA data = IconData(hwnd);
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

TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items, const Point* at) {
  HWND hwnd = static_cast<HWND>(tray);
  std::vector<TMenuItem*> byId;
  HMENU menu = BuildMenu(items, byId);
  POINT where;
  if (at) {
    where = POINT{at->x, at->y};
  } else {
    GetCursorPos(&where);
  }
  trace::Line("TrackPopupMenu %ld,%ld", where.x, where.y);
  SetForegroundWindow(hwnd);  // so that a click elsewhere closes the menu
  UINT id =
      ::TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, where.x, where.y, 0, hwnd, nullptr);
  PostMessageA(hwnd, WM_NULL, 0, 0);
  DestroyMenu(menu);
  return id >= 1 && id <= byId.size() ? byId[id - 1] : nullptr;
}

void TrayReturnFocus(Handle tray) {
  HWND hwnd = static_cast<HWND>(tray);
  // Esc leaves the icon's window in the foreground; a click on another
  // window gave that one the foreground, and it keeps the focus.
  if (GetForegroundWindow() != hwnd) return;
  NOTIFYICONDATAA data = IconData(hwnd);
  Trace("NIM_SETFOCUS", Shell_NotifyIconA(NIM_SETFOCUS, &data));
}

}  // namespace native
