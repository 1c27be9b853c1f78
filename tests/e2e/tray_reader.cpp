// The driver's view of the tray: the icons shown, read from explorer's
// tooltips, and clicks on them.
//
// How Wine 8's desktop draws the tray: the taskbar "Shell_TrayWnd" (explorer's
// process, along the bottom of the virtual desktop) paints every icon itself;
// icons are not windows. They sit right-aligned, first added rightmost, each
// 20x20 (small icon plus a 2-pixel border). A click on one is passed by
// explorer to the owner's callback message. For each shown icon explorer
// keeps a "tooltips_class32" window owned by Shell_TrayWnd holding one tool
// whose rect (tray client coordinates) is the icon's place and whose text is
// the icon's tooltip. A removed or hidden icon leaves its tooltip window
// behind (with an empty rect); showing an icon again makes a new one, and the
// old one may keep a stale rect. A tool can only be read into memory of
// explorer's process, so rect and text go through a buffer made there
// (VirtualAllocEx). Nothing tells which process owns an icon: tests find it
// by tooltip, and in a fresh prefix the program's icons are the only ones.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>

#include "tests/e2e/driver.h"

namespace e2e {

namespace {

bool ReadTool(HWND tooltip, HANDLE explorer, RECT* rect, std::string* tip) {
  struct Remote {
    TTTOOLINFOW info;
    WCHAR text[256];
  };
  auto* remote = static_cast<Remote*>(
      VirtualAllocEx(explorer, nullptr, sizeof(Remote), MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!remote) return false;
  Remote local = {};
  local.info.cbSize = sizeof(TTTOOLINFOW);
  local.info.lpszText = remote->text;
  bool ok = WriteProcessMemory(explorer, remote, &local, sizeof local, nullptr) &&
            SendWithTimeout(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&remote->info)) &&
            ReadProcessMemory(explorer, remote, &local, sizeof local, nullptr);
  VirtualFreeEx(explorer, remote, 0, MEM_RELEASE);
  if (!ok) return false;
  local.text[255] = 0;
  char text[512];
  int n = WideCharToMultiByte(CP_ACP, 0, local.text, -1, text, sizeof text, nullptr, nullptr);
  *tip = n > 0 ? std::string(text, n - 1) : std::string();
  *rect = local.info.rect;
  MapWindowPoints(local.info.hwnd, nullptr, reinterpret_cast<POINT*>(rect), 2);
  return true;
}

}  // namespace

std::vector<TrayIcon> TrayIcons() {
  std::vector<TrayIcon> icons;
  HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
  if (!tray) return icons;
  DWORD pid = 0;
  GetWindowThreadProcessId(tray, &pid);
  HANDLE explorer =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!explorer) return icons;
  for (HWND tip : TopWindows(pid, TOOLTIPS_CLASSA)) {
    if (GetWindow(tip, GW_OWNER) != tray) continue;
    TrayIcon icon;
    if (!ReadTool(tip, explorer, &icon.rect, &icon.tip) || IsRectEmpty(&icon.rect)) continue;
    // Newest windows come first; an older tool with the same place or
    // text is a leftover of an icon that was hidden and shown again.
    bool seen = std::any_of(icons.begin(), icons.end(), [&](const TrayIcon& i) {
      return EqualRect(&i.rect, &icon.rect) || i.tip == icon.tip;
    });
    if (!seen) icons.push_back(icon);
  }
  CloseHandle(explorer);
  std::sort(icons.begin(), icons.end(),
            [](const TrayIcon& a, const TrayIcon& b) { return a.rect.left > b.rect.left; });
  return icons;
}

int CountTrayIcons(const std::string& tipPart) {
  HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
  DWORD pid = 0;
  GetWindowThreadProcessId(tray, &pid);
  HANDLE explorer =
      tray ? OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid)
           : nullptr;
  if (!explorer) return 0;
  std::vector<RECT> places;
  for (HWND tip : TopWindows(pid, TOOLTIPS_CLASSA)) {
    if (GetWindow(tip, GW_OWNER) != tray) continue;
    TrayIcon icon;
    if (!ReadTool(tip, explorer, &icon.rect, &icon.tip) || IsRectEmpty(&icon.rect) ||
        icon.tip.find(tipPart) == std::string::npos)
      continue;
    bool seen = std::any_of(places.begin(), places.end(),
                            [&](const RECT& place) { return EqualRect(&place, &icon.rect); });
    if (!seen) places.push_back(icon.rect);
  }
  CloseHandle(explorer);
  return static_cast<int>(places.size());
}

bool WaitForTrayIcon(const std::string& tipPart, TrayIcon* found, DWORD timeoutMs) {
  return WaitFor(
      [&] {
        for (const TrayIcon& icon : TrayIcons()) {
          if (icon.tip.find(tipPart) == std::string::npos) continue;
          if (found) *found = icon;
          return true;
        }
        return false;
      },
      timeoutMs);
}

bool ClickTrayIcon(const std::string& tipPart, bool rightButton) {
  TrayIcon icon;
  if (!WaitForTrayIcon(tipPart, &icon, 2000)) return false;
  ClickAt(CenterOf(icon.rect), rightButton);
  return true;
}

}  // namespace e2e
