// The real program on the screens its users have: at 100 to 200 % (the
// prefix's LogPixels), moved to a monitor of another density (WM_DPICHANGED,
// which Wine 8 never sends itself, so the test sends it), and in a
// high-contrast colour scheme (the prefix's Control Panel\Colors), seen on
// the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

// A value of the prefix's current user, set for the test's length and then
// put back as it was; programs started meanwhile read it.
class UserSetting {
 public:
  UserSetting(const char* key, const char* name, DWORD type, const std::string& data)
      : key_(key), name_(name) {
    RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hkey_,
                    nullptr);
    DWORD size = sizeof old_;
    had_ = RegQueryValueExA(hkey_, name, nullptr, &oldType_, old_, &size) == ERROR_SUCCESS;
    oldSize_ = size;
    RegSetValueExA(hkey_, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                   static_cast<DWORD>(data.size()));
  }
  ~UserSetting() {
    if (had_) {
      RegSetValueExA(hkey_, name_, 0, oldType_, old_, oldSize_);
    } else {
      RegDeleteValueA(hkey_, name_);
    }
    RegCloseKey(hkey_);
  }
  UserSetting(const UserSetting&) = delete;
  UserSetting& operator=(const UserSetting&) = delete;

 private:
  const char* key_;
  const char* name_;
  HKEY hkey_ = nullptr;
  bool had_ = false;
  DWORD oldType_ = 0, oldSize_ = 0;
  BYTE old_[64] = {};
};

std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
std::string Sz(const char* text) { return std::string(text) + '\0'; }

int Scaled(int designed, int dpi) { return MulDiv(designed, dpi, 96); }

// A start in a folder with the English file and both paths stored, on a
// clock that shows the widest running time, two digits in each field.
AppUnderTest::Options WidestTimeStart() {
  return ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"),
                        "2026-12-17 23:58:40");
}

RECT RectInParent(HWND hwnd) {
  RECT r = WindowRect(hwnd);
  MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

struct Designed {
  const char* name;
  int left, top, width, height;
  bool grows;  // may be wider than designed, where its text needs it
};
const Designed kDesigned[] = {
    {"gbDestolo", 0, 0, 213, 65, false},  {"lbOrario", 32, 16, 28, 13, true},
    {"edtOrario", 32, 32, 49, 21, true},  {"edtOra", 136, 32, 20, 21, false},
    {"gbOpzioni", 0, 64, 213, 97, false}, {"btnProg", 112, 16, 89, 25, true},
    {"cbArresta", 8, 72, 104, 17, true},  {"cbRiavvia", 112, 72, 97, 17, true},
};

void ExpectLaidOutAt(HWND form, int dpi) {
  RECT client{};
  GetClientRect(form, &client);
  EXPECT_EQ(client.right, Scaled(213, dpi));
  EXPECT_EQ(client.bottom, Scaled(164, dpi));
  for (const Designed& d : kDesigned) {
    SCOPED_TRACE(d.name);
    HWND hwnd = FindControl(form, d.name);
    ASSERT_NE(hwnd, nullptr);
    const RECT r = RectInParent(hwnd);
    EXPECT_EQ(r.left, Scaled(d.left, dpi));
    EXPECT_EQ(r.top, Scaled(d.top, dpi));
    EXPECT_EQ(r.bottom - r.top, Scaled(d.height, dpi));
    if (d.grows) {
      EXPECT_GE(r.right - r.left, Scaled(d.width, dpi));
    } else {
      EXPECT_EQ(r.right - r.left, Scaled(d.width, dpi));
    }
  }
}

// The running time as Windows laid it out in the clock display, measured
// from outside: its last digit (as wide as the one before it) ends inside
// the client area less the right margin.
void ExpectRunningTimeWhole(HWND form) {
  HWND clock = FindControl(form, "edtOrario");
  ASSERT_NE(clock, nullptr);
  ASSERT_TRUE(WaitFor([&] { return TextOf(clock).size() == 8; }, 10000))
      << "shows \"" << TextOf(clock) << "\"";
  const int length = 8;
  const int last = static_cast<short>(LOWORD(SendMessageA(clock, EM_POSFROMCHAR, length - 1, 0)));
  const int before = static_cast<short>(LOWORD(SendMessageA(clock, EM_POSFROMCHAR, length - 2, 0)));
  RECT client{};
  GetClientRect(clock, &client);
  const int rightMargin = HIWORD(SendMessageA(clock, EM_GETMARGINS, 0, 0));
  EXPECT_LE(last + (last - before), client.right - rightMargin)
      << "\"" << TextOf(clock) << "\" is cut";
}

TEST(Screens, AtEachDensityThePlacesAreScaledAndTheRunningTimeShowsWhole) {
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " pixels per inch");
    UserSetting density("Control Panel\\Desktop", "LogPixels", REG_DWORD, Dword(dpi));
    AppUnderTest app(WidestTimeStart());
    ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
    ExpectLaidOutAt(app.MainWindow(), dpi);
    ExpectRunningTimeWhole(app.MainWindow());
  }
}

