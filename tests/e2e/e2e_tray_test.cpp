// The real program in the tray of Wine's desktop: closing and minimising
// hide the window and its taskbar button while the icon stays, the icon and
// its menu bring the window back, "Exit" ends the program (also in a start-up
// warning), the end of the session is never refused, and a new taskbar gets
// the icon again.
#include <windows.h>

#include <gtest/gtest.h>
#include <shellapi.h>

#include <algorithm>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

const char kHint[] = "Destolo 2.1";

AppUnderTest::Options QuietOptions() {
  return ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
}

LRESULT SendWithin(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(hwnd, msg, wp, lp, SMTO_ABORTIFHUNG, 5000, &result)) return -1;
  return static_cast<LRESULT>(result);
}

// Wine's taskbar has one button per window it lists: a child of
// "Shell_TrayWnd" whose control id is the window's handle, shown while the
// window is.
HWND TaskbarButton(HWND window) {
  HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
  for (HWND b = GetWindow(taskbar, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
    if (static_cast<UINT_PTR>(GetDlgCtrlID(b)) == (reinterpret_cast<UINT_PTR>(window) & 0xFFFFFFFF))
      return b;
  }
  return nullptr;
}

bool HasTaskbarButton(HWND window) {
  HWND button = TaskbarButton(window);
  return button && IsWindowVisible(button);
}

// Shown: the window and its taskbar button visible, not minimised.
bool Shown(const AppUnderTest& app) {
  return IsWindowVisible(app.MainWindow()) && !IsIconic(app.MainWindow()) &&
         HasTaskbarButton(app.MainWindow());
}

bool InTray(const AppUnderTest& app) {
  return !IsWindowVisible(app.MainWindow()) && !HasTaskbarButton(app.MainWindow());
}

// The one icon of the program: the only one in a fresh prefix, so always in
// the rightmost place. A second icon would come to its left.
RECT IconPlace() {
  TrayIcon icon;
  if (!WaitForTrayIcon(kHint, &icon, 5000)) return RECT{};
  return icon.rect;
}

// The middle of a part of the window's frame (HTCLOSE, HTMINBUTTON), found
// by asking the window what lies at the points of its caption's right end.
POINT FramePart(HWND window, LRESULT part) {
  const RECT r = WindowRect(window);
  RECT found = {r.right, r.bottom, r.left, r.top};
  for (LONG y = r.top; y < r.top + 40; y += 2) {
    for (LONG x = r.right - 80; x < r.right; x += 2) {
      if (SendWithin(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) != part) continue;
      found = RECT{std::min(found.left, x), std::min(found.top, y), std::max(found.right, x),
                   std::max(found.bottom, y)};
    }
  }
  return IsRectEmpty(&found) ? POINT{-1, -1} : CenterOf(found);
}

void ClickFramePart(HWND window, LRESULT part) {
  ASSERT_TRUE(BringToFront(window));
  POINT at = FramePart(window, part);
  ASSERT_NE(at.x, -1) << "no such part of the frame";
  ClickAt(at);
}

// ---- Hiding and showing ----------------------------------------------------

struct HideCase {
  const char* name;
  void (*hide)(HWND window);
};

// Failures name the case, not its bytes.
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

const HideCase kHideCases[] = {
    {"CloseButton", [](HWND w) { ClickFramePart(w, HTCLOSE); }},
    {"AltF4",
     [](HWND w) {
       ASSERT_TRUE(BringToFront(w));
       PressKey(VK_F4, {VK_MENU});
     }},
    {"CloseMessage", [](HWND w) { PostMessageA(w, WM_CLOSE, 0, 0); }},
    // The right button on the taskbar button opens the window's system
    // menu; C is the key of its Close.
    {"TaskbarButtonClose",
     [](HWND w) {
       ClickAt(CenterOf(WindowRect(TaskbarButton(w))), true);
       DWORD pid = 0;
       GetWindowThreadProcessId(w, &pid);
       ASSERT_NE(WaitForMenu(pid, 5000), nullptr) << "no menu on the taskbar button";
       PressKey('C');
     }},
    {"MinimiseButton", [](HWND w) { ClickFramePart(w, HTMINBUTTON); }},
    {"MinimiseCommand", [](HWND w) { PostMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
};

class Hiding : public testing::TestWithParam<HideCase> {};

TEST_P(Hiding, HidesTheWindowAndItsTaskbarButtonAndTheIconShowsThemAgain) {
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  ASSERT_TRUE(WaitFor([&] { return Shown(app); }, 5000)) << "no taskbar button";
  const RECT place = IconPlace();
  ASSERT_FALSE(IsRectEmpty(&place)) << "no tray icon";

  ASSERT_NO_FATAL_FAILURE(GetParam().hide(app.MainWindow()));
  EXPECT_TRUE(WaitFor([&] { return InTray(app); }, 5000))
      << "visible " << IsWindowVisible(app.MainWindow()) << ", taskbar button "
      << HasTaskbarButton(app.MainWindow());
  RECT now = IconPlace();
  EXPECT_TRUE(EqualRect(&now, &place)) << "the icon moved or went";
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());

  ASSERT_TRUE(ClickTrayIcon(kHint));
  EXPECT_TRUE(WaitFor([&] { return Shown(app); }, 5000))
      << "a click on the icon did not show the window";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == app.MainWindow(); }, 5000))
      << "not in front";
}

