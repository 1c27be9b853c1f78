// The program's tray menu, used as a user would: a right click on the icon
// opens it, the arrow keys move through it and Enter chooses an item. Menus
// are private to their process, so items are known by their place.
#pragma once

#include <gtest/gtest.h>

#include "tests/e2e/driver.h"

namespace e2e {

// The items of the tray menu from the top. The arrow keys skip separators,
// so the n-th item is n presses of Down away from a fresh menu.
enum class TrayItem { ShowWindow = 1, Language, SoundAlarm, RunProgram, ShutDown, Restart, Exit };

// Right-clicks the program's icon and waits for its menu.
inline testing::AssertionResult OpenTrayMenu(const AppUnderTest& app) {
    if (!ClickTrayIcon("Destolo 2.1", true)) return testing::AssertionFailure() << "no tray icon";
    if (!WaitForMenu(app.Pid(), 5000)) return testing::AssertionFailure() << "the tray menu did not open";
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
