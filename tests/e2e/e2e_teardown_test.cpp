// Hiding, showing and replacing the window again and again leaves nothing
// behind in the running program: its handles and windows end where they began.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"

namespace e2e {
namespace {

constexpr UINT kTrayCallback = WM_APP + 2;  // what the shell sends the icon's window on a click

struct Held {
  unsigned long handles;
  int windows;
};

Held HeldBy(const AppUnderTest& app) { return {HandleCount(app.Pid()), WindowCount(app.Pid())}; }

// Leaves a little room: Wine itself opens a handle now and then.
void ExpectAboutTheSame(const Held& now, const Held& before) {
  std::printf("handles %lu -> %lu, windows %d -> %d\n", before.handles, now.handles, before.windows,
              now.windows);
  EXPECT_LE(now.handles, before.handles + 3)
      << "handles: " << before.handles << " -> " << now.handles;
  EXPECT_EQ(now.windows, before.windows);
}

TEST(Teardown, HidingShowingAndSwitchingLanguageLeaveNoHandlesOrWindows) {
  TempFolder own;
  Files files = QuietStart(own.Path("alarm.wav"), own.Path("prog.exe"));
  files.push_back(ShippedLanguageFile("Deutsch").front());
  AppUnderTest app(ProgramOptions(files));
  HWND form = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form); }, 10000));
  std::vector<HWND> trays = TopWindows(app.Pid(), "DestoloTrayIcon");
  ASSERT_EQ(trays.size(), 1u);

  // Once to the tray and back, and once through each language, before counting:
  // Wine makes some things of its own on first use.
  auto hideAndShow = [&](int i) {
    if (i % 2) {
      PostMessageA(form, WM_CLOSE, 0, 0);
    } else {
      PostMessageA(form, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    }
    ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(form); }, 3000)) << "cycle " << i;
    SendMessageA(trays[0], kTrayCallback, 1, WM_LBUTTONUP);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(form) && !IsIconic(form); }, 3000))
        << "cycle " << i;
  };
  auto switchTo = [&](const char* language) {
    const int index = LanguageItemIndex(app, language);
    ASSERT_GE(index, 0);
    ASSERT_TRUE(ChooseLanguageItem(app, index));
    HWND next = WaitForNewWindow(app, form);
    ASSERT_NE(next, nullptr) << language;
    form = next;
    trays = TopWindows(app.Pid(), "DestoloTrayIcon");
    ASSERT_EQ(trays.size(), 1u);
  };
  hideAndShow(0);
  hideAndShow(1);
  switchTo("Deutsch");
  switchTo("English");
  const Held before = HeldBy(app);
  ASSERT_GT(before.handles, 0ul) << "no handle count for the process";

  for (int i = 0; i < 200; ++i) {
    hideAndShow(i);
    if (HasFatalFailure()) return;
  }
  ExpectAboutTheSame(HeldBy(app), before);

  for (int i = 0; i < 20; ++i) {
    switchTo(i % 2 ? "English" : "Deutsch");
    if (HasFatalFailure()) return;
  }
  ExpectAboutTheSame(HeldBy(app), before);
}

}  // namespace
}  // namespace e2e
