// A ring is heard: while it lasts the output device is unmuted and at least
// at the options' level, and the program's session in the volume mixer is
// unmuted; afterwards each is put back unless the user changed it. The sim's
// device follows the Core Audio pages: IMMDeviceEnumerator's
// GetDefaultAudioEndpoint, IAudioEndpointVolume's mute and scalar level
// (taken to the device's steps, GetVolumeStepInfo), and ISimpleAudioVolume's
// mute of the session, which Windows keeps apart from the device's.
#include <gtest/gtest.h>

#include <optional>

#include "app/options.h"
#include "platform/ringvolume.h"
#include "platform/sim/sim.h"

namespace {

struct Levels {
  bool muted;
  float level;
  bool sessionMuted;
};

Levels Now() {
  const sim::OutputDevice device = sim::Output();
  return {device.muted, device.level, device.sessionMuted};
}

void ExpectLevels(const Levels& actual, const Levels& expected) {
  EXPECT_EQ(actual.muted, expected.muted);
  EXPECT_NEAR(actual.level, expected.level, 0.001);
  EXPECT_EQ(actual.sessionMuted, expected.sessionMuted);
}

class RingVolumeTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  void TearDown() override { native::Shutdown(); }
};

struct VolumeCase {
  const char* name;
  sim::OutputDevice before;
  int percent;
  Levels ringing;
  std::optional<Levels> userMeanwhile;  // what the user sets while it rings
  Levels after;
  int writes;  // the changes made, the ring's and the restoring's
};

void PrintTo(const VolumeCase& c, std::ostream* os) { *os << c.name; }

const VolumeCase kCases[] = {
    {"MutedIsUnmutedThenMutedAgain",
     {.muted = true, .level = 0.6f},
     25,
     {false, 0.6f, false},
     std::nullopt,
     {true, 0.6f, false},
     2},
    {"LowIsRaisedThenLoweredAgain",
     {.level = 0.1f},
     25,
     {false, 0.25f, false},
     std::nullopt,
     {false, 0.1f, false},
     2},
    {"MutedAndLowBoth",
     {.muted = true, .level = 0.02f},
     40,
     {false, 0.4f, false},
     std::nullopt,
     {true, 0.02f, false},
     4},
    {"AlreadyLoudIsLeftAlone",
     {.level = 0.6f},
     25,
     {false, 0.6f, false},
     std::nullopt,
     {false, 0.6f, false},
     0},
    {"JustAtTheLevelIsLeftAlone",
     {.level = 0.25f},
     25,
     {false, 0.25f, false},
     std::nullopt,
     {false, 0.25f, false},
     0},
    {"FullVolume",
     {.level = 0.5f},
     100,
     {false, 1.0f, false},
     std::nullopt,
     {false, 0.5f, false},
     2},
    {"MutedSessionIsUnmutedThenMutedAgain",
     {.level = 0.6f, .sessionMuted = true},
     25,
     {false, 0.6f, false},
     std::nullopt,
     {false, 0.6f, true},
     2},
    {"UsersLevelMeanwhileStays",
     {.level = 0.1f},
     25,
     {false, 0.25f, false},
     Levels{false, 0.8f, false},
     {false, 0.8f, false},
     1},
    {"UsersMuteMeanwhileStaysButTheLevelGoesBack",
     {.muted = true, .level = 0.1f},
     25,
     {false, 0.25f, false},
     Levels{true, 0.25f, false},
     {true, 0.1f, false},
     3},
    {"UsersSessionMuteMeanwhileStays",
     {.muted = true, .sessionMuted = true},
     25,
     {false, 0.5f, false},
     Levels{false, 0.5f, true},
     {true, 0.5f, true},
     3},
    {"VolumeZeroChangesNothing",
     {.muted = true, .level = 0.02f, .sessionMuted = true},
     0,
     {true, 0.02f, true},
     std::nullopt,
     {true, 0.02f, true},
     0},
    // Raised to 25 %, it reads back 24 %: still what the ring set.
    {"DeviceInStepsReadsBackItsStep",
     {.level = 0.12f, .step = 0.04f},
     25,
     {false, 0.24f, false},
     std::nullopt,
     {false, 0.12f, false},
     2},
};

