// The Windows half of the window's layout at its pixel density: the density
// of the monitor a window is on, places and sizes, fonts, and measuring text.
#include <windows.h>

#include <algorithm>

#include "platform/win32/backend_win32.h"

namespace native::win32 {

int DpiOf(HWND hwnd) {
  static auto* getDpiForWindow =  // Windows 10 1607
      SystemFunction<UINT(WINAPI*)(HWND)>("user32.dll", "GetDpiForWindow");
  if (getDpiForWindow && hwnd) {
    if (UINT dpi = getDpiForWindow(hwnd)) return static_cast<int>(dpi);
  }
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

int MonitorDpi(HMONITOR monitor) {
  using ForMonitor = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
  static auto* forMonitor =  // Windows 8.1; before it every monitor has the system's
      SystemFunction<ForMonitor>("shcore.dll", "GetDpiForMonitor");
  constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
  UINT x = 0, y = 0;
  if (forMonitor && SUCCEEDED(forMonitor(monitor, kEffectiveDpi, &x, &y)) && y) {
    return static_cast<int>(y);
  }
  return DpiOf(nullptr);
}

SIZE OuterSizeFor(DWORD style, DWORD exStyle, int clientWidth, int clientHeight, int dpi) {
  static auto* adjustForDpi = SystemFunction<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(
      "user32.dll", "AdjustWindowRectExForDpi");
  RECT outer{0, 0, clientWidth, clientHeight};
  if (adjustForDpi) {
    adjustForDpi(&outer, style, FALSE, exStyle, dpi);
  } else {
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  }
  return {outer.right - outer.left, outer.bottom - outer.top};
}

SIZE OuterSize(int clientWidth, int clientHeight, int dpi) {
  return OuterSizeFor(kFormStyle, 0, clientWidth, clientHeight, dpi);
}

void EnableFrameScaling(HWND hwnd) {
  static auto* enable =
      SystemFunction<BOOL(WINAPI*)(HWND)>("user32.dll", "EnableNonClientDpiScaling");
  if (enable) enable(hwnd);
}

int MetricForDpi(int index, int dpi) {
  static auto* forDpi =
      SystemFunction<int(WINAPI*)(int, UINT)>("user32.dll", "GetSystemMetricsForDpi");
  return forDpi ? forDpi(index, dpi) : GetSystemMetrics(index);
}

}  // namespace native::win32

using namespace native::win32;

namespace native {

int WindowDpi(Handle form) { return DpiOf(static_cast<HWND>(form)); }

void SetBounds(Handle window, const Rect& r) {
  SetWindowPos(static_cast<HWND>(window), nullptr, r.left, r.top, r.width, r.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetClientSize(Handle form, int width, int height, int dpi) {
  HWND hwnd = static_cast<HWND>(form);
  const SIZE outer = OuterSize(width, height, dpi);
  // Where it is, but moved in as far as needed to stay whole on its monitor.
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& work = monitor.rcWork;
  RECT now;
  GetWindowRect(hwnd, &now);
  const int left = std::max<int>(work.left, std::min<int>(now.left, work.right - outer.cx));
  const int top = std::max<int>(work.top, std::min<int>(now.top, work.bottom - outer.cy));
  SetWindowPos(hwnd, nullptr, left, top, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

Rect FormBounds(Handle form) {
  RECT r{};
  GetWindowRect(static_cast<HWND>(form), &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

namespace {
Screen ScreenOfMonitor(HMONITOR monitor) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(monitor, &info);
  const RECT& work = info.rcWork;
  return {{work.left, work.top, work.right - work.left, work.bottom - work.top},
          MonitorDpi(monitor)};
}
}  // namespace

Screen ScreenOf(Handle form) {
  return ScreenOfMonitor(MonitorFromWindow(static_cast<HWND>(form), MONITOR_DEFAULTTONEAREST));
}

// The primary monitor has the screen's origin at its top left.
Screen PrimaryScreen() {
  return ScreenOfMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY));
}

// One font of each height and weight for the whole run: a window moved
// between monitors uses two or three.
void SetFont(Handle window, const std::string& face, int pixelHeight, bool bold) {
  HFONT& font = state.fonts[{pixelHeight, bold}];
  if (!font) {
    font = CreateFontA(-pixelHeight, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face.c_str());
  }
  // Each new caption places its control again: a font it has already is not
  // set anew, which would repaint the control for nothing.
  HWND hwnd = static_cast<HWND>(window);
  if (SendMessageA(hwnd, WM_GETFONT, 0, 0) == reinterpret_cast<LRESULT>(font)) return;
  SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

int TextWidth(Handle window, const std::string& text) {
  HWND hwnd = static_cast<HWND>(window);
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(hwnd, WM_GETFONT, 0, 0)));
  SIZE size{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return size.cx;
}

int EditBorders(Handle edit) {
  RECT outer, client;
  GetWindowRect(static_cast<HWND>(edit), &outer);
  GetClientRect(static_cast<HWND>(edit), &client);
  return (outer.right - outer.left) - client.right;
}

void SetEditMargins(Handle edit, int pixels) {
  SendMessageA(static_cast<HWND>(edit), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
               MAKELONG(pixels, pixels));
}

}  // namespace native
