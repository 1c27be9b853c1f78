// The simulated half of the wake timer, of keeping awake, sleep and resume,
// and of the session: the version, the token and shutdown calls, recorded,
// the registration for a restart, recorded, and the end of a session.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"
#include "platform/sysutils.h"
#include "platform/tray.h"

using namespace sim::detail;

namespace native {

Handle WakeTimerCreate() {
  uintptr_t id = NewId();
  TheWorld().wakeTimers[id] = {};
  return AsHandle(id);
}

void WakeTimerSet(Handle timer, const SystemTime& now, int minutesAhead) {
  auto found = TheWorld().wakeTimers.find(Id(timer));
  if (found == TheWorld().wakeTimers.end()) return;
  const uint64_t today = DateToDays(now.year, now.month, now.day);
  const uint64_t minute = now.hour * 60ull + now.minute + minutesAhead;
  found->second.armed = true;
  found->second.at = {static_cast<int>(minute / (24 * 60)), static_cast<int>(minute / 60 % 24),
                      static_cast<int>(minute % 60)};
  found->second.due = today * kDay + minute * 60000;
}

void WakeTimerCancel(Handle timer) {
  auto found = TheWorld().wakeTimers.find(Id(timer));
  if (found != TheWorld().wakeTimers.end()) found->second.armed = false;
}

void WakeTimerDestroy(Handle timer) { TheWorld().wakeTimers.erase(Id(timer)); }

// Windows' SetThreadExecutionState, with the rules of "System Wake-up Events"
// and of the function's own page on learn.microsoft.com: a request for the
// system resets the idle timer (an unattended wake gets its two minutes
// anew), a continuous one holds until the next continuous request, and a
// request for the display turns it on.
void SetExecutionState(uint32_t flags) {
  Power& power = TheWorld().power;
  power.requests.push_back(flags);
  const bool wasHeld = power.held & kSystemRequired;
  if (flags & kContinuous) power.held = flags & ~kContinuous;
  if (flags & kDisplayRequired) power.displayOn = true;
  const bool released = wasHeld && !(power.held & kSystemRequired);
  if (((flags & kSystemRequired) || released) && power.unattendedUntil) {
    power.unattendedUntil = TheWorld().now + kUnattendedIdle;
  }
}

}  // namespace native

// ---- sleep and resume

namespace sim::detail {

void BroadcastClockChange(bool resumed) {
  // Windows tells every top-level window, by a message it sends from
  // another process.
  std::vector<TForm*> forms;
  for (auto& [id, node] : TheWorld().nodes) {
    if (auto* form = ControlOf<TForm>(id)) forms.push_back(form);
  }
  for (TForm* form : forms) resumed ? form->NativeResumed() : form->NativeClockChanged();
  sim::RunPending();
}

namespace {
// "System Wake-up Events" on learn.microsoft.com: a computer that woke by
// itself (a timer, not the power switch or the user) sets an unattended idle
// timer of at least two minutes, sleeps again when it runs out unless a
// program asked for the system, and keeps the display off meanwhile.
void Resume(bool unattended) {
  Power& power = TheWorld().power;
  power.asleep = false;
  power.unattendedUntil = unattended ? TheWorld().now + kUnattendedIdle : 0;
  power.displayOn = !unattended;
  BroadcastClockChange(true);
}
}  // namespace

uint64_t SleepsAt() {
  const Power& power = TheWorld().power;
  if (!power.unattendedUntil || (power.held & native::kSystemRequired)) return UINT64_MAX;
  return power.unattendedUntil;
}

// The computer sleeps until limit: nothing runs, the clock goes on. An armed
// wake timer that comes due meanwhile wakes it, and it resumes unattended.
bool SleepUntil(uint64_t limit) {
  World& w = TheWorld();
  w.power.asleep = true;
  uint64_t wake = UINT64_MAX;
  for (auto& entry : w.wakeTimers) {
    if (!entry.second.armed || entry.second.due <= w.clockBase + w.now) continue;
    wake = std::min(wake, entry.second.due - w.clockBase);
  }
  if (wake == UINT64_MAX || wake + w.power.resumeDelay > limit) {
    w.now = std::max(w.now, limit);
    return false;
  }
  w.now = wake + w.power.resumeDelay;  // timers that came due meanwhile tick once, late
  Resume(true);
  return true;
}

}  // namespace sim::detail

