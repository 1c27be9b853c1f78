#include "platform/mediaplayer.h"

#include "platform/errors.h"
#include "platform/forms.h"

namespace {
native::WindowSpec AsPlayer(native::WindowSpec spec) {
  spec.kind = native::Kind::MediaPlayer;
  spec.className = "TMediaPlayer";
  return spec;
}
}  // namespace

TMediaPlayer::TMediaPlayer(TComponent* owner, TWinControl* parent, native::WindowSpec spec,
                           int tabOrder)
    : TWinControl(owner, parent, AsPlayer(std::move(spec)), tabOrder, true) {}

TMediaPlayer::~TMediaPlayer() {
  if (deviceId_) native::MciClose(Handle(), deviceId_);
}

std::string TMediaPlayer::ErrorText(uint32_t error) {
  std::string text = native::MciErrorText(error);
  return text.empty() ? "Unknown error code" : text;
}

void TMediaPlayer::Check(uint32_t error) {
  error_ = error;
  if (error == 0) return;
  throw EMCIDeviceError(ErrorText(error));
}

void TMediaPlayer::Open() {
  if (deviceId_) Close();
  uint32_t id = 0;
  Check(native::MciOpen(Handle(), FileName, id));
  deviceId_ = id;
}

std::string TMediaPlayer::Probe(const std::string& file) {
  uint32_t id = 0;
  const uint32_t error = native::MciOpen(Handle(), file, id);
  if (error) return ErrorText(error);
  native::MciClose(Handle(), id);
  return "";
}

void TMediaPlayer::Close() {
  if (!deviceId_) return;
  native::MciClose(Handle(), deviceId_);
  deviceId_ = 0;
}

void TMediaPlayer::Play() {
  if (!deviceId_) throw EMCIDeviceError("No MCI device open");
  if (AutoRewind) {
    uint32_t position = 0, length = 0;
    if (native::MciStatus(Handle(), deviceId_, native::MciItem::Position, position) == 0 &&
        native::MciStatus(Handle(), deviceId_, native::MciItem::Length, length) == 0 &&
        position == length) {
      native::MciSeekToStart(Handle(), deviceId_);
    }
  }
  error_ = native::MciPlay(Handle(), deviceId_, true);  // a refused play raises nothing
}

void TMediaPlayer::Stop() {
  if (!deviceId_) throw EMCIDeviceError("No MCI device open");
  error_ = native::MciStop(Handle(), deviceId_);
}

void TMediaPlayer::NativeNotify(uintptr_t code) {
  switch (code) {
    case native::kMciNotifySuccessful: notifyValue_ = TMPNotifyValues::nvSuccessful; break;
    case native::kMciNotifySuperseded: notifyValue_ = TMPNotifyValues::nvSuperseded; break;
    case native::kMciNotifyAborted: notifyValue_ = TMPNotifyValues::nvAborted; break;
    case native::kMciNotifyFailure: notifyValue_ = TMPNotifyValues::nvFailure; break;
    default: break;
  }
  Application->Guard([&] {
    if (OnNotify) OnNotify(this);
  });
}
