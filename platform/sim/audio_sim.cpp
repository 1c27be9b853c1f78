// The simulated output device (Core Audio's default render device, its
// endpoint volume and the program's session on it) and the sound played
// from memory in a loop (PlaySound).
#include <cmath>

#include "platform/sim/backend_sim.h"

using namespace sim::detail;

namespace {

// The device a handle was opened on, if it is still the default one.
bool Current(native::Handle handle) {
  World& w = TheWorld();
  auto found = w.outputHandles.find(Id(handle));
  return found != w.outputHandles.end() && found->second == w.outputDevice;
}

float OnStep(float level, float step) { return step > 0 ? std::round(level / step) * step : level; }

uint32_t Little(const std::vector<uint8_t>& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

bool Tag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
  return at + 4 <= bytes.size() && std::equal(tag, tag + 4, bytes.begin() + at);
}

// How long a PCM WAV image plays, in milliseconds; 0 when it is not one
// that a wave device plays: RIFF WAVE, then chunks, among them "fmt " of
// PCM with a consistent block and byte rate, and "data".
uint32_t WavLength(const std::vector<uint8_t>& wav) {
  if (!Tag(wav, 0, "RIFF") || !Tag(wav, 8, "WAVE")) return 0;
  if (Little(wav, 4, 4) + 8 > wav.size()) return 0;
  uint32_t byteRate = 0, data = 0;
  bool format = false;
  for (size_t at = 12; at + 8 <= wav.size();) {
    const uint32_t size = Little(wav, at + 4, 4);
    if (at + 8 + size > wav.size()) return 0;
    if (Tag(wav, at, "fmt ") && size >= 16) {
      const uint32_t tag = Little(wav, at + 8, 2), channels = Little(wav, at + 10, 2);
      const uint32_t rate = Little(wav, at + 12, 4), bytes = Little(wav, at + 16, 4);
      const uint32_t block = Little(wav, at + 20, 2), bits = Little(wav, at + 22, 2);
      format = tag == 1 && channels >= 1 && rate > 0 && (bits == 8 || bits == 16) &&
               block == channels * bits / 8 && bytes == rate * block;
      byteRate = bytes;
    } else if (Tag(wav, at, "data")) {
      data = size;
    }
    at += 8 + size + (size & 1);  // chunks are word-aligned
  }
  if (!format || data == 0) return 0;
  return static_cast<uint32_t>(uint64_t{data} * 1000 / byteRate);
}

}  // namespace

namespace native {

Handle OutputDeviceOpen() {
  World& w = TheWorld();
  if (!w.outputDevice) return nullptr;
  uintptr_t id = NewId();
  w.outputHandles[id] = w.outputDevice;
  return AsHandle(id);
}

bool OutputDeviceRead(Handle device, OutputVolume& volume) {
  if (!Current(device)) return false;
  const sim::OutputDevice& out = TheWorld().output;
  volume = {out.muted, out.level, out.sessionMuted};
  return true;
}

bool OutputDeviceWrite(Handle device, const OutputVolume& volume) {
  if (!Current(device)) return false;
  // SetMasterVolumeLevelScalar: E_INVALIDARG outside 0 to 1.
  if (volume.level < 0 || volume.level > 1) return false;
  World& w = TheWorld();
  sim::OutputDevice& out = w.output;
  if (volume.muted != out.muted) {
    out.muted = volume.muted;
    ++w.outputWrites;
  }
  if (volume.level != out.level) {
    out.level = OnStep(volume.level, out.step);
    ++w.outputWrites;
  }
  if (volume.sessionMuted != out.sessionMuted) {
    out.sessionMuted = volume.sessionMuted;
    ++w.outputWrites;
  }
  return true;
}

void OutputDeviceRelease(Handle device) { TheWorld().outputHandles.erase(Id(device)); }

bool LoopSoundPlay(const std::vector<uint8_t>& wav) {
  World& w = TheWorld();
  LoopSoundStop();  // one sound at a time: a new one ends the last
  const uint32_t length = WavLength(wav);
  if (!w.outputDevice || length == 0) return false;
  w.loopSound.playing = true;
  w.loopSound.startedAt = w.now;
  w.loopSound.length = length;
  ++w.loopSound.plays;
  return true;
}

void LoopSoundStop() {
  World& w = TheWorld();
  if (!w.loopSound.playing) return;
  w.loopSound.playing = false;
  w.loopSound.stoppedAt = w.now;
}

}  // namespace native

namespace sim {

void SetOutputDevice(const OutputDevice& device) {
  World& w = TheWorld();
  w.output = device;
  w.outputDevice = device.present ? ++w.lastOutputDevice : 0;
}

OutputDevice Output() { return TheWorld().output; }

void UserSetsVolume(bool muted, float level) {
  TheWorld().output.muted = muted;
  TheWorld().output.level = OnStep(level, TheWorld().output.step);
  UserPresent();
}

void UserSetsSessionMute(bool muted) {
  TheWorld().output.sessionMuted = muted;
  UserPresent();
}

int OutputWrites() { return TheWorld().outputWrites; }

bool RingTonePlaying() { return TheWorld().loopSound.playing; }

int RingTonePlays() { return TheWorld().loopSound.plays; }

int RingToneRounds() {
  const World& w = TheWorld();
  const World::LoopSound& sound = w.loopSound;
  if (sound.plays == 0) return 0;
  const uint64_t end = sound.playing ? w.now : sound.stoppedAt;
  return static_cast<int>(1 + (end - sound.startedAt) / sound.length);
}

}  // namespace sim
