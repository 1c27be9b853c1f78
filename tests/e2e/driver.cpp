#include "driver.h"

#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tests/e2e/machine.h"

namespace e2e {

namespace {

// Messages to another process must not hang a test if that process is stuck.
const UINT kSendTimeoutMs = 2000;

LRESULT Send(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, kSendTimeoutMs, &result)) return 0;
  return static_cast<LRESULT>(result);
}

ULONGLONG Now100ns() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void Fail(const std::string& what) {
  DWORD error = GetLastError();
  throw std::runtime_error(what + " (error " + std::to_string(error) + ")");
}

// Creates the folders leading to a file path inside root.
void MakeParents(const std::string& root, const std::string& relative) {
  for (size_t pos = relative.find('\\'); pos != std::string::npos;
       pos = relative.find('\\', pos + 1))
    CreateDirectoryA((root + "\\" + relative.substr(0, pos)).c_str(), nullptr);
}

bool SameText(const std::string& a, const std::string& b) {
  return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Milliseconds from now (real) to a local time "YYYY-MM-DD hh:mm:ss", whose
// seconds may have a fraction.
long long MsUntilLocal(const std::string& when) {
  SYSTEMTIME local = {}, utc;
  double seconds = 0;
  if (sscanf(when.c_str(), "%hu-%hu-%hu %hu:%hu:%lf", &local.wYear, &local.wMonth, &local.wDay,
             &local.wHour, &local.wMinute, &seconds) != 6 ||
      seconds < 0 || seconds >= 60)
    throw std::runtime_error("bad clockStart: " + when);
  local.wSecond = static_cast<WORD>(seconds);
  FILETIME ft;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
    Fail("bad clockStart: " + when);
  ULONGLONG target = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const long long fractionMs = std::llround((seconds - local.wSecond) * 1000);
  return (static_cast<long long>(target) - static_cast<long long>(Now100ns())) / 10000 + fractionMs;
}

}  // namespace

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
  LRESULT len = Send(hwnd, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(len) + 1, '\0');
  LRESULT got = Send(hwnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(got));
  return text;
}

bool IsChecked(HWND hwnd) { return Send(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED; }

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
    // No key for it on this layout: send the character itself.
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
      in[i].type = INPUT_KEYBOARD;
      in[i].ki.wScan = static_cast<unsigned char>(c);
      in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof(INPUT));
    Sleep(30);
  }
}

// ---- Tray ------------------------------------------------------------------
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
            Send(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&remote->info)) &&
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

// ---- The program under test ------------------------------------------------
//
// A fake wall clock: libfaketime must be preloaded into the program's Linux
// process. An environment set for a Windows child (SetEnvironmentVariable or
// CreateProcess's block) never reaches the Linux side of a Windows program:
// Wine starts it with the parent's Linux environment. It does reach a Linux
// program started with CreateProcess, so the program is started through
// Wine's loader (a Linux executable) with LD_PRELOAD and FAKETIME in the
// block. The offset form "+seconds" shifts every process that inherits it by
// the same amount; "@time" would restart the clock in each new process.
// Such a start yields no process handle; the program is found by its image.
//
// A 32-bit program runs in a 32-bit Linux process (the 64-bit loader hands
// it on), which needs the i386 libfaketime and the bridge of
// faketime_bridge.c. ld.so replaces $LIB with each process's own library
// folder, so one LD_PRELOAD serves the 64-bit and the 32-bit processes alike,
// and a 64-bit program that a 32-bit one launches.

std::string CrashDescription(DWORD exitCode) {
  // Windows and Wine end a process with the exception's code when nothing
  // handled it; no program returns such a code itself.
  if (exitCode < 0xC0000000) return {};
  char code[16];
  snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(exitCode));
  std::string text = std::string("crashed with exception ") + code;
  if (exitCode == 0xC000001D)
    text +=
        " (an illegal instruction; under qemu, which runs the 32-bit exe here, Wine reports an "
        "access violation as one too)";
  return text;
}

void (*AppUnderTest::onCrash)(const std::string& description) = nullptr;

namespace {

// How a process that ended did so: ", exit code N", or ": crashed ...".
std::string EndOf(HANDLE process) {
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process, &exitCode)) return {};
  std::string crash = CrashDescription(exitCode);
  return crash.empty() ? ", exit code " + std::to_string(exitCode) : ": " + crash;
}

}  // namespace

