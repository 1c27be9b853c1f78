#include "platform/instance.h"

#include "platform/native.h"
#include "platform/sysutils.h"

namespace {
constexpr unsigned kPoll = 100;
// The running program may be between its start and its tray icon's window,
// or be ending; one that makes no window in this time is taken as hung, and
// a second program would fire every alarm twice.
constexpr unsigned kPatience = 10000;
}  // namespace

bool ClaimProgramFolder() {
  const std::string folder = ProgramFolder();
  for (unsigned waited = 0;; waited += kPoll) {
    if (native::HoldFolderMutex(folder)) return true;
    if (native::AskFolderProgramToShow(folder)) return false;
    if (waited >= kPatience) return false;
    native::Pause(kPoll);
  }
}
