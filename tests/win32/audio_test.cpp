// The output device's volume through Core Audio and the program's own ring
// through PlaySound, on the real Windows backend. Wine has one output device
// (its null sound device here, docs/wine.md); a machine without one must
// change nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/native.h"
#include "platform/ringtone.h"
#include "platform/ringvolume.h"

namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override { native::Startup(); }
  void TearDown() override { native::Shutdown(); }
};

// The device as a fresh look at it finds it.
native::OutputVolume Read() {
  native::OutputVolume volume{};
  native::Handle device = native::OutputDeviceOpen();
  EXPECT_NE(device, nullptr);
  if (device) {
    EXPECT_TRUE(native::OutputDeviceRead(device, volume));
    native::OutputDeviceRelease(device);
  }
  return volume;
}

void ExpectVolume(const native::OutputVolume& actual, const native::OutputVolume& expected) {
  EXPECT_EQ(actual.muted, expected.muted);
  EXPECT_NEAR(actual.level, expected.level, 0.01);
  EXPECT_EQ(actual.sessionMuted, expected.sessionMuted);
}

bool HasDevice() {
  native::Handle device = native::OutputDeviceOpen();
  if (device) native::OutputDeviceRelease(device);
  return device != nullptr;
}

// A machine without an output device: nothing to raise, and nothing breaks.
void ExpectNothingRaised() {
  TRingVolume volume(nullptr, "RingVolume1");
  volume.Raise(25);
  EXPECT_FALSE(volume.Raised());
  volume.Restore();
}

// What a handle sets, it reads back: the mute, the session's mute, and the
// level where the device takes one (Wine 8's endpoint takes none:
// SetMasterVolumeLevelScalar answers E_NOTIMPL, and the level reads 1.0).
TEST_F(AudioTest, TheDefaultDeviceKeepsWhatItTakes) {
  if (!HasDevice()) return ExpectNothingRaised();
  native::Handle device = native::OutputDeviceOpen();
  native::OutputVolume found{};
  ASSERT_TRUE(native::OutputDeviceRead(device, found));
  const bool levelTaken = native::OutputDeviceWrite(device, {true, 0.1f, true});
  native::OutputVolume quiet{};
  ASSERT_TRUE(native::OutputDeviceRead(device, quiet));
  ExpectVolume(quiet, {true, levelTaken ? 0.1f : found.level, true});
  native::OutputDeviceWrite(device, found);
  native::OutputVolume back{};
  ASSERT_TRUE(native::OutputDeviceRead(device, back));
  ExpectVolume(back, found);
  native::OutputDeviceRelease(device);
}

// A ring finds the device as a fresh look at it does, raises it, and puts
// back what it found. Wine 8 keeps the mutes per handle (its endpoint's and
// its session's alike), so a fresh look there always finds them unmuted at
// 1.0, and the ring changes nothing; on Windows the device really moves.
TEST_F(AudioTest, RaiseAndRestoreRoundTripWhateverTheDeviceReports) {
  if (!HasDevice()) return ExpectNothingRaised();
  const native::OutputVolume before = Read();
  {
    TRingVolume volume(nullptr, "RingVolume1");
    volume.Raise(60);
    ASSERT_TRUE(volume.Raised());
    const native::OutputVolume ringing = Read();
    EXPECT_FALSE(ringing.muted);
    EXPECT_GE(ringing.level, 0.59f);
    EXPECT_FALSE(ringing.sessionMuted);
    volume.Restore();
    EXPECT_FALSE(volume.Raised());
  }
  ExpectVolume(Read(), before);
}

TEST_F(AudioTest, TheOwnRingPlaysAndStops) {
  TRingTone tone(nullptr, "RingTone1");
  tone.Play();
  EXPECT_TRUE(tone.Playing());
  Sleep(300);
  tone.Stop();
  EXPECT_FALSE(tone.Playing());
  tone.Play();  // and again, then its owner stops it
  EXPECT_TRUE(tone.Playing());
}

}  // namespace
