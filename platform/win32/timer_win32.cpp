// The Windows half of the timer: SetTimer on a hidden message window, which
// also wakes the message loop for deferred calls and hears the shell's
// answers to launches, and the time of day.
#include <windows.h>

#include "platform/timer.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

constexpr char kUtilityClass[] = "DestoloUtility";

LRESULT CALLBACK UtilityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    auto it = state.timers.find(wParam);
    if (it != state.timers.end()) it->second->NativeTick();
    return 0;
  }
  if (msg == kLaunchAnswered) {
    LaunchAnswered(lParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

namespace win32 {

HWND MakeUtility() {
  Register(kUtilityClass, UtilityProc);
  return CreateWindowExA(0, kUtilityClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, state.instance,
                         nullptr);
}

}  // namespace win32

// ---- timers

Handle StartTimer(TTimer& timer, unsigned milliseconds) {
  UINT_PTR id = state.nextTimerId++;
  state.timers[id] = &timer;
  SetTimer(Utility(), id, milliseconds, nullptr);
  trace::Line("SetTimer %u", milliseconds);
  return reinterpret_cast<Handle>(id);
}

void StopTimer(Handle timer) {
  auto id = reinterpret_cast<UINT_PTR>(timer);
  if (!id) return;
  KillTimer(Utility(), id);
  state.timers.erase(id);
}

SystemTime LocalTime() {
  // One reading of the clock gives both: the local time as GetLocalTime
  // makes it (the bias in force now), and its UTC minute.
  FILETIME utc, local;
  ::GetSystemTimeAsFileTime(&utc);
  ::FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME now;
  ::FileTimeToSystemTime(&local, &now);
  const uint64_t ticks = (uint64_t{utc.dwHighDateTime} << 32) | utc.dwLowDateTime;
  constexpr uint64_t kTicksPerMinute = 60ull * 10000000;  // 100 ns each
  return {now.wHour, now.wMinute, now.wSecond, now.wMilliseconds, now.wYear, now.wMonth, now.wDay,
          static_cast<int64_t>(ticks / kTicksPerMinute)};
}

}  // namespace native
