// The real program for a user without a mouse, and with a screen reader.
// Wine's notification area takes no keyboard focus, so Win+B cannot reach
// the icon: the tests post the icon's window what the notification area
// posts for the keyboard once the icon has declared version 4 (the message
// in the low word of lParam, the anchor in wParam). Wine never hides focus
// cues, so the traced build's notes of WM_CHANGEUISTATE stand in for what
// Windows shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_tray_menu.h"

namespace e2e {
namespace {

using Lines = std::vector<std::string>;

constexpr UINT kTrayCallback = WM_APP + 2;  // what the icon's window hears from the shell

AppUnderTest::Options Traced(const Files& files) {
  AppUnderTest::Options options = ProgramOptions(files);
  options.exePath = TracedExeUnderTest();
  return options;
}

// Every shipped language, and stored paths: no warning at the start.
Files QuietFiles() {
  Files files = ShippedLanguageFiles();
  files.emplace_back("opzioni.ini", OptionsFile("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
  return files;
}

HWND IconWindow(const AppUnderTest& app) {
  std::vector<HWND> found = TopWindows(app.Pid(), "DestoloTrayIcon");
  return found.empty() ? nullptr : found[0];
}

void PostToIcon(HWND icon, UINT message, POINT anchor) {
  PostMessageA(icon, kTrayCallback, MAKEWPARAM(anchor.x, anchor.y), MAKELPARAM(message, 1));
}

void ToTheTray(const AppUnderTest& app) {
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000));
  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(app.MainWindow()); }, 5000));
}

TEST(Keyboard, TheIconDeclaresVersion4AndSelectingItShowsTheWindow) {
  AppUnderTest app(Traced(QuietFiles()));
  TraceReader trace(app, "NIM_SETVERSION");
  EXPECT_EQ(trace.WaitLines(1, 10000), Lines{"Shell_NotifyIcon NIM_SETVERSION 4 ok"});
  HWND icon = IconWindow(app);
  ASSERT_NE(icon, nullptr);
  TrayIcon place;
  ASSERT_TRUE(WaitForTrayIcon("Destolo 2.1", &place, 5000));
  for (UINT message : {UINT(NIN_KEYSELECT), UINT(NIN_SELECT)}) {
    SCOPED_TRACE(message == NIN_SELECT ? "NIN_SELECT" : "NIN_KEYSELECT");
    ASSERT_NO_FATAL_FAILURE(ToTheTray(app));
    PostToIcon(icon, message, CenterOf(place.rect));
    EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 5000));
    EXPECT_EQ(OpenMenu(app.Pid()), nullptr) << "Enter shows the window, as a click does";
  }
}

TEST(Keyboard, TheMenuKeyOpensTheMenuAtItsAnchorAndEscGoesBackToTheIcon) {
  AppUnderTest app(Traced(QuietFiles()));
  ASSERT_NO_FATAL_FAILURE(ToTheTray(app));
  TraceReader trace(app, "NIM_SETFOCUS");
  SetCursorPos(40, 40);  // the pointer is elsewhere
  const POINT anchor{300, 200};
  PostToIcon(IconWindow(app), WM_CONTEXTMENU, anchor);
  HWND menu = WaitForMenu(app.Pid(), 5000);
  ASSERT_NE(menu, nullptr);
  const RECT at = WindowRect(menu);
  EXPECT_LE(std::abs(at.left - anchor.x), 2) << at.left;
  EXPECT_LE(std::abs(at.top - anchor.y), 2) << at.top;

  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return OpenMenu(app.Pid()) == nullptr; }, 5000));
  // Wine's notification area takes no focus: the call is what Windows acts on.
  const Lines lines = trace.WaitLines(1, 5000);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Shell_NotifyIcon NIM_SETFOCUS", 0), 0u) << lines[0];
  EXPECT_FALSE(IsWindowVisible(app.MainWindow()));
}

