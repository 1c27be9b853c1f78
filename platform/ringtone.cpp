#include "platform/ringtone.h"

#include "platform/native.h"

namespace {

constexpr int kRate = 8000;             // samples a second
constexpr int kBeep = kRate / 10;       // 100 ms of tone
constexpr int kGap = kRate / 10;        // 100 ms of silence after each
constexpr int kPause = kRate * 7 / 10;  // 700 ms more after the last
constexpr int kBeeps = 4;
constexpr int kFade = kRate / 200;  // 5 ms in and out, so no beep clicks
constexpr int kSamples = kBeeps * (kBeep + kGap) + kPause;
// Samples per period: 1 kHz and 800 Hz at 8 kHz, whole periods.
constexpr int kPeriods[] = {8, 10};
constexpr double kPi = 3.14159265358979323846;
constexpr double kAmplitude = 0.7 * 32767;

// The sine of x in [-pi, pi] by its series, which this range needs no more
// than a dozen terms of; no maths library for one table.
constexpr double Sine(double x) {
  double term = x, sum = x;
  for (int n = 1; n < 12; ++n) {
    term *= -x * x / ((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

int16_t Sample(int i) {
  const int step = i % (kBeep + kGap);
  if (i >= kBeeps * (kBeep + kGap) || step >= kBeep) return 0;
  const int period = kPeriods[(i / (kBeep + kGap)) % 2];
  double angle = 2 * kPi * (step % period) / period;
  if (angle > kPi) angle -= 2 * kPi;
  double envelope = 1;
  if (step < kFade) envelope = static_cast<double>(step) / kFade;
  if (kBeep - step < kFade) envelope = static_cast<double>(kBeep - step) / kFade;
  return static_cast<int16_t>(kAmplitude * envelope * Sine(angle));
}

void Put(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void Put(std::vector<uint8_t>& bytes, const char (&tag)[5]) {
  bytes.insert(bytes.end(), tag, tag + 4);
}

std::vector<uint8_t> MakeImage() {
  constexpr uint32_t kBlock = 2;  // one channel of 16 bits
  constexpr uint32_t kData = kSamples * kBlock;
  std::vector<uint8_t> wav;
  wav.reserve(44 + kData);
  Put(wav, "RIFF");
  Put(wav, 36 + kData, 4);
  Put(wav, "WAVE");
  Put(wav, "fmt ");
  Put(wav, 16, 4);              // the chunk's size
  Put(wav, 1, 2);               // WAVE_FORMAT_PCM
  Put(wav, 1, 2);               // channels
  Put(wav, kRate, 4);           // samples a second
  Put(wav, kRate * kBlock, 4);  // bytes a second
  Put(wav, kBlock, 2);          // bytes a sample
  Put(wav, 16, 2);              // bits a sample
  Put(wav, "data");
  Put(wav, kData, 4);
  for (int i = 0; i < kSamples; ++i) Put(wav, static_cast<uint16_t>(Sample(i)), 2);
  return wav;
}

}  // namespace

TRingTone::TRingTone(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TRingTone::~TRingTone() { Stop(); }

const std::vector<uint8_t>& TRingTone::Image() {
  // Made once and kept for the whole run: Windows plays it from where it is.
  static const std::vector<uint8_t> image = MakeImage();
  return image;
}

void TRingTone::Play() { playing_ = native::LoopSoundPlay(Image()); }

void TRingTone::Stop() {
  if (!playing_) return;
  native::LoopSoundStop();
  playing_ = false;
}
