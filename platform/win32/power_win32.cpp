// The Windows half of the wake timer, and the session calls: the version, the
// process token's privileges, ending or restarting Windows, also from a
// process of another user than the session's, and the program's registration
// to be started again after an update's restart.
#include <windows.h>

#include <cstddef>

#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

namespace native {

// ---- waking the computer

Handle WakeTimerCreate() { return CreateWaitableTimerA(nullptr, TRUE, nullptr); }

void WakeTimerSet(Handle timer, const SystemTime& now, int minutesAhead) {
  if (!timer) return;
  // The target as local time on its own date, then to UTC by the rules of
  // that date, so a change to or from daylight saving time in between counts.
  SYSTEMTIME local{};
  local.wYear = now.year;
  local.wMonth = now.month;
  local.wDay = now.day;
  local.wHour = now.hour;
  local.wMinute = now.minute;
  FILETIME day;
  SystemTimeToFileTime(&local, &day);
  ULARGE_INTEGER moved{{day.dwLowDateTime, day.dwHighDateTime}};
  moved.QuadPart += minutesAhead * 60ULL * 10000000;  // 100 ns steps
  day = {moved.LowPart, moved.HighPart};
  SYSTEMTIME target, utc;
  FILETIME due;
  if (!FileTimeToSystemTime(&day, &target) ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &target, &utc) ||
      !SystemTimeToFileTime(&utc, &due)) {
    return;
  }
  LARGE_INTEGER when;
  when.LowPart = due.dwLowDateTime;
  when.HighPart = static_cast<LONG>(due.dwHighDateTime);
  // With a power plan that allows no wake timers Windows still sets it, and
  // says so; the alarm then fires when the computer is next awake, as before.
  SetWaitableTimer(timer, &when, 0, nullptr, nullptr, TRUE);
  if constexpr (trace::kOn) {
    SYSTEMTIME shown;  // the due time as set, back in local time
    SystemTimeToTzSpecificLocalTime(nullptr, &utc, &shown);
    trace::Line("SetWaitableTimer %04u-%02u-%02u %02u:%02u:%02u", shown.wYear, shown.wMonth,
                shown.wDay, shown.wHour, shown.wMinute, shown.wSecond);
  }
}

void WakeTimerCancel(Handle timer) {
  trace::Line("CancelWaitableTimer");
  if (timer) CancelWaitableTimer(timer);
}

void WakeTimerDestroy(Handle timer) {
  if (timer) ::CloseHandle(timer);
}

// ---- keeping the computer awake

static_assert(kSystemRequired == ES_SYSTEM_REQUIRED && kDisplayRequired == ES_DISPLAY_REQUIRED &&
              kContinuous == ES_CONTINUOUS);

void SetExecutionState(uint32_t flags) {
  trace::Line("SetThreadExecutionState 0x%08X", flags);
  SetThreadExecutionState(flags);
}

// ---- session

static_assert(kTokenAdjustPrivileges == TOKEN_ADJUST_PRIVILEGES && kTokenQuery == TOKEN_QUERY &&
              kPrivilegeEnabled == SE_PRIVILEGE_ENABLED && kPlatformNT == VER_PLATFORM_WIN32_NT);
static_assert(kExitShutdown == EWX_SHUTDOWN && kExitReboot == EWX_REBOOT &&
              kExitPowerOff == EWX_POWEROFF && kExitForceIfHung == EWX_FORCEIFHUNG);
static_assert(kShutdownForceOthers == SHUTDOWN_FORCE_OTHERS &&
              kShutdownRestart == SHUTDOWN_RESTART && kShutdownPowerOff == SHUTDOWN_POWEROFF &&
              kShutdownNoReboot == SHUTDOWN_NOREBOOT);
static_assert(kReasonMajorApplication == SHTDN_REASON_MAJOR_APPLICATION &&
              kReasonFlagPlanned == SHTDN_REASON_FLAG_PLANNED);
static_assert(sizeof(TokenPrivileges) == sizeof(TOKEN_PRIVILEGES), "one privilege entry");
static_assert(offsetof(TokenPrivileges, luid) == offsetof(TOKEN_PRIVILEGES, Privileges));
static_assert(sizeof(OsVersionInfo) == sizeof(OSVERSIONINFOA), "148 bytes");

bool QueryVersion(OsVersionInfo& info) {
  return GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info));
}

