// The simulated half of the media player: a fake MCI device that plays for a
// set duration and notifies, and refuses files it cannot play.
#include <algorithm>
#include <cctype>

#include "platform/mediaplayer.h"
#include "platform/sim/backend_sim.h"

using namespace sim::detail;

namespace {

constexpr uint32_t kInvalidDevice = 257;  // MCIERR_INVALID_DEVICE_ID
constexpr uint32_t kCannotPlay = 263;     // MCIERR_INVALID_DEVICE_NAME
constexpr uint32_t kFileNotFound = 275;   // MCIERR_FILE_NOT_FOUND
constexpr uint32_t kInternal = 277;       // MCIERR_INTERNAL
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

// MCI picks the device by the extension of the file's Unicode name, in which
// (UTF-8 here) no byte of a letter is taken for '.' or '\\'.
bool Playable(const std::string& ansiFile) {
  const std::string file = native::AnsiToUnicode(ansiFile).Bytes();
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
  const std::string key = FileKey(AnsiToUnicode(element).Bytes());
  TheWorld().opens[key]++;
  if (!FileExists(element)) return kFileNotFound;
  auto refused = TheWorld().openRefusals.find(key);
  if (refused != TheWorld().openRefusals.end()) return refused->second;
  if (!Playable(element)) return kCannotPlay;
  auto duration = TheWorld().durations.find(key);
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
  TheWorld().plays[FileKey(AnsiToUnicode(device->file).Bytes())]++;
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
    case kInternal: return "A problem occurred in initializing MCI. Try restarting Windows.";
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

void SetSoundDuration(const Utf8& windowsPath, uint32_t milliseconds) {
  TheWorld().durations[FileKey(windowsPath.Bytes())] = milliseconds;
}

void RefusePlay(bool refuse) { TheWorld().refusePlay = refuse; }

void RefuseOpen(const Utf8& windowsPath, uint32_t error) {
  TheWorld().openRefusals[FileKey(windowsPath.Bytes())] = error;
}

int OpensAsked(const Utf8& windowsPath) {
  auto found = TheWorld().opens.find(FileKey(windowsPath.Bytes()));
  return found == TheWorld().opens.end() ? 0 : found->second;
}

void FailPlaying() {
  for (auto& [id, device] : TheWorld().devices) {
    if (device.playing) Interrupt(device, native::kMciNotifyFailure);
  }
}

int PlaysStarted(const Utf8& windowsPath) {
  auto found = TheWorld().plays.find(FileKey(windowsPath.Bytes()));
  return found == TheWorld().plays.end() ? 0 : found->second;
}

}  // namespace sim