INSTANTIATE_TEST_SUITE_P(E2E, Hiding, testing::ValuesIn(kHideCases),
                         [](const testing::TestParamInfo<HideCase>& info) {
                           return info.param.name;
                         });

TEST(TrayMenu, FirstItemShowsTheHiddenWindow) {
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return InTray(app); }, 5000));

  ASSERT_TRUE(OpenTrayMenu(app));
  EXPECT_TRUE(InTray(app)) << "opening the menu showed the window";
  ASSERT_TRUE(ChooseWithKeys(app, static_cast<int>(TrayItem::ShowWindow)));
  EXPECT_TRUE(WaitFor([&] { return Shown(app); }, 5000));
}

// ---- Exit ------------------------------------------------------------------

class Exit : public testing::TestWithParam<bool> {};

TEST_P(Exit, EndsTheProgramAndRemovesTheIcon) {
  const bool fromTray = GetParam();
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  ASSERT_TRUE(WaitForTrayIcon(kHint, nullptr, 5000));
  if (fromTray) {
    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return InTray(app); }, 5000));
  }

  ASSERT_TRUE(ChooseTrayItem(app, TrayItem::Exit));
  DWORD exitCode = 1;
  ASSERT_TRUE(app.WaitForExit(10000, &exitCode)) << "still running";
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(WaitFor([&] { return !WaitForTrayIcon(kHint, nullptr, 0); }, 5000))
      << "the icon stayed";
}

INSTANTIATE_TEST_SUITE_P(E2E, Exit, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "FromTheTray" : "WhileShown";
                         });

// The first start warns about the program, then the sound; "Exit" chosen in
// either box ends the program, with the window never shown.
class ExitDuringWarning : public testing::TestWithParam<int> {};

TEST_P(ExitDuringWarning, EndsTheProgramWithoutShowingTheWindow) {
  AppUnderTest app(ProgramOptions(ShippedLanguageFile("English")));  // and no options file
  for (int box = 1; box <= GetParam(); ++box) {
    HWND warning = WaitForMessageBox(app.Pid(), 10000);
    ASSERT_NE(warning, nullptr) << "no warning " << box;
    if (box < GetParam()) {
      ASSERT_TRUE(PressOk(warning));
    }
  }

  ASSERT_TRUE(ChooseTrayItem(app, TrayItem::Exit));
  bool shown = false;
  EXPECT_TRUE(WaitFor(
      [&] {
        shown = shown || IsWindowVisible(app.MainWindow());
        return !app.Running();
      },
      10000))
      << "still running, " << MessageBoxes(app.Pid()).size() << " box(es) open";
  EXPECT_FALSE(shown) << "the window showed";
  DWORD exitCode = 1;
  ASSERT_TRUE(app.WaitForExit(0, &exitCode));
  EXPECT_EQ(exitCode, 0u);
  EXPECT_FALSE(app.HasFile("opzioni.ini"));
  EXPECT_TRUE(WaitFor([&] { return !WaitForTrayIcon(kHint, nullptr, 0); }, 5000))
      << "the icon stayed";
}