namespace sim {

std::optional<WakeTime> ArmedWakeTimer() {
  for (auto& entry : TheWorld().wakeTimers) {
    if (entry.second.armed) return entry.second.at;
  }
  return std::nullopt;
}

uint32_t Sleep(uint32_t milliseconds) {
  World& w = TheWorld();
  const uint64_t start = w.now;
  if (!SleepUntil(w.now + milliseconds)) {  // nothing woke it: the user does
    w.now += w.power.resumeDelay;
    Resume(false);
  }
  return static_cast<uint32_t>(w.now - start);
}

void SetResumeDelay(uint32_t milliseconds) { TheWorld().power.resumeDelay = milliseconds; }

const std::vector<uint32_t>& ExecutionStates() { return TheWorld().power.requests; }
bool SystemHeld() { return TheWorld().power.held & native::kSystemRequired; }
bool DisplayHeld() { return TheWorld().power.held & native::kDisplayRequired; }
bool Asleep() { return TheWorld().power.asleep; }
bool DisplayOn() { return TheWorld().power.displayOn; }
int SleptAgain() { return TheWorld().power.sleptAgain; }

}  // namespace sim

// ---- session

namespace {

const native::Handle kToken = reinterpret_cast<native::Handle>(0x8020);
constexpr uint32_t kShutdownLuid = 19;  // SE_SHUTDOWN_PRIVILEGE
constexpr uint32_t kNeedsPrivilege =
    native::kExitShutdown | native::kExitReboot | native::kExitPowerOff;

void Log(const std::string& call) { TheWorld().sessionCalls.push_back(call); }

}  // namespace

namespace native {

bool QueryVersion(OsVersionInfo& info) {
  if (info.size != sizeof(OsVersionInfo)) return false;
  bool nt = TheWorld().platformNT;
  info.majorVersion = nt ? 10 : 4;
  info.minorVersion = nt ? 0 : 10;
  info.buildNumber = nt ? 19045 : 2222;
  info.platformId = nt ? 2 : 1;  // VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS
  std::fill(std::begin(info.servicePack), std::end(info.servicePack), '\0');
  return true;
}

// Windows 9x has no tokens: these calls fail there.
bool OpenOwnToken(uint32_t access, Handle& token) {
  Log("OpenProcessToken " + std::to_string(access));
  if (!TheWorld().platformNT) return false;
  token = kToken;
  ++TheWorld().openTokens;
  return true;
}

bool LookupPrivilege(const char* systemName, const std::string& name, Luid& luid) {
  Log("LookupPrivilegeValue " + name + (systemName ? std::string(" on ") + systemName : ""));
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!TheWorld().platformNT || lower != "seshutdownprivilege") return false;
  luid = Luid{kShutdownLuid, 0};
  return true;
}

bool AdjustPrivileges(Handle token, bool disableAll, const TokenPrivileges& newState,
                      uint32_t bufferLength, TokenPrivileges*, uint32_t* returnLength) {
  Log("AdjustTokenPrivileges count=" + std::to_string(newState.privilegeCount) +
      " attributes=" + std::to_string(newState.attributes) +
      " length=" + std::to_string(bufferLength) + (disableAll ? " disableAll" : ""));
  if (!TheWorld().platformNT || token != kToken) return false;
  if (returnLength) *returnLength = 0;
  if (disableAll) {
    TheWorld().shutdownEnabled = false;
  } else if (newState.privilegeCount >= 1 && newState.luid.lowPart == kShutdownLuid &&
             newState.luid.highPart == 0) {
    TheWorld().shutdownEnabled = (newState.attributes & native::kPrivilegeEnabled) != 0;
  }
  return true;
}

void CloseKernelHandle(Handle handle) {
  if (!handle) return;
  Log("CloseHandle");
  if (handle == kToken) --TheWorld().openTokens;
}

}  // namespace native

