// Whether the process runs as the session's interactive user decides how a
// shutdown is asked for ("ExitWindowsEx": another user's request "can succeed
// without actually shutting down the computer"). A program of the user who
// is signed in must keep the usual way: its token's user is the shell's.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/win32/backend_win32.h"

namespace {

// Wine's desktop has no shell window, which would leave nothing to compare:
// a window of this process stands in as the shell ("SetShellWindow", which
// user32 exports and the shell calls).
TEST(SessionUser, TheSignedInUsersOwnProcessIsTheInteractiveUser) {
  HWND shell = nullptr;
  if (!GetShellWindow()) {
    using SetShellWindowFn = BOOL(WINAPI*)(HWND);
    const auto setShellWindow = reinterpret_cast<SetShellWindowFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetShellWindow")));
    ASSERT_NE(setShellWindow, nullptr);
    shell = CreateWindowExA(0, "STATIC", "shell", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                            GetModuleHandleA(nullptr), nullptr);
    ASSERT_TRUE(setShellWindow(shell));
  }
  ASSERT_NE(GetShellWindow(), nullptr);
  EXPECT_TRUE(native::win32::RunsAsTheInteractiveUser());
  if (shell) DestroyWindow(shell);
}

}  // namespace
