// The program's own ring: a short alarm pattern made in memory at run time,
// which needs no file of the user's. It plays again and again until stopped.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/component.h"

class TRingTone : public TComponent {
 public:
  TRingTone(TComponent* owner, std::string name);
  ~TRingTone() override;  // stops it

  void Play();  // from its beginning; Playing stays false when Windows cannot play it
  void Stop();
  bool Playing() const { return playing_; }

  // The pattern as a PCM WAV image: four beeps, 1 kHz and 800 Hz in turn,
  // then a pause, 1.5 seconds in all, 16-bit mono at 8 kHz.
  static const std::vector<uint8_t>& Image();

 private:
  bool playing_ = false;
};
