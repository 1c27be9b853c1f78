// The driver's hands and eyes on windows: finding processes, windows,
// controls, message boxes and menus, reading their state, and real mouse and
// keyboard input.
#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>

#include "tests/e2e/driver.h"

namespace e2e {

namespace {

bool SameText(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

}  // namespace

LRESULT SendWithTimeout(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 2000, &result)) return 0;
  return static_cast<LRESULT>(result);
}

DWORD FindProcessByImage(const std::string& path) {
  DWORD found = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return 0;
  PROCESSENTRY32 pe;
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe)) {
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pe.th32ProcessID);
    if (!h) continue;
    char image[MAX_PATH];
    DWORD size = MAX_PATH;
    if (QueryFullProcessImageNameA(h, 0, image, &size) && SameText(image, path))
      found = pe.th32ProcessID;
    CloseHandle(h);
  }
  CloseHandle(snap);
  return found;
}

bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs, DWORD periodMs) {
  ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    if (pred()) return true;
    if (GetTickCount64() >= end) return false;
    Sleep(periodMs);
  }
}

// ---- Windows and controls -------------------------------------------------

std::string NameOf(HWND hwnd) {
  // Window properties and global atoms live in the wineserver, so both can
  // be read from any process of the prefix.
  ATOM atom = static_cast<ATOM>(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, "VclName")));
  if (!atom) return {};
  char buf[256];
  UINT n = GlobalGetAtomNameA(atom, buf, sizeof buf);
  return std::string(buf, n);
}

HWND FindControl(HWND root, const std::string& name) {
  if (!root) return nullptr;
  if (NameOf(root) == name) return root;
  struct Search {
    const std::string* name;
    HWND found;
  } search = {&name, nullptr};
  // EnumChildWindows visits all descendants, not only direct children.
  EnumChildWindows(
      root,
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        if (NameOf(h) != *s->name) return TRUE;
        s->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitForControl(HWND root, const std::string& name, DWORD timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindControl(root, name)) != nullptr; }, timeoutMs);
  return found;
}

std::string ClassOf(HWND hwnd) {
  char buf[256];
  int n = GetClassNameA(hwnd, buf, sizeof buf);
  return std::string(buf, n > 0 ? n : 0);
}