// The real notification area sends version 4 messages after the buttons as
// well: the mouse still opens one menu, at the pointer, and leaves the focus
// where the user put it.
TEST(Keyboard, TheMouseStillOpensOneMenuAtThePointer) {
  AppUnderTest app(Traced(QuietFiles()));
  ASSERT_NO_FATAL_FAILURE(ToTheTray(app));
  TraceReader menus(app, "TrackPopupMenu");
  TraceReader focus(app, "NIM_SETFOCUS");
  TrayIcon icon;
  ASSERT_TRUE(WaitForTrayIcon("Destolo 2.1", &icon, 5000));
  const POINT pointer = CenterOf(icon.rect);
  ASSERT_TRUE(ClickTrayIcon("Destolo 2.1", true));
  ASSERT_NE(WaitForMenu(app.Pid(), 5000), nullptr);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return OpenMenu(app.Pid()) == nullptr; }, 5000));
  EXPECT_EQ(menus.NextLines(1500),
            Lines{"TrackPopupMenu " + std::to_string(pointer.x) + "," + std::to_string(pointer.y)});
  EXPECT_EQ(focus.NewLines(), Lines{});

  ASSERT_TRUE(ClickTrayIcon("Destolo 2.1"));
  EXPECT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 5000));
  EXPECT_EQ(menus.NextLines(500), Lines{});
}

// The right click as the notification area posts it to an icon of version
// 4: the press, the release, then WM_CONTEXTMENU at the pointer. The menu
// waits for the last, once the taskbar is done with the click.
TEST(Keyboard, AVersion4RightClickOpensOneMenuOnlyAfterTheRelease) {
  AppUnderTest app(Traced(QuietFiles()));
  ASSERT_NO_FATAL_FAILURE(ToTheTray(app));
  TraceReader menus(app, "TrackPopupMenu");
  TraceReader focus(app, "NIM_SETFOCUS");
  HWND icon = IconWindow(app);
  ASSERT_NE(icon, nullptr);
  const POINT pointer{310, 420};
  for (UINT message : {UINT(WM_RBUTTONDOWN), UINT(WM_RBUTTONUP)}) {
    SCOPED_TRACE(message == WM_RBUTTONDOWN ? "pressed" : "released");
    PostToIcon(icon, message, pointer);
    EXPECT_EQ(menus.NextLines(700), Lines{});
    EXPECT_EQ(OpenMenu(app.Pid()), nullptr);
  }
  PostToIcon(icon, WM_CONTEXTMENU, pointer);
  ASSERT_NE(WaitForMenu(app.Pid(), 5000), nullptr);
  PressKey(VK_ESCAPE);
  EXPECT_TRUE(WaitFor([&] { return OpenMenu(app.Pid()) == nullptr; }, 5000));
  EXPECT_EQ(menus.NextLines(1000), Lines{"TrackPopupMenu 310,420"});
  EXPECT_EQ(focus.NewLines(), Lines{}) << "the mouse opened it: no focus back to the icon";
}

// The window shown in front, the hour field with the focus, as it starts.
void ShownWithTheFocusInTheHour(HWND form) {
  ASSERT_TRUE(
      WaitFor([&] { return IsWindowVisible(form) && GetForegroundWindow() == form; }, 10000));
  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == FindControl(form, "edtOra"); }, 5000));
}

// In a window that is no dialog Windows presses no button on Enter; the
// program does it for the focused push button.
TEST(Keyboard, TabToSelectSoundThenEnterOpensTheFileDialog) {
  AppUnderTest app(ProgramOptions(QuietFiles()));
  HWND form = app.MainWindow();
  ASSERT_NO_FATAL_FAILURE(ShownWithTheFocusInTheHour(form));
  HWND button = FindControl(form, "btnSuono");
  for (int tabs = 0; tabs < 8 && FocusOf(form) != button; ++tabs) {
    const HWND before = FocusOf(form);
    PressKey(VK_TAB);
    WaitFor([&] { return FocusOf(form) != before; }, 2000);
  }
  ASSERT_EQ(FocusOf(form), button) << NameOf(FocusOf(form));
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
  PressKey(VK_RETURN);
  HWND dialog = WaitForMessageBox(app.Pid(), 10000);
  ASSERT_NE(dialog, nullptr) << "Enter opened nothing";
  EXPECT_NE(FindWindowExA(dialog, nullptr, "ComboBox", nullptr), nullptr) << "not the file dialog";
  EXPECT_TRUE(PressButton(dialog, IDCANCEL));
}

