// The headless backend's devices: a fake MCI player that plays for a set
// duration and notifies, the notification-area icon and its menu, and records
// of shell launches and session (token, shutdown) calls.
#include <algorithm>
#include <cctype>

#include "platform/forms.h"
#include "platform/mediaplayer.h"
#include "platform/menus.h"
#include "platform/sim/world.h"
#include "platform/tray.h"

using namespace sim::detail;

// ---- media (MCI)

namespace {

constexpr uint32_t kInvalidDevice = 257;  // MCIERR_INVALID_DEVICE_ID
constexpr uint32_t kCannotPlay = 263;     // MCIERR_INVALID_DEVICE_NAME
constexpr uint32_t kFileNotFound = 275;   // MCIERR_FILE_NOT_FOUND
constexpr uint32_t kDefaultDuration = 3000;

Device* FindDevice(uint32_t id) {
  auto found = TheWorld().devices.find(id);
  return found == TheWorld().devices.end() ? nullptr : &found->second;
}

// MM_MCINOTIFY is posted: it reaches the player's window later, if it is still there.
void PostNotify(native::Handle window, uintptr_t code) {
  Post([window, code] {
    if (auto* player = ControlOf<TMediaPlayer>(Id(window))) player->NativeNotify(code);
  });
}

// Ends a play early; a notified play reports code.
void Interrupt(Device& device, uintptr_t code) {
  device.position = PositionOf(device);
  device.playing = false;
  if (device.notify) {
    device.notify = false;
    PostNotify(device.window, code);
  }
}

bool Playable(const std::string& file) {
  size_t dot = file.find_last_of(".\\/");
  if (dot == std::string::npos || file[dot] != '.') return false;
  std::string extension = file.substr(dot + 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const char* known : {"wav", "mp3", "mid", "midi", "wma"}) {
    if (extension == known) return true;
  }
  return false;
}

}  // namespace

namespace sim::detail {

uint32_t PositionOf(const Device& device) {
  if (!device.playing) return device.position;
  uint64_t played = TheWorld().now - device.startedAt;
  return static_cast<uint32_t>(std::min<uint64_t>(device.length, device.position + played));
}

void EndPlay(uint32_t deviceId) {
  if (Device* device = FindDevice(deviceId)) {
    device->playing = false;
    device->position = device->length;
    if (device->notify) {
      device->notify = false;
      PostNotify(device->window, native::kMciNotifySuccessful);
    }
  }
}

}  // namespace sim::detail

namespace native {

uint32_t MciOpen(Handle, const std::string& element, uint32_t& deviceId) {
  if (!FileExists(element)) return kFileNotFound;
  if (!Playable(element)) return kCannotPlay;
  auto duration = TheWorld().durations.find(FileKey(element));
  Device device;
  device.file = element;
  device.length = duration == TheWorld().durations.end() ? kDefaultDuration : duration->second;
  deviceId = ++TheWorld().lastDevice;
  TheWorld().devices[deviceId] = device;
  return 0;
}

uint32_t MciClose(Handle, uint32_t deviceId) {
  Device* device = FindDevice(deviceId);
  if (!device) return kInvalidDevice;
  Interrupt(*device, native::kMciNotifyAborted);
  TheWorld().devices.erase(deviceId);
  return 0;
}

uint32_t MciStop(Handle, uint32_t deviceId) {
  Device* device = FindDevice(deviceId);
  if (!device) return kInvalidDevice;
  Interrupt(*device, native::kMciNotifyAborted);
  return 0;
}

uint32_t MciSeekToStart(Handle, uint32_t deviceId) {
  Device* device = FindDevice(deviceId);
  if (!device) return kInvalidDevice;
  Interrupt(*device, native::kMciNotifySuperseded);
  device->position = 0;
  return 0;
}

uint32_t MciPlay(Handle notifyWindow, uint32_t deviceId, bool notify) {
  Device* device = FindDevice(deviceId);
  if (!device) return kInvalidDevice;
  if (TheWorld().refusePlay) return kCannotPlay;
  Interrupt(*device, native::kMciNotifySuperseded);
  device->playing = true;
  device->startedAt = TheWorld().now;
  device->notify = notify;
  device->window = notifyWindow;
  device->order = NextOrder();
  TheWorld().plays[FileKey(device->file)]++;
  return 0;
}

uint32_t MciStatus(Handle, uint32_t deviceId, MciItem item, uint32_t& value) {
  Device* device = FindDevice(deviceId);
  if (!device) return kInvalidDevice;
  value = item == MciItem::Position ? PositionOf(*device) : device->length;
  return 0;
}

std::string MciErrorText(uint32_t error) {
  switch (error) {
    case kCannotPlay: return "The specified device is not open or is not recognized by MCI.";
    case kFileNotFound:
      return "The specified file cannot be found. Make sure the path and filename are correct.";
    default: return "";
  }
}

}  // namespace native