class RingVolumeCases : public RingVolumeTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(RingVolumeCases, RaiseThenRestore) {
  const VolumeCase& c = GetParam();
  sim::SetOutputDevice(c.before);
  TRingVolume volume(nullptr, "RingVolume1");
  volume.Raise(c.percent);
  {
    SCOPED_TRACE("while it rings");
    ExpectLevels(Now(), c.ringing);
  }
  if (c.userMeanwhile) {
    sim::UserSetsVolume(c.userMeanwhile->muted, c.userMeanwhile->level);
    sim::UserSetsSessionMute(c.userMeanwhile->sessionMuted);
  }
  volume.Restore();
  {
    SCOPED_TRACE("after it rang");
    ExpectLevels(Now(), c.after);
  }
  EXPECT_EQ(sim::OutputWrites(), c.writes);
  EXPECT_FALSE(volume.Raised()) << "the device is let go";
}

INSTANTIATE_TEST_SUITE_P(Volume, RingVolumeCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RingVolumeTest, NoDeviceChangesNothingAndAnotherDeviceMeanwhileIsLeftAlone) {
  sim::SetOutputDevice({.present = false});
  {
    TRingVolume volume(nullptr, "RingVolume1");
    volume.Raise(25);
    EXPECT_FALSE(volume.Raised());
    volume.Restore();
  }
  EXPECT_EQ(sim::OutputWrites(), 0);

  // The speakers, muted, are raised; headphones plugged in meanwhile are
  // another device, which the restoring leaves as they are.
  sim::SetOutputDevice({.muted = true, .level = 0.1f});
  TRingVolume volume(nullptr, "RingVolume1");
  volume.Raise(25);
  ASSERT_EQ(sim::OutputWrites(), 2);
  sim::SetOutputDevice({.level = 0.25f});
  volume.Restore();
  ExpectLevels(Now(), {false, 0.25f, false});
  EXPECT_EQ(sim::OutputWrites(), 2);
}

TEST_F(RingVolumeTest, RaisingAgainKeepsWhatWasFoundFirstAndTheEndRestoresIt) {
  sim::SetOutputDevice({.muted = true, .level = 0.1f});
  {
    TRingVolume volume(nullptr, "RingVolume1");
    volume.Raise(25);
    sim::UserSetsVolume(true, 0.05f);  // the user silences the first ring
    volume.Raise(25);                  // a snoozed ring starts again
    ExpectLevels(Now(), {false, 0.25f, false});
    sim::UserSetsVolume(false, 0.25f);  // on again: as the ring set it
  }                                     // the ring's owner goes: its end restores
  ExpectLevels(Now(), {true, 0.1f, false});
}

TEST(VolumePercent, WholeNumbersUpToAHundredZeroTurnsOffAnythingElseIs25) {
  const std::pair<const char*, int> cases[] = {
      {"", 25},     {"0", 0},    {"00", 0},   {"1", 1},   {"60", 60},
      {"100", 100}, {"060", 60}, {"101", 25}, {"-5", 25}, {"+5", 25},
      {"5.5", 25},  {"50%", 25}, {"ten", 25}, {" 5", 25}, {"99999999999", 25},
  };
  for (const auto& [value, percent] : cases) {
    EXPECT_EQ(VolumePercent(value), percent) << '"' << value << '"';
  }
}

TEST_F(RingVolumeTest, TheOptionsFileHoldsTheLevelAndIsReadAnewEachTime) {
  const Utf8 options("C:\\Destolo\\opzioni.ini");
  EXPECT_EQ(options::ReadVolume(), 25) << "no file";
  sim::WriteFile(options, "[Destolo]\r\nVolume=70\r\n");
  EXPECT_EQ(options::ReadVolume(), 70);
  sim::WriteFile(options, "[Destolo]\r\nVolume=0\r\n");
  EXPECT_EQ(options::ReadVolume(), 0);
}

}  // namespace