TEST(Keyboard, TabTellsWindowsThatTheKeyboardIsInUse) {
  AppUnderTest app(Traced(QuietFiles()));
  HWND form = app.MainWindow();
  ASSERT_NO_FATAL_FAILURE(ShownWithTheFocusInTheHour(form));
  TraceReader trace(app, "WM_CHANGEUISTATE");
  PressKey(VK_TAB);
  PressKey(VK_TAB);  // the minute field, then the first of the options
  EXPECT_TRUE(WaitFor([&] { return FocusOf(form) == FindControl(form, "cbRiavvia"); }, 5000))
      << NameOf(FocusOf(form));
  // UIS_CLEAR (2) of UISF_HIDEFOCUS (1): the focus rectangles show.
  EXPECT_EQ(trace.WaitLines(2, 5000),
            (Lines{"WM_CHANGEUISTATE action=2 flags=0x1", "WM_CHANGEUISTATE action=2 flags=0x1"}));
}

// The names the program gives, each under both identifiers (PROPID_ACC_NAME
// for Active Accessibility, Name_Property_GUID for UI Automation), noted
// with the result of each call (IAccPropServices::SetHwndPropStr), sorted.
// Wine 8's oleacc makes the service but keeps no annotation (E_NOTIMPL),
// so no screen reader's view of them can be read here; Windows answers S_OK.
Lines NamesIn(const std::string& language) {
  const std::string alarm = ShippedText(language, "Form1", "LabelAlarm");
  const std::pair<const char*, std::string> fields[] = {
      {"edtOrario", ShippedText(language, "Form1", "LabelTime")},
      {"edtOra", alarm + " " + ShippedText(language, "Accessibility", "Hour")},
      {"edtMinuti", alarm + " " + ShippedText(language, "Accessibility", "Minute")}};
  Lines names;
  for (const auto& [control, name] : fields) {
    for (const char* property : {"PROPID_ACC_NAME", "Name_Property_GUID"}) {
      names.push_back(std::string("AccessibleName ") + control + " " + property + " \"" + name +
                      "\"");
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

Lines WithoutResults(Lines lines) {
  for (std::string& line : lines) line = line.substr(0, line.rfind(' '));
  std::sort(lines.begin(), lines.end());
  return lines;
}

// What every accessibility client sends a window before it reads it
// (Microsoft's WM_GETOBJECT page): a screen reader does on each focus change.
void AskForAccessibleObject(HWND window) {
  DWORD_PTR answer;
  SendMessageTimeoutA(window, WM_GETOBJECT, 0, static_cast<LPARAM>(OBJID_CLIENT), SMTO_BLOCK, 5000,
                      &answer);
}

TEST(Keyboard, TheThreeFieldsAreNamedApartOnceAskedAndRenamedBySwitchingLanguage) {
  AppUnderTest app(Traced(QuietFiles()));
  TraceReader trace(app, "AccessibleName");
  HWND form = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return FocusOf(form) == FindControl(form, "edtOra"); }, 10000));
  // Until a client asks, COM and oleacc stay unloaded and nothing is named.
  EXPECT_EQ(trace.NextLines(500), Lines{});
  AskForAccessibleObject(FindControl(form, "edtOra"));
  Lines lines = trace.WaitLines(6, 10000);
  EXPECT_EQ(WithoutResults(lines), NamesIn("English"));
  for (const std::string& line : lines) {
    const std::string result = line.substr(line.rfind(' ') + 1);
    EXPECT_TRUE(result == "0x00000000" || result == "0x80004001") << "not the service's: " << line;
  }

  HWND old = app.MainWindow();
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(old); }, 10000));
  const int index = LanguageItemIndex(app, "Italiano");
  ASSERT_GE(index, 0);
  ASSERT_TRUE(ChooseLanguageItem(app, index));
  ASSERT_NE(WaitForNewWindow(app, old), nullptr);
  EXPECT_EQ(WithoutResults(trace.WaitLines(6, 10000)), NamesIn("Italiano"));
}

}  // namespace
}  // namespace e2e