INSTANTIATE_TEST_SUITE_P(E2E, ExitDuringWarning, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? "FirstWarning" : "SecondWarning";
                         });

// ---- The end of the session ------------------------------------------------

class SessionEnd : public testing::TestWithParam<bool> {};

// Windows asks every top-level window; after a query that another program
// then cancelled, a close ends the program instead of hiding it.
TEST_P(SessionEnd, QueryIsAnsweredYesWithoutHidingAndAfterItCloseEndsTheProgram) {
  const bool fromTray = GetParam();
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  if (fromTray) {
    PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitFor([&] { return InTray(app); }, 5000));
  }
  const bool visible = IsWindowVisible(app.MainWindow());

  EXPECT_EQ(SendWithin(app.MainWindow(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 1);
  for (HWND window : TopWindows(app.Pid())) {
    SCOPED_TRACE(ClassOf(window));
    EXPECT_EQ(SendWithin(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), 1);
  }
  EXPECT_EQ(IsWindowVisible(app.MainWindow()) != 0, visible);
  EXPECT_TRUE(app.Running());
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());

  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitForExit(10000)) << "the close hid the window instead";
}

INSTANTIATE_TEST_SUITE_P(E2E, SessionEnd, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "FromTheTray" : "WhileShown";
                         });

// ---- A new taskbar ---------------------------------------------------------

// What a shell announces when it has made its taskbar anew.
void BroadcastTaskbarCreated() {
  DWORD_PTR ignored;
  SendMessageTimeoutA(HWND_BROADCAST, RegisterWindowMessageA("TaskbarCreated"), 0, 0,
                      SMTO_ABORTIFHUNG, 5000, &ignored);
}

TEST(Taskbar, NewTaskbarGetsTheIconBackOnce) {
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  const RECT place = IconPlace();
  ASSERT_FALSE(IsRectEmpty(&place)) << "no tray icon";

  // The icon already there: nothing changes, no second icon comes beside it.
  BroadcastTaskbarCreated();
  RECT now = IconPlace();
  EXPECT_TRUE(EqualRect(&now, &place)) << "a second icon";

  // A restarted shell knows no icons. The shell takes a removal from any
  // process; which window and id the program's icon has is the program's
  // business, so remove every small id of every window of the program.
  for (HWND window : TopWindows(app.Pid())) {
    for (UINT id = 0; id < 16; ++id) {
      NOTIFYICONDATAA data = {};
      data.cbSize = sizeof data;
      data.hWnd = window;
      data.uID = id;
      Shell_NotifyIconA(NIM_DELETE, &data);
    }
  }
  ASSERT_TRUE(WaitFor([&] { return !WaitForTrayIcon(kHint, nullptr, 0); }, 5000))
      << "the icon could not be removed";

  BroadcastTaskbarCreated();
  TrayIcon back;
  ASSERT_TRUE(WaitForTrayIcon(kHint, &back, 5000)) << "the icon did not come back";
  EXPECT_TRUE(EqualRect(&back.rect, &place)) << "not alone in the tray";

  // And it works: hidden, the window comes back with a click on the icon.
  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return InTray(app); }, 5000));
  ASSERT_TRUE(ClickTrayIcon(kHint));
  EXPECT_TRUE(WaitFor([&] { return Shown(app); }, 5000));
}

}  // namespace
}  // namespace e2e
