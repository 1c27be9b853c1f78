// The smallest tray clock: one window with one label showing the time, an
// icon in the tray, a 1 s timer, and a manifest asking for common controls 6.
// The yardstick the benchmark sets beside Destolo for what any tray clock
// pays under Wine (same toolchain, same static linking).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

namespace {

constexpr UINT kTrayCallback = WM_APP + 1;
HWND label;

void ShowTime() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[16];
  wsprintfA(text, "%d:%d:%d", now.wHour, now.wMinute, now.wSecond);
  SetWindowTextA(label, text);
}

NOTIFYICONDATAA IconData(HWND hwnd) {
  NOTIFYICONDATAA data = {};
  data.cbSize = sizeof data;
  data.hWnd = hwnd;
  data.uID = 1;
  return data;
}

LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TIMER: ShowTime(); return 0;
    case kTrayCallback:
      if (lParam == WM_LBUTTONUP) ShowWindow(hwnd, SW_SHOWNORMAL);
      return 0;
    case WM_DESTROY: {
      NOTIFYICONDATAA data = IconData(hwnd);
      Shell_NotifyIconA(NIM_DELETE, &data);
      PostQuitMessage(0);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  WNDCLASSA wc = {};
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = "TrayClockWindow";
  RegisterClassA(&wc);
  HWND hwnd =
      CreateWindowA("TrayClockWindow", "Tray clock", WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                    CW_USEDEFAULT, CW_USEDEFAULT, 200, 100, nullptr, nullptr, instance, nullptr);
  label = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, 20, 20, 120, 20, hwnd, nullptr,
                        instance, nullptr);
  SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  ShowTime();
  SetTimer(hwnd, 1, 1000, nullptr);

  NOTIFYICONDATAA data = IconData(hwnd);
  data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  data.uCallbackMessage = kTrayCallback;
  data.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  lstrcpynA(data.szTip, "Tray clock", sizeof data.szTip);
  Shell_NotifyIconA(NIM_ADD, &data);

  ShowWindow(hwnd, show);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}
