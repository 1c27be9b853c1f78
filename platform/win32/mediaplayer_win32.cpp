// The Windows half of the media player: MCI through mciSendCommandA, and the
// player's window, which receives MM_MCINOTIFY. winmm.dll is loaded at the
// first command, not at start: it brings the audio compression manager and
// COM with it, which the window need not wait for.
#include <windows.h>

#include <mmsystem.h>

#include "platform/mediaplayer.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {

namespace win32 {

LRESULT CALLBACK PlayerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCDESTROY) state.windows.erase(hwnd);
  if (msg == MM_MCINOTIFY) {
    if (auto* player = Component<TMediaPlayer>(hwnd)) player->NativeNotify(wParam);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace win32

static_assert(kMciNotifySuccessful == MCI_NOTIFY_SUCCESSFUL &&
              kMciNotifySuperseded == MCI_NOTIFY_SUPERSEDED &&
              kMciNotifyAborted == MCI_NOTIFY_ABORTED && kMciNotifyFailure == MCI_NOTIFY_FAILURE);

// ---- MCI

namespace {

constexpr MCIERROR kCannotLoadDriver = MCIERR_CANNOT_LOAD_DRIVER;

MCIERROR SendCommand(uint32_t deviceId, UINT command, DWORD_PTR flags, DWORD_PTR parms) {
  static const auto send =
      SystemFunction<decltype(&mciSendCommandA)>("winmm.dll", "mciSendCommandA");
  return send ? send(deviceId, command, flags, parms) : kCannotLoadDriver;
}

}  // namespace

uint32_t MciOpen(Handle notifyWindow, const std::string& element, uint32_t& deviceId) {
  MCI_OPEN_PARMSA open{};
  open.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  open.lpstrElementName = element.c_str();
  MCIERROR error =
      SendCommand(0, MCI_OPEN, MCI_OPEN_ELEMENT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open));
  deviceId = error ? 0 : open.wDeviceID;
  return error;
}

namespace {
uint32_t Generic(Handle notifyWindow, uint32_t deviceId, UINT command, DWORD flags) {
  MCI_GENERIC_PARMS parms{};
  parms.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  return SendCommand(deviceId, command, flags, reinterpret_cast<DWORD_PTR>(&parms));
}
}  // namespace

uint32_t MciClose(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_CLOSE, MCI_WAIT);
}

uint32_t MciStop(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_STOP, MCI_WAIT);
}

uint32_t MciSeekToStart(Handle notifyWindow, uint32_t deviceId) {
  return Generic(notifyWindow, deviceId, MCI_SEEK, MCI_SEEK_TO_START | MCI_WAIT);
}

uint32_t MciPlay(Handle notifyWindow, uint32_t deviceId, bool notify) {
  trace::Line("MciPlay %u", deviceId);  // the benchmark times the alarm's sound from here
  MCI_PLAY_PARMS play{};
  play.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  return SendCommand(deviceId, MCI_PLAY, notify ? MCI_NOTIFY : 0,
                     reinterpret_cast<DWORD_PTR>(&play));
}

uint32_t MciStatus(Handle notifyWindow, uint32_t deviceId, MciItem item, uint32_t& value) {
  MCI_STATUS_PARMS status{};
  status.dwCallback = reinterpret_cast<DWORD_PTR>(notifyWindow);
  status.dwItem = item == MciItem::Position ? MCI_STATUS_POSITION : MCI_STATUS_LENGTH;
  MCIERROR error = SendCommand(deviceId, MCI_STATUS, MCI_STATUS_ITEM | MCI_WAIT,
                               reinterpret_cast<DWORD_PTR>(&status));
  value = static_cast<uint32_t>(status.dwReturn);
  return error;
}

std::string MciErrorText(uint32_t error) {
  char text[256] = "";
  static const auto errorString =
      SystemFunction<decltype(&mciGetErrorStringA)>("winmm.dll", "mciGetErrorStringA");
  return errorString && errorString(error, text, sizeof text) ? text : "";
}

}  // namespace native
