// The Windows half of the output device's volume (Core Audio) and of the
// program's own ring (PlaySound). COM starts on the program's thread at the
// first use and ends with the backend; ole32 and winmm are loaded then,
// from the system folder, as nothing else at start needs them.
#include <windows.h>

#include <audiopolicy.h>
#include <endpointvolume.h>
#include <mmdeviceapi.h>
#include <mmsystem.h>

#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

// What a handle of the output device holds: its volume, and the program's
// own session on it, which Windows may not give (null).
struct Output {
  IAudioEndpointVolume* endpoint;
  ISimpleAudioVolume* session;
};

int Percent(float level) { return static_cast<int>(level * 100 + 0.5f); }

template <class Interface>
void Release(Interface*& object) {
  if (object) object->Release();
  object = nullptr;
}

}  // namespace

namespace win32 {

bool StartCom() {
  if (state.comStarted) return true;
  static const auto initialize =
      SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
  if (!initialize) return false;
  const HRESULT result = initialize(nullptr, COINIT_APARTMENTTHREADED);
  // RPC_E_CHANGED_MODE: COM runs on this thread in another apartment, which
  // serves as well and is not ours to end. S_FALSE, COM started already,
  // still wants an end of its own.
  if (FAILED(result)) return result == RPC_E_CHANGED_MODE;
  state.comStarted = true;
  return true;
}

void EndCom() {
  if (!state.comStarted) return;
  static const auto uninitialize =
      SystemFunction<decltype(&CoUninitialize)>("ole32.dll", "CoUninitialize");
  if (uninitialize) uninitialize();
}

}  // namespace win32

Handle OutputDeviceOpen() {
  static const auto create =
      SystemFunction<decltype(&CoCreateInstance)>("ole32.dll", "CoCreateInstance");
  if (!StartCom() || !create) return nullptr;
  IMMDeviceEnumerator* enumerator = nullptr;
  HRESULT result = create(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_INPROC_SERVER,
                          __uuidof(IMMDeviceEnumerator), reinterpret_cast<void**>(&enumerator));
  IMMDevice* device = nullptr;
  // Windows' Sound settings make one device the default for both eConsole and
  // eMultimedia ("Device Roles in Windows Vista"); an alarm is a console sound.
  if (SUCCEEDED(result)) result = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
  Release(enumerator);
  Output output{nullptr, nullptr};
  if (SUCCEEDED(result)) {
    result = device->Activate(__uuidof(IAudioEndpointVolume), CLSCTX_INPROC_SERVER, nullptr,
                              reinterpret_cast<void**>(&output.endpoint));
  }
  if (SUCCEEDED(result)) {
    IAudioSessionManager* sessions = nullptr;
    if (SUCCEEDED(device->Activate(__uuidof(IAudioSessionManager), CLSCTX_INPROC_SERVER, nullptr,
                                   reinterpret_cast<void**>(&sessions)))) {
      // The process's default session, which its sounds play in.
      sessions->GetSimpleAudioVolume(nullptr, FALSE, &output.session);
      Release(sessions);
    }
  }
  Release(device);
  trace::Line("Volume device 0x%08lX session %d", static_cast<unsigned long>(result),
              output.session != nullptr);
  if (FAILED(result)) return nullptr;  // E_NOTFOUND: no output device
  return new Output(output);
}

bool OutputDeviceRead(Handle device, OutputVolume& volume) {
  auto* output = static_cast<Output*>(device);
  BOOL muted = FALSE, sessionMuted = FALSE;
  float level = 0;
  if (FAILED(output->endpoint->GetMute(&muted)) ||
      FAILED(output->endpoint->GetMasterVolumeLevelScalar(&level))) {
    return false;  // the device went (AUDCLNT_E_DEVICE_INVALIDATED)
  }
  if (output->session && FAILED(output->session->GetMute(&sessionMuted))) sessionMuted = FALSE;
  volume = {muted != FALSE, level, sessionMuted != FALSE};
  return true;
}

bool OutputDeviceWrite(Handle device, const OutputVolume& volume) {
  auto* output = static_cast<Output*>(device);
  OutputVolume now{};
  if (!OutputDeviceRead(device, now)) return false;
  bool done = true;
  if (volume.muted != now.muted) {
    done &= SUCCEEDED(output->endpoint->SetMute(volume.muted, nullptr));
  }
  if (volume.level != now.level) {
    done &= SUCCEEDED(output->endpoint->SetMasterVolumeLevelScalar(volume.level, nullptr));
  }
  if (volume.sessionMuted != now.sessionMuted) {
    done &= output->session && SUCCEEDED(output->session->SetMute(volume.sessionMuted, nullptr));
  }
  if constexpr (trace::kOn) {
    OutputVolume after{};
    OutputDeviceRead(device, after);
    trace::Line("Volume mute %d->%d level %d->%d session mute %d->%d", now.muted, after.muted,
                Percent(now.level), Percent(after.level), now.sessionMuted, after.sessionMuted);
  }
  return done;
}

void OutputDeviceRelease(Handle device) {
  auto* output = static_cast<Output*>(device);
  Release(output->endpoint);
  Release(output->session);
  delete output;
}

// ---- PlaySound

namespace {
auto PlaySoundFunction() {
  static const auto play = SystemFunction<decltype(&PlaySoundA)>("winmm.dll", "PlaySoundA");
  return play;
}
}  // namespace

bool LoopSoundPlay(const std::vector<uint8_t>& wav) {
  const auto play = PlaySoundFunction();
  // No default sound in its place: a failure is told as one.
  const bool playing = play && play(reinterpret_cast<LPCSTR>(wav.data()), nullptr,
                                    SND_MEMORY | SND_ASYNC | SND_LOOP | SND_NODEFAULT);
  trace::Line("RingTone play %d", playing);
  return playing;
}

void LoopSoundStop() {
  if (const auto play = PlaySoundFunction()) play(nullptr, nullptr, 0);
  trace::Line("RingTone stop");
}

}  // namespace native