std::string TextOf(HWND hwnd) {
  // GetWindowText on another process's window skips WM_GETTEXT and misses
  // what was typed into an edit; ask the window itself.
  LRESULT len = SendWithTimeout(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  LRESULT got = SendWithTimeout(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(got));
  return text;
}

bool IsChecked(HWND hwnd) { return SendWithTimeout(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

bool IsVisibleAndEnabled(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

RECT WindowRect(HWND hwnd) {
  RECT r = {};
  GetWindowRect(hwnd, &r);
  return r;
}

RECT ClientRectOnScreen(HWND hwnd) {
  RECT r = {};
  GetClientRect(hwnd, &r);
  MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

POINT CenterOf(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

std::vector<HWND> TopWindows(DWORD pid, const char* className) {
  if (className) {
    // Windows lists the windows of that class alone. A test waiting for a
    // window asks every millisecond; a walk over every window of the desktop,
    // a server request for each, would keep Wine's server busy while the
    // program under test starts, and slow that start by much more than a
    // tray clock's.
    std::vector<HWND> found;
    for (HWND h = nullptr; (h = FindWindowExA(nullptr, h, className, nullptr)) != nullptr;) {
      DWORD owner = 0;
      GetWindowThreadProcessId(h, &owner);
      if (owner == pid) found.push_back(h);
    }
    return found;
  }
  struct Search {
    DWORD pid;
    const char* cls;
    std::vector<HWND> found;
  } search = {pid, className, {}};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* s = reinterpret_cast<Search*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        if (owner == s->pid && (!s->cls || ClassOf(h) == s->cls)) s->found.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND FocusOf(HWND hwnd) {
  GUITHREADINFO info = {};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(hwnd, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

// ---- Message boxes ---------------------------------------------------------

std::vector<HWND> MessageBoxes(DWORD pid) {
  std::vector<HWND> boxes = TopWindows(pid, "#32770");
  boxes.erase(
      std::remove_if(boxes.begin(), boxes.end(), [](HWND h) { return !IsWindowVisible(h); }),
      boxes.end());
  return boxes;
}

HWND WaitForMessageBox(DWORD pid, DWORD timeoutMs) {
  HWND box = nullptr;
  WaitFor(
      [&] {
        auto boxes = MessageBoxes(pid);
        box = boxes.empty() ? nullptr : boxes.front();
        return box != nullptr;
      },
      timeoutMs);
  return box;
}

std::string MessageBoxTitle(HWND box) { return TextOf(box); }

std::string MessageBoxText(HWND box) {
  std::string text;
  for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!SameText(ClassOf(c), "Static")) continue;
    std::string t = TextOf(c);
    if (t.empty()) continue;
    if (!text.empty()) text += "\n";
    text += t;
  }
  return text;
}

bool PressButton(HWND box, int id, DWORD timeoutMs) {
  HWND button = GetDlgItem(box, id);
  // Posted, not sent: the press may open another modal window, which would
  // block a sent message until it closes.
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
  return WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); }, timeoutMs);
}

// ---- The alarm's notice ----------------------------------------------------

HWND FindNotice(DWORD pid) {
  for (HWND h : TopWindows(pid, "DestoloNotice")) {
    if (NameOf(h) == "frmNotice") return h;
  }
  return nullptr;
}

HWND WaitForNotice(DWORD pid, DWORD timeoutMs) {
  HWND notice = nullptr;
  WaitFor(
      [&] {
        notice = FindNotice(pid);
        return notice && IsWindowVisible(notice);
      },
      timeoutMs);
  return notice && IsWindowVisible(notice) ? notice : nullptr;
}

NoticeView ReadNotice(HWND notice) {
  NoticeView view{};
  const LONG_PTR exStyle = GetWindowLongPtrA(notice, GWL_EXSTYLE);
  view.visible = IsWindowVisible(notice);
  view.topmost = exStyle & WS_EX_TOPMOST;
  view.appWindow = exStyle & WS_EX_APPWINDOW;
  view.owner = GetWindow(notice, GW_OWNER);
  view.title = TextOf(notice);
  view.text = TextOf(FindControl(notice, "lbNotice"));
  view.stopButton = FindControl(notice, "btnStop");
  view.snoozeButton = FindControl(notice, "btnSnooze");
  view.stop = TextOf(view.stopButton);
  view.snooze = TextOf(view.snoozeButton);
  view.stopIsDefault =
      (GetWindowLongPtrA(view.stopButton, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
  return view;
}

// ---- Real input ------------------------------------------------------------

bool BringToFront(HWND hwnd) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (GetForegroundWindow() == top) return true;
  SetForegroundWindow(top);
  return WaitFor([&] { return GetForegroundWindow() == top; }, 2000);
}

void ClickAt(POINT screen, bool rightButton) {
  // Absolute coordinates are 0..65535 over the primary screen; Wine maps
  // them back with (v * width) >> 16, so round up. Each event carries the
  // position: under load, explorer may replay an older pointer motion of
  // the X server between our events and move the cursor back.
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  INPUT in[3] = {};
  for (INPUT& i : in) {
    i.type = INPUT_MOUSE;
    i.mi.dx = static_cast<LONG>((screen.x * 65536LL + w - 1) / w);
    i.mi.dy = static_cast<LONG>((screen.y * 65536LL + h - 1) / h);
    i.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  }
  in[1].mi.dwFlags |= rightButton ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
  in[2].mi.dwFlags |= rightButton ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
  SendInput(1, &in[0], sizeof(INPUT));
  WaitFor(
      [&] {
        POINT p;
        return GetCursorPos(&p) && p.x == screen.x && p.y == screen.y;
      },
      1000);
  SendInput(2, &in[1], sizeof(INPUT));
  Sleep(50);  // let the target handle the click before the next input
}

void Click(HWND hwnd, bool rightButton) {
  BringToFront(hwnd);
  ClickAt(CenterOf(WindowRect(hwnd)), rightButton);
}

namespace {

bool IsExtendedKey(WORD vk) {
  switch (vk) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_INSERT:
    case VK_DELETE:
    case VK_RCONTROL:
    case VK_RMENU: return true;
    default: return false;
  }
}

INPUT Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtendedKey(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
  return in;
}

}  // namespace

void PressKey(WORD vk, const std::vector<WORD>& modifiers) {
  std::vector<INPUT> in;
  for (WORD m : modifiers) in.push_back(Key(m, false));
  in.push_back(Key(vk, false));
  in.push_back(Key(vk, true));
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) in.push_back(Key(*m, true));
  SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
  Sleep(30);
}

void TypeText(const std::string& text) {
  for (char c : text) {
    SHORT scan = VkKeyScanA(c);
    if (scan != -1) {
      std::vector<WORD> mods;
      if (scan & 0x100) mods.push_back(VK_SHIFT);
      if (scan & 0x200) mods.push_back(VK_CONTROL);
      if (scan & 0x400) mods.push_back(VK_MENU);
      PressKey(LOBYTE(scan), mods);
      continue;
    }
    TypeCharacter(static_cast<unsigned char>(c));  // no key for it on this layout
  }
}

void TypeCharacter(wchar_t character) {
  INPUT in[2] = {};
  for (int i = 0; i < 2; ++i) {
    in[i].type = INPUT_KEYBOARD;
    in[i].ki.wScan = character;
    in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
  }
  SendInput(2, in, sizeof(INPUT));
  Sleep(30);
}

// ---- Popup menus -----------------------------------------------------------

HWND OpenMenu(DWORD pid) {
  for (HWND h : TopWindows(pid, "#32768"))
    if (IsWindowVisible(h)) return h;
  return nullptr;
}

HWND WaitForMenu(DWORD pid, DWORD timeoutMs) {
  HWND menu = nullptr;
  WaitFor([&] { return (menu = OpenMenu(pid)) != nullptr; }, timeoutMs);
  return menu;
}

}  // namespace e2e