namespace sim {

std::vector<Device> Devices() {
  std::vector<Device> devices;
  for (auto& [id, device] : TheWorld().devices) {
    devices.push_back({id, device.file, device.playing, PositionOf(device), device.length});
  }
  return devices;
}

void SetSoundDuration(const std::string& windowsPath, uint32_t milliseconds) {
  TheWorld().durations[FileKey(windowsPath)] = milliseconds;
}

void RefusePlay(bool refuse) { TheWorld().refusePlay = refuse; }

int PlaysStarted(const std::string& windowsPath) {
  auto found = TheWorld().plays.find(FileKey(windowsPath));
  return found == TheWorld().plays.end() ? 0 : found->second;
}

}  // namespace sim

// ---- tray

namespace {

Tray* FindTray(native::Handle handle) {
  auto found = TheWorld().trays.find(Id(handle));
  return found == TheWorld().trays.end() ? nullptr : &found->second;
}

// The icon on the screen (the program has one).
Tray* ShownTray() {
  for (auto& entry : TheWorld().trays) {
    if (entry.second.present) return &entry.second;
  }
  return nullptr;
}

}  // namespace

namespace native {

Handle TrayCreate(TCoolTrayIcon& icon) {
  uintptr_t id = NewId();
  TheWorld().trays[id] = Tray{&icon, false, ""};
  return AsHandle(id);
}

bool TrayShow(Handle tray, const std::string& hint) {
  Tray* found = FindTray(tray);
  if (!found || !TheWorld().shellRunning) return false;
  found->present = true;
  found->hint = hint;
  return true;
}

void TrayRemove(Handle tray) {
  if (Tray* found = FindTray(tray)) found->present = false;
}

void TrayDestroy(Handle tray) { TheWorld().trays.erase(Id(tray)); }

TMenuItem* ShowTrayMenu(Handle tray, TMenuItem& items) {
  if (!FindTray(tray)) return nullptr;
  TheWorld().menusOpened++;
  // The tray's own window is brought to the foreground for the menu.
  TheWorld().active = Id(tray);
  TheWorld().focus = 0;
  auto handler = TheWorld().onMenu;
  return handler ? handler(items) : nullptr;
}

}  // namespace native

namespace sim {

bool TrayIconPresent() { return ShownTray() != nullptr; }

std::string TrayHint() {
  Tray* tray = ShownTray();
  return tray ? tray->hint : "";
}

void OnMenu(std::function<TMenuItem*(TMenuItem& root)> handler) {
  TheWorld().onMenu = std::move(handler);
}
int MenuOpened() { return TheWorld().menusOpened; }

TMenuItem* FindItem(TMenuItem& root, const std::string& caption) {
  for (TMenuItem* item : root.Items()) {
    if (item->Caption == caption) return item;
    if (TMenuItem* inner = FindItem(*item, caption)) return inner;
  }
  return nullptr;
}

bool ClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeClick();
  return tray != nullptr;
}

bool DoubleClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeDoubleClick();
  return tray != nullptr;
}

bool RightClickTray() {
  UserPresent();
  Tray* tray = ShownTray();
  if (tray) tray->icon->NativeRightButton();
  return tray != nullptr;
}

void SetShellRunning(bool running) {
  bool restarted = running && !TheWorld().shellRunning;
  TheWorld().shellRunning = running;
  if (!running) {
    for (auto& entry : TheWorld().trays) entry.second.present = false;  // gone with the shell
  }
  if (!restarted) return;
  std::vector<TCoolTrayIcon*> icons;  // handlers may add or remove icons
  for (auto& entry : TheWorld().trays) icons.push_back(entry.second.icon);
  for (TCoolTrayIcon* icon : icons) {
    bool alive = std::any_of(TheWorld().trays.begin(), TheWorld().trays.end(),
                             [&](auto& entry) { return entry.second.icon == icon; });
    if (alive) icon->NativeTaskbarCreated();
  }
}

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

}  // namespace sim

// ---- shell and session

namespace {

const native::Handle kDesktop = reinterpret_cast<native::Handle>(0x8010);
const native::Handle kToken = reinterpret_cast<native::Handle>(0x8020);
constexpr uint32_t kShutdownLuid = 19;  // SE_SHUTDOWN_PRIVILEGE
constexpr uint32_t kNeedsPrivilege =
    native::kExitShutdown | native::kExitReboot | native::kExitPowerOff;

void Log(const std::string& call) { TheWorld().sessionCalls.push_back(call); }

}  // namespace

namespace native {

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand) {
  // Inside a message another process sent, the shell cannot start anything.
  if (TheWorld().inSentMessage) return;
  TheWorld().launches.push_back({owner, verb, file, parameters ? parameters : "",
                                 parameters == nullptr, directory, showCommand});
}

Handle DesktopWindow() { return kDesktop; }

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
  if (handle) Log("CloseHandle");
}

bool RequestExitWindows(uint32_t flags, uint32_t) {
  Log("ExitWindowsEx " + std::to_string(flags));
  // On NT, shutting down or restarting needs the privilege enabled; logging off does not.
  return !TheWorld().platformNT || !(flags & kNeedsPrivilege) || TheWorld().shutdownEnabled;
}

}  // namespace native

namespace sim {

const std::vector<Launch>& Launches() { return TheWorld().launches; }
void SetPlatformNT(bool nt) { TheWorld().platformNT = nt; }
const std::vector<std::string>& SessionCalls() { return TheWorld().sessionCalls; }
bool ShutdownPrivilegeEnabled() { return TheWorld().shutdownEnabled; }

}  // namespace sim