TEST(Screens, MovedToAMonitorAt144TheWindowTakesTheSuggestedRectangleAndLaysOutAgain) {
  AppUnderTest app(WidestTimeStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();
  const RECT outer = WindowRect(form);
  RECT client{};
  GetClientRect(form, &client);
  // Wine draws every frame at the system's density: the frame stays.
  const int frameWidth = (outer.right - outer.left) - client.right;
  const int frameHeight = (outer.bottom - outer.top) - client.bottom;
  const RECT suggested{outer.left + 40, outer.top + 20,
                       outer.left + 40 + Scaled(213, 144) + frameWidth,
                       outer.top + 20 + Scaled(164, 144) + frameHeight};
  // The message carries a pointer, which Wine does not carry across
  // processes: the rectangle is written into the program's own memory.
  void* remote = VirtualAllocEx(app.Process(), nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE,
                                PAGE_READWRITE);
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(WriteProcessMemory(app.Process(), remote, &suggested, sizeof suggested, nullptr));
  SendMessageA(form, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(remote));
  VirtualFreeEx(app.Process(), remote, 0, MEM_RELEASE);

  const RECT now = WindowRect(form);
  EXPECT_EQ(now.left, suggested.left);
  EXPECT_EQ(now.top, suggested.top);
  EXPECT_EQ(now.right, suggested.right);
  EXPECT_EQ(now.bottom, suggested.bottom);
  ExpectLaidOutAt(form, 144);
  ExpectRunningTimeWhole(form);
}

// Before WM_DPICHANGED Windows asks the window for its size at the new
// density (WM_GETDPISCALEDSIZE, Windows 10 1703): the design's client area at
// it in the frame of that density, not the whole window scaled, which left
// the client area a pixel short.
TEST(Screens, AskedForItsSizeAtAnotherDensityTheWindowAnswersTheDesignsClientArea) {
  AppUnderTest app(WidestTimeStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();
  using Adjust = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const auto adjust = reinterpret_cast<Adjust>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "AdjustWindowRectExForDpi")));
  ASSERT_NE(adjust, nullptr);
  for (int dpi : {144, 96}) {
    SCOPED_TRACE(dpi);
    RECT outer{0, 0, Scaled(213, dpi), Scaled(164, dpi)};
    adjust(&outer, static_cast<DWORD>(GetWindowLongA(form, GWL_STYLE)), FALSE,
           static_cast<DWORD>(GetWindowLongA(form, GWL_EXSTYLE)), dpi);
    // In: the size after the move, which the program may change.
    SIZE size{1, 1};
    void* remote = VirtualAllocEx(app.Process(), nullptr, sizeof size, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    ASSERT_NE(remote, nullptr);
    ASSERT_TRUE(WriteProcessMemory(app.Process(), remote, &size, sizeof size, nullptr));
    EXPECT_EQ(SendMessageA(form, WM_GETDPISCALEDSIZE, dpi, reinterpret_cast<LPARAM>(remote)), TRUE);
    ASSERT_TRUE(ReadProcessMemory(app.Process(), remote, &size, sizeof size, nullptr));
    VirtualFreeEx(app.Process(), remote, 0, MEM_RELEASE);
    EXPECT_EQ(size.cx, outer.right - outer.left);
    EXPECT_EQ(size.cy, outer.bottom - outer.top);
  }
}

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " to " + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

