// The program's tray menu, used as a user would: a right click on the icon
// opens it, the arrow keys move through it and Enter chooses an item. Menus
// are private to their process, so items are known by their place.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace e2e {

// The items of the tray menu from the top. The arrow keys skip separators,
// so the n-th item is n presses of Down away from a fresh menu.
enum class TrayItem { ShowWindow = 1, Language, SoundAlarm, RunProgram, ShutDown, Restart, Exit };

// Right-clicks the program's icon and waits for its menu.
inline testing::AssertionResult OpenTrayMenu(const AppUnderTest& app) {
  if (!ClickTrayIcon("Destolo 2.1", true)) return testing::AssertionFailure() << "no tray icon";
  if (!WaitForMenu(app.Pid(), 5000))
    return testing::AssertionFailure() << "the tray menu did not open";
  return testing::AssertionSuccess();
}

// Presses Down `downs` times and Enter in the open menu, then waits until
// every menu of the program has closed.
inline testing::AssertionResult ChooseWithKeys(const AppUnderTest& app, int downs) {
  for (int i = 0; i < downs; ++i) PressKey(VK_DOWN);
  PressKey(VK_RETURN);
  if (!WaitFor([&] { return OpenMenu(app.Pid()) == nullptr; }, 5000))
    return testing::AssertionFailure() << "the menu stayed open";
  return testing::AssertionSuccess();
}

inline testing::AssertionResult ChooseTrayItem(const AppUnderTest& app, TrayItem item) {
  testing::AssertionResult opened = OpenTrayMenu(app);
  if (!opened) return opened;
  return ChooseWithKeys(app, static_cast<int>(item));
}

// The place of language's item in the language submenu, which lists the
// files in the order the folder search returns them; -1 when it is missing.
inline int LanguageItemIndex(const AppUnderTest& app, const std::string& language) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(app.Path("Lang\\*.ini").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return -1;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  auto at = std::find(names.begin(), names.end(), language + ".ini");
  return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

// After a language switch: waits until the old window is gone and the one
// that replaced it is shown, and returns it; nullptr if that never happened.
inline HWND WaitForNewWindow(const AppUnderTest& app, HWND old, DWORD timeoutMs = 10000) {
  HWND form = nullptr;
  bool replaced = WaitFor(
      [&] {
        std::vector<HWND> forms = TopWindows(app.Pid(), "TForm1");
        form = forms.size() == 1 && forms[0] != old ? forms[0] : nullptr;
        return !IsWindow(old) && form && IsWindowVisible(form);
      },
      timeoutMs);
  return replaced ? form : nullptr;
}

// Chooses the index-th (from 0) item of the language submenu: Right opens
// the submenu with its first item selected.
inline testing::AssertionResult ChooseLanguageItem(const AppUnderTest& app, int index) {
  testing::AssertionResult opened = OpenTrayMenu(app);
  if (!opened) return opened;
  for (int i = 0; i < static_cast<int>(TrayItem::Language); ++i) PressKey(VK_DOWN);
  PressKey(VK_RIGHT);
  return ChooseWithKeys(app, index);
}

}  // namespace e2e