AppUnderTest::AppUnderTest(const Options& options) : exePath_(options.exePath) {
  std::string source = options.exePath[0] == '/' ? DosPath(options.exePath) : options.exePath;
  std::string exeName = source.substr(source.find_last_of("\\/") + 1);
  const std::string& windowClass = options.mainWindowClass;
  folder_ = MakeTempFolder("app");
  workDir_ = MakeTempFolder("cwd");
  try {
    std::string exe = Path(exeName);
    if (!CopyFileA(source.c_str(), exe.c_str(), FALSE)) Fail("cannot copy " + source);
    for (const auto& file : options.files) WriteFile(file.first, file.second);

    std::string cmd = "\"" + exe + "\"" + (options.args.empty() ? "" : " " + options.args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double startMs = MonotonicMs();
    if (options.clockStart.empty()) {
      if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          workDir_.c_str(), &si, &pi))
        Fail("cannot start " + exe);
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      pid_ = pi.dwProcessId;
    } else {
      char loader[MAX_PATH] = "/usr/lib/wine/wine64";
      GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
      clockOffsetMs_ = MsUntilLocal(options.clockStart);
      if (options.movableClock) {
        static unsigned counter = 0;
        clockFile_ = "/tmp/destolo-clock-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(++counter);
      }
      std::string env = EnvironmentWith(FakeClockEnvironment(clockOffsetMs_, clockFile_));
      std::string unixCmd = std::string(loader) + " " + cmd;
      if (!CreateProcessA(DosPath(loader).c_str(), &unixCmd[0], nullptr, nullptr, FALSE, 0, &env[0],
                          workDir_.c_str(), &si, &pi))
        Fail("cannot start " + exe + " through " + loader);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    WaitFor(
        [&] {
          // Started through the loader, the program is found by its
          // image, and found again until its window shows: given a
          // 32-bit exe, Wine's 64-bit loader process bears the exe's
          // name for a moment, then turns into start.exe, which starts
          // the exe in a 32-bit process of its own.
          if (!options.clockStart.empty()) {
            DWORD pid = FindProcessByImage(exe);
            HANDLE process =
                pid && pid != pid_ ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid) : nullptr;
            if (process) {
              if (process_) CloseHandle(process_);
              process_ = process;
              pid_ = pid;
            }
            if (!process_) return false;
          }
          if (windowClass.empty()) return true;
          main_ = nullptr;
          for (HWND window : TopWindows(pid_, windowClass.c_str())) {
            if (options.waitVisible && !IsWindowVisible(window)) continue;
            main_ = window;
            break;
          }
          return main_ || !Running();
        },
        options.startTimeoutMs, options.waitVisible ? 1 : 20);
    startUpMs_ = MonotonicMs() - startMs;
    if (!process_) Fail("program did not start: " + exe);
    if (!main_ && !windowClass.empty())
      Fail(Running() ? "no " + std::string(options.waitVisible ? "visible " : "") +
                           "main window (" + windowClass + ") appeared"
                     : "the program ended at start" + EndOf(process_));
  } catch (...) {
    if (process_) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 5000);
      CloseHandle(process_);
    }
    DeleteTree(folder_);
    DeleteTree(workDir_);
    throw;
  }
}

AppUnderTest::~AppUnderTest() {
  // A crash shows in a test's own failures only as a window or a box that
  // never came, or a process that ended; say what it was.
  DWORD exitCode = 0;
  if (!Running() && GetExitCodeProcess(process_, &exitCode) && onCrash) {
    std::string crash = CrashDescription(exitCode);
    if (!crash.empty()) onCrash(exePath_ + ": " + crash);
  }
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
  DeleteTree(folder_);
  DeleteTree(workDir_);
  if (!clockFile_.empty()) DeleteFileA(DosPath(clockFile_).c_str());
}

void AppUnderTest::SetClock(const std::string& when) {
  if (clockFile_.empty()) throw std::runtime_error("SetClock: the clock is not movable");
  clockOffsetMs_ = MsUntilLocal(when);
  MoveFakeClock(clockFile_, clockOffsetMs_);
}

bool AppUnderTest::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool AppUnderTest::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_, exitCode);
  return true;
}

std::string AppUnderTest::Path(const std::string& relative) const {
  return folder_ + "\\" + relative;
}

bool AppUnderTest::HasFile(const std::string& relative) const {
  return GetFileAttributesA(Path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string AppUnderTest::ReadFile(const std::string& relative) const {
  std::string content;
  FILE* f = fopen(Path(relative).c_str(), "rb");
  if (!f) return content;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  fclose(f);
  return content;
}

void AppUnderTest::WriteFile(const std::string& relative, const std::string& content) const {
  MakeParents(folder_, relative);
  FILE* f = fopen(Path(relative).c_str(), "wb");
  if (!f) Fail("cannot write " + Path(relative));
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
}

SYSTEMTIME AppLocalTime(const AppUnderTest& app) {
  ULONGLONG t = Now100ns() + app.ClockOffsetMs() * 10000;
  FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  SYSTEMTIME utc, local;
  FileTimeToSystemTime(&ft, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return local;
}

}  // namespace e2e