bool OpenOwnToken(uint32_t access, Handle& token) {
  HANDLE handle = nullptr;
  bool opened = ::OpenProcessToken(GetCurrentProcess(), access, &handle);
  token = handle;
  return opened;
}

bool LookupPrivilege(const char* systemName, const std::string& name, Luid& luid) {
  return LookupPrivilegeValueA(systemName, name.c_str(), reinterpret_cast<LUID*>(&luid));
}

bool AdjustPrivileges(Handle token, bool disableAll, const TokenPrivileges& newState,
                      uint32_t bufferLength, TokenPrivileges* previousState,
                      uint32_t* returnLength) {
  TokenPrivileges copy = newState;  // Windows takes it as writable
  return ::AdjustTokenPrivileges(static_cast<HANDLE>(token), disableAll,
                                 reinterpret_cast<TOKEN_PRIVILEGES*>(&copy), bufferLength,
                                 reinterpret_cast<TOKEN_PRIVILEGES*>(previousState),
                                 reinterpret_cast<DWORD*>(returnLength));
}

void CloseKernelHandle(Handle handle) { ::CloseHandle(static_cast<HANDLE>(handle)); }

namespace {

// A token's user, its SID within.
union UserSid {
  TOKEN_USER user;
  BYTE bytes[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
};

bool UserOf(HANDLE process, UserSid& user) {
  HANDLE token = nullptr;
  if (!::OpenProcessToken(process, TOKEN_QUERY, &token)) return false;
  DWORD length = 0;
  const bool read = GetTokenInformation(token, TokenUser, &user, sizeof user, &length);
  ::CloseHandle(token);
  return read;
}

}  // namespace

// Does this process run as the user whose shell (desktop, taskbar) the
// session shows? Not when it was started with another user's credentials:
// "Run as different user", or an administrator's typed into a standard
// user's prompt. One raised by consent is still the same user. Without a
// shell window there is nothing to tell by: the same, as before.
bool win32::RunsAsTheInteractiveUser() {
  DWORD shellProcess = 0;
  const HWND shell = GetShellWindow();
  if (!shell || !GetWindowThreadProcessId(shell, &shellProcess)) return true;
  UserSid own, theirs;
  if (!UserOf(GetCurrentProcess(), own)) return true;
  // Another user's process or token is closed to this one: a user can read
  // their own.
  const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, shellProcess);
  if (!process) return false;
  const bool read = UserOf(process, theirs);
  ::CloseHandle(process);
  return read && EqualSid(own.user.User.Sid, theirs.user.User.Sid);
}

// "ExitWindowsEx": "if you are not the interactive user, the function can
// succeed without actually shutting down the computer". Such a process asks
// through InitiateShutdown (Vista and later), which acts for the computer.
uint32_t RequestExitWindows(uint32_t flags, uint32_t reason) {
  const bool endsWindows = flags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF);
  if (endsWindows && !win32::RunsAsTheInteractiveUser()) {
    if (const auto initiateShutdown = win32::SystemFunction<decltype(&InitiateShutdownW)>(
            "advapi32.dll", "InitiateShutdownW")) {
      const uint32_t shutdownFlags = ShutdownFlags(flags);
      const uint32_t error = initiateShutdown(nullptr, nullptr, 0, shutdownFlags, reason);
      trace::Line("InitiateShutdown flags=0x%X reason=0x%08X error=%u", shutdownFlags, reason,
                  error);
      return error;
    }
  }
  const uint32_t error = ::ExitWindowsEx(flags, reason) ? 0 : GetLastError();
  trace::Line("ExitWindowsEx flags=0x%X reason=0x%08X error=%u", flags, reason, error);
  return error;
}

static_assert(kRestartNoCrash == RESTART_NO_CRASH && kRestartNoHang == RESTART_NO_HANG);

void RegisterForRestart(uint32_t flags) {
  static const auto registerRestart = win32::SystemFunction<decltype(&RegisterApplicationRestart)>(
      "kernel32.dll", "RegisterApplicationRestart");
  if (!registerRestart) return;
  // Fails only for a command line too long (we give none) or inside Windows;
  // the Startup folder's shortcut brings the program back all the same.
  const HRESULT result = registerRestart(nullptr, flags);
  trace::Line("RegisterApplicationRestart command line none, flags 0x%X: 0x%08X", flags,
              static_cast<unsigned>(result));
}

}  // namespace native
