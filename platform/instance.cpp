#include "platform/instance.h"

#include <cstdint>
#include <string>

#include "platform/errors.h"
#include "platform/native.h"
#include "platform/sysutils.h"

namespace {
constexpr unsigned kPoll = 100;
// The running program may be between its start and its tray icon's window,
// or be ending; one that makes no window in this time is taken as hung.
constexpr unsigned kPatience = 10000;

std::string Hex(uint64_t value, int digits) {
  std::string text(digits, '0');
  for (int at = digits - 1; at >= 0; --at, value >>= 4) text[at] = "0123456789ABCDEF"[value & 15];
  return text;
}

// FNV-1a over the bytes.
uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xCBF29CE484222325u;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001B3u;
  return hash;
}

// Without an answer a second program would fire every alarm twice, and none
// at all would leave the user wondering: so say it.
[[noreturn]] void NotAnswering() {
  throw EProgramNotAnswering("The folder's running program does not answer");
}
}  // namespace

std::string ProgramFolderIdentity() {
  native::FolderIdentity folder{};
  // The program's path is Unicode: cut as such, not as code-page text, whose
  // lead bytes would swallow a separator after letters outside ASCII.
  if (!native::IdentifyFolder(ExtractUnicodeFilePath(native::ProgramPath()), folder)) return "";
  // A file system that gives every folder the id zero: 128 bits of its path
  // stand in, so copies in two folders there do not take one for the other.
  if (!folder.path.Empty()) {
    const std::string& path = folder.path.Bytes();
    folder.fileIdLow = Fnv1a(path);
    folder.fileIdHigh = Fnv1a(std::string(path.rbegin(), path.rend()));
  }
  // Short and of one length, whatever the folder's path.
  return Hex(folder.volumeSerial, 16) + "-" + Hex(folder.fileIdHigh, 16) +
         Hex(folder.fileIdLow, 16);
}

bool ClaimProgramFolder(const std::string& title) {
  if (title.empty()) return true;  // better two programs than none
  // "Local" is the user's session, whose desktop the running program's window is on.
  const std::string mutex = "Local\\" + title;
  for (unsigned waited = 0;; waited += kPoll) {
    switch (native::HoldFolderMutex(mutex)) {
      case native::MutexHold::Ours:
      case native::MutexHold::Unavailable: return true;
      case native::MutexHold::Another: break;
    }
    switch (native::AskFolderProgramToShow(title)) {
      case native::ShowAsk::Asked: return false;
      case native::ShowAsk::Refused: NotAnswering();
      case native::ShowAsk::NoWindow: break;
    }
    if (waited >= kPatience) NotAnswering();
    native::Pause(kPoll);
  }
}
