// The program's own ring: a pattern made in memory, which PlaySound plays in
// a loop until stopped (SND_MEMORY | SND_ASYNC | SND_LOOP, "PlaySound"). The
// sim plays only a well-formed PCM WAV image, and only on an output device.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ringtone.h"
#include "platform/sim/sim.h"

namespace {

class RingToneTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::Reset(); }
  void TearDown() override { native::Shutdown(); }
};

TEST_F(RingToneTest, RepeatsUntilStoppedAndItsOwnerStopsIt) {
  {
    TRingTone tone(nullptr, "RingTone1");
    tone.Play();
    EXPECT_TRUE(tone.Playing());
    EXPECT_TRUE(sim::RingTonePlaying());
    sim::Advance(1499);
    EXPECT_EQ(sim::RingToneRounds(), 1) << "the pattern lasts 1.5 s";
    sim::Advance(1);
    EXPECT_EQ(sim::RingToneRounds(), 2);
    sim::Advance(60 * 1000);
    EXPECT_EQ(sim::RingToneRounds(), 42);
    tone.Stop();
    EXPECT_FALSE(tone.Playing());
    EXPECT_FALSE(sim::RingTonePlaying());
    sim::Advance(10 * 1000);
    EXPECT_EQ(sim::RingToneRounds(), 42) << "silent once stopped";

    tone.Play();  // again from its beginning
    EXPECT_EQ(sim::RingToneRounds(), 1);
  }
  EXPECT_FALSE(sim::RingTonePlaying()) << "released while ringing";
  EXPECT_EQ(sim::RingTonePlays(), 2);
}

TEST_F(RingToneTest, WithoutAnOutputDeviceItDoesNotPlay) {
  sim::SetOutputDevice({.present = false});
  TRingTone tone(nullptr, "RingTone1");
  tone.Play();
  EXPECT_FALSE(tone.Playing());
  EXPECT_FALSE(sim::RingTonePlaying());
}

// Four beeps of 100 ms, 1 kHz and 800 Hz in turn, each followed by 100 ms
// of silence, then 700 ms more: counted from the samples themselves.
TEST(RingToneImage, FourBeepsInTurnOfTwoPitchesThenAPause) {
  const std::vector<uint8_t>& wav = TRingTone::Image();
  ASSERT_EQ(wav.size(), 44u + 8000 * 2 * 3 / 2);
  std::vector<int> samples;
  for (size_t at = 44; at + 1 < wav.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(wav[at] | wav[at + 1] << 8));
  }
  struct Beep {
    size_t start, length;
    int crossings;  // sign changes: two a period
  };
  std::vector<Beep> beeps;
  size_t last = 0;  // the last sample that was not silent
  for (size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    // Silence longer than a period of either tone parts two beeps.
    if (beeps.empty() || i > last + 12) beeps.push_back({i, 0, 0});
    Beep& beep = beeps.back();
    beep.length = i + 1 - beep.start;
    if (i > beep.start && (samples[i] > 0) != (samples[last] > 0)) ++beep.crossings;
    last = i;
  }
  ASSERT_EQ(beeps.size(), 4u);
  for (size_t n = 0; n < beeps.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_NEAR(static_cast<double>(beeps[n].start), n * 1600.0, 12);
    EXPECT_NEAR(static_cast<double>(beeps[n].length), 800, 12);
    EXPECT_NEAR(beeps[n].crossings, n % 2 == 0 ? 200 : 160, 4) << "1 kHz, then 800 Hz";
  }
  int peak = 0;
  for (int sample : samples) peak = std::max(peak, sample < 0 ? -sample : sample);
  EXPECT_GT(peak, 16000) << "loud enough";
}

}  // namespace
