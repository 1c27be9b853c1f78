// Makes sure a ring is heard: while it lasts, the default output device is
// unmuted and at least at the options' level, and the program's own session
// in the volume mixer is unmuted; afterwards each is put back, unless the
// user changed it meanwhile.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/native.h"

class TRingVolume : public TComponent {
 public:
  TRingVolume(TComponent* owner, std::string name);
  ~TRingVolume() override;  // restores, as Restore

  // A ring starts: a muted device is unmuted, a level below percent raised
  // to it, a muted session unmuted. 0: nothing. No device: nothing, and
  // nothing said. Raising again before Restore keeps what was found first.
  void Raise(int percent);
  // The ring ended: each thing Raise changed goes back to what it found,
  // unless it is no longer what Raise set.
  void Restore();
  // Between a Raise that found a device and Restore, whatever it changed.
  bool Raised() const { return device_ != nullptr; }

 private:
  // What Raise found and what it set, for each thing it changed.
  template <class T>
  struct Change {
    bool made = false;
    T found{}, set{};
  };
  native::Handle device_ = nullptr;  // held from the first Raise to Restore
  Change<bool> mute_;
  Change<float> level_;
  Change<bool> sessionMute_;
};

// The options file's "Volume": a whole number from 1 to 100 is the percent
// a ring raises the device to; "0" turns raising off (0); anything else,
// or nothing, is 25.
int VolumePercent(const std::string& optionValue);
