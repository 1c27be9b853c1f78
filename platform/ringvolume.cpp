#include "platform/ringvolume.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kDefaultPercent = 25;
// Windows keeps a level in decibels and hands back the nearest scalar, and
// its volume control moves in whole percents: closer than half a percent is
// the same level.
constexpr float kSameLevel = 0.005f;

bool SameLevel(float a, float b) { return std::fabs(a - b) < kSameLevel; }
}  // namespace

TRingVolume::TRingVolume(TComponent* owner, std::string name)
    : TComponent(owner, std::move(name)) {}

TRingVolume::~TRingVolume() { Restore(); }

void TRingVolume::Raise(int percent) {
  if (percent <= 0) return;
  if (!device_) device_ = native::OutputDeviceOpen();
  native::OutputVolume now{};
  if (!device_ || !native::OutputDeviceRead(device_, now)) return;
  const float wanted = static_cast<float>(percent > 100 ? 100 : percent) / 100;
  native::OutputVolume raised = now;
  raised.muted = false;
  raised.sessionMuted = false;
  if (now.level < wanted && !SameLevel(now.level, wanted)) raised.level = wanted;
  if (raised.muted == now.muted && raised.level == now.level &&
      raised.sessionMuted == now.sessionMuted) {
    return;
  }
  native::OutputDeviceWrite(device_, raised);
  // What the device holds now is what Restore compares with: it may round
  // the level.
  native::OutputVolume set{};
  if (!native::OutputDeviceRead(device_, set)) return;
  auto note = [](auto& change, auto found, auto setTo) {
    if (found == setTo) return;
    if (!change.made) change.found = found;  // a second raise keeps the first finding
    change.made = true;
    change.set = setTo;
  };
  note(mute_, now.muted, set.muted);
  note(level_, now.level, set.level);
  note(sessionMute_, now.sessionMuted, set.sessionMuted);
}

void TRingVolume::Restore() {
  if (!device_) return;
  native::OutputVolume now{};
  if (native::OutputDeviceRead(device_, now)) {
    native::OutputVolume back = now;
    if (mute_.made && now.muted == mute_.set) back.muted = mute_.found;
    if (level_.made && SameLevel(now.level, level_.set)) back.level = level_.found;
    if (sessionMute_.made && now.sessionMuted == sessionMute_.set) {
      back.sessionMuted = sessionMute_.found;
    }
    if (back.muted != now.muted || back.level != now.level ||
        back.sessionMuted != now.sessionMuted) {
      native::OutputDeviceWrite(device_, back);
    }
  }
  native::OutputDeviceRelease(device_);
  device_ = nullptr;
  mute_ = {};
  level_ = {};
  sessionMute_ = {};
}

int VolumePercent(const std::string& optionValue) {
  if (optionValue.empty()) return kDefaultPercent;
  int percent = 0;
  for (char c : optionValue) {
    if (c < '0' || c > '9') return kDefaultPercent;
    percent = std::min(percent * 10 + (c - '0'), 1000);  // no overflow, however long
  }
  return percent <= 100 ? percent : kDefaultPercent;
}