namespace {

const char* Ending(bool restart, bool powerOff) {
  return restart ? "restart" : powerOff ? "power off" : "shut down";
}

// "ExitWindowsEx" stops the processes of the caller's logon session: called
// by another user than the session's, it succeeds and ends nothing.
uint32_t ExitWindowsEx(uint32_t flags, uint32_t reason) {
  World& w = TheWorld();
  char call[64];
  std::snprintf(call, sizeof call, "ExitWindowsEx flags=0x%X reason=0x%08X", flags, reason);
  Log(call);
  w.exitRequests.push_back({flags, reason, w.shutdownEnabled});
  if (w.exitWindowsError) return w.exitWindowsError;
  // On NT, shutting down or restarting needs the privilege enabled; logging
  // off does not. Without it: ERROR_PRIVILEGE_NOT_HELD.
  const bool endsWindows = flags & kNeedsPrivilege;
  if (w.platformNT && endsWindows && !w.shutdownEnabled) return 1314;
  if (endsWindows && !w.anotherUser) {
    w.endings.push_back(Ending(flags & native::kExitReboot, flags & native::kExitPowerOff));
  }
  return 0;
}

// "InitiateShutdown" acts for the computer, whoever calls it; without the
// privilege it answers ERROR_ACCESS_DENIED.
uint32_t InitiateShutdown(uint32_t flags, uint32_t reason) {
  World& w = TheWorld();
  char call[64];
  std::snprintf(call, sizeof call, "InitiateShutdown flags=0x%X reason=0x%08X", flags, reason);
  Log(call);
  if (w.initiateShutdownError) return w.initiateShutdownError;
  if (!w.shutdownEnabled) return 5;
  w.endings.push_back(Ending(flags & native::kShutdownRestart, flags & native::kShutdownPowerOff));
  return 0;
}

}  // namespace

namespace native {

// As the Windows backend.
uint32_t RequestExitWindows(uint32_t flags, uint32_t reason) {
  if ((flags & kNeedsPrivilege) && TheWorld().anotherUser) {
    return InitiateShutdown(ShutdownFlags(flags), reason);
  }
  return ExitWindowsEx(flags, reason);
}

// RegisterApplicationRestart: a registration replaces the one before; the
// sim restarts nothing, it keeps what was asked.
void RegisterForRestart(uint32_t flags) { TheWorld().restartRegistrations.push_back(flags); }

}  // namespace native

namespace sim {

bool EndSession(bool anotherProgramRefuses) {
  std::vector<uintptr_t> forms, trays;
  for (auto& [id, node] : TheWorld().nodes) {
    if (!node.parent) forms.push_back(id);
  }
  for (auto& entry : TheWorld().trays) trays.push_back(entry.first);
  bool agreed = true;
  for (uintptr_t id : forms) {
    if (auto* form = ControlOf<TForm>(id)) agreed = form->NativeQueryEndSession() != 0 && agreed;
  }
  for (uintptr_t id : trays) {
    auto found = TheWorld().trays.find(id);
    if (found != TheWorld().trays.end())
      agreed = found->second.icon->NativeQueryEndSession() != 0 && agreed;
  }
  bool ending = agreed && !anotherProgramRefuses;
  for (uintptr_t id : forms) {
    if (ControlOf<TForm>(id)) Application->NativeEndSession(ending);
  }
  return ending;
}

void SetPlatformNT(bool nt) { TheWorld().platformNT = nt; }
const std::vector<std::string>& SessionCalls() { return TheWorld().sessionCalls; }
bool ShutdownPrivilegeEnabled() { return TheWorld().shutdownEnabled; }
const std::vector<ExitRequest>& ExitRequests() { return TheWorld().exitRequests; }
int OpenTokens() { return TheWorld().openTokens; }
void RefuseExitWindows(uint32_t error) { TheWorld().exitWindowsError = error; }
void RunAsAnotherUser(bool another) { TheWorld().anotherUser = another; }
void RefuseInitiateShutdown(uint32_t error) { TheWorld().initiateShutdownError = error; }
const std::vector<std::string>& WindowsEndings() { return TheWorld().endings; }
const std::vector<uint32_t>& RestartRegistrations() { return TheWorld().restartRegistrations; }

}  // namespace sim