// Wine's desktop is one monitor: a monitor gone while the window hid in the
// tray, or a resolution lowered while it is shown, leaves it where no screen
// is; the test puts it there from outside, as those leave it.
TEST(Screens, AWindowLeftOffTheDesktopComesBackOnItsWorkArea) {
  AppUnderTest app(WidestTimeStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();
  RECT work{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0));
  const UINT moveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

  PostMessageA(form, WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }, 5000));
  ASSERT_TRUE(SetWindowPos(form, nullptr, work.right + 1700, 300, 0, 0, moveOnly));
  ASSERT_TRUE(ClickTrayIcon("Destolo 2.1"));
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form); }, 5000));
  EXPECT_TRUE(Inside(WindowRect(form), work)) << Describe(WindowRect(form));

  // Shown, it hears of the display's change (WM_DISPLAYCHANGE) and of the
  // work area's (WM_SETTINGCHANGE, SPI_SETWORKAREA).
  const struct {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  } changes[] = {{"WM_DISPLAYCHANGE", WM_DISPLAYCHANGE, 32, MAKELPARAM(800, 600)},
                 {"WM_SETTINGCHANGE", WM_SETTINGCHANGE, SPI_SETWORKAREA, 0}};
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    ASSERT_TRUE(SetWindowPos(form, nullptr, work.left - 2000, work.bottom + 900, 0, 0, moveOnly));
    SendWithTimeout(form, change.msg, change.wParam, change.lParam);
    EXPECT_TRUE(Inside(WindowRect(form), work)) << Describe(WindowRect(form));
  }
}

// The pixels of the screen: Wine's desktop, seen from the test process.
class ScreenShot {
 public:
  ScreenShot() : width_(GetSystemMetrics(SM_CXSCREEN)), height_(GetSystemMetrics(SM_CYSCREEN)) {
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width_, height_, screen, 0, 0, SRCCOPY);
    GdiFlush();
    pixels_.assign(static_cast<const DWORD*>(bits),
                   static_cast<const DWORD*>(bits) + width_ * height_);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
  }
  // Pixels of this colour (0x00BBGGRR) inside a rectangle of the screen.
  int Count(const RECT& r, COLORREF color) const {
    const DWORD wanted = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
    int count = 0;
    for (int y = std::max<LONG>(r.top, 0); y < std::min<LONG>(r.bottom, height_); ++y) {
      for (int x = std::max<LONG>(r.left, 0); x < std::min<LONG>(r.right, width_); ++x) {
        if ((pixels_[y * width_ + x] & 0xFFFFFF) == wanted) ++count;
      }
    }
    return count;
  }

 private:
  int width_, height_;
  std::vector<DWORD> pixels_;
};

TEST(Screens, InAHighContrastSchemeEveryCaptionIsDrawnInTheSchemesTextColour) {
  // Light text on a black face, text and grey text in colours nothing else uses.
  const char* kColors = "Control Panel\\Colors";
  UserSetting face(kColors, "ButtonFace", REG_SZ, Sz("0 0 0"));
  UserSetting text(kColors, "ButtonText", REG_SZ, Sz("255 255 0"));
  UserSetting window(kColors, "Window", REG_SZ, Sz("0 0 0"));
  UserSetting windowText(kColors, "WindowText", REG_SZ, Sz("255 255 0"));
  UserSetting grey(kColors, "GrayText", REG_SZ, Sz("63 242 63"));
  // From Windows 8 on, visual styles stay on in high contrast, drawn by a
  // high-contrast theme in the scheme's colours; Wine's own theme keeps its
  // fixed colours, so the prefix goes without one, the fair stand-in.
  UserSetting noStyle("Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager", "ThemeActive",
                      REG_SZ, Sz("0"));
  AppUnderTest app(WidestTimeStart());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  HWND form = app.MainWindow();
  ASSERT_TRUE(BringToFront(form));
  HWND clock = FindControl(form, "edtOrario");
  ASSERT_TRUE(WaitFor([&] { return TextOf(clock).size() == 8; }, 10000));
  Sleep(1000);  // drawn
  const ScreenShot shot;

  const COLORREF yellow = RGB(255, 255, 0), green = RGB(63, 242, 63);
  for (const char* name : {"lbOrario", "lbAllarme", "btnSuono", "btnProg", "cbAllarme", "cbProg",
                           "cbArresta", "cbRiavvia"}) {
    HWND hwnd = FindControl(form, name);
    ASSERT_NE(hwnd, nullptr) << name;
    EXPECT_GT(shot.Count(WindowRect(hwnd), yellow), 10) << name << ": its caption is not seen";
  }
  for (const char* name : {"gbDestolo", "gbOpzioni"}) {  // the caption on the frame's top line
    RECT caption = WindowRect(FindControl(form, name));
    caption.bottom = caption.top + 13;
    EXPECT_GT(shot.Count(caption, yellow), 10) << name << ": its caption is not seen";
  }
  EXPECT_GT(shot.Count(WindowRect(clock), green), 10) << "the running time is not seen";
}

}  // namespace
}  // namespace e2e
