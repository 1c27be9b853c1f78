// The media player: a hidden control that drives one MCI device and receives
// its notifications in its own window.
#pragma once
#include <cstdint>
#include <string>

#include "platform/controls.h"

enum class TMPNotifyValues { nvSuccessful, nvSuperseded, nvAborted, nvFailure };

class TMediaPlayer : public TWinControl {
 public:
  TMediaPlayer(TComponent* owner, TWinControl* parent, native::WindowSpec spec, int tabOrder);
  ~TMediaPlayer() override;  // closes the device

  std::string FileName;
  bool AutoRewind = true;
  TMPNotifyValues NotifyValue() const { return notifyValue_; }
  uint32_t Error() const { return error_; }  // the MCI error of the last method; 0: none
  TNotifyEvent OnNotify;

  void Open();  // closes the open device first; raises the MCI error text on failure
  void Play();  // asks for a notification when the play ends
  void Stop();
  void Close();
  // Tries a file as Open would play it, on a device of its own that it
  // closes again, so a device open now, ringing or not, goes on. Returns
  // the text Open would raise for it; empty when it opens.
  std::string Probe(const std::string& file);

  void NativeNotify(uintptr_t code);  // an MM_MCINOTIFY reached the player's window

 private:
  void Check(uint32_t error);
  static std::string ErrorText(uint32_t error);
  uint32_t deviceId_ = 0;
  uint32_t error_ = 0;
  TMPNotifyValues notifyValue_ = TMPNotifyValues::nvSuccessful;
};
