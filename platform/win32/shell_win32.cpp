// The Windows half of the shell's launch: ShellExecuteEx on a thread of its
// own, whose answer comes back to the utility window; and the system's texts
// for its errors.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <atomic>
#include <memory>

#include "platform/forms.h"
#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {

namespace win32 {

struct LaunchJob {
  HWND owner;
  std::string verb, file, parameters, directory;
  bool hasParameters;
  int showCommand;
  std::function<void(uint32_t)> done;
  // Read on the program's thread: the backend's state is not the launch
  // thread's to read, and a window that has gone meanwhile takes no post.
  HWND answerTo = Utility();
  uint32_t error = 0;
  std::atomic<bool> answered = false;  // set by the launch's thread, error first
};

}  // namespace win32

namespace {

using win32::LaunchJob;

static_assert(kShowNormal == SW_SHOWNORMAL);

// SEE_MASK_NOASYNC: the thread ends after the call, so the shell must finish
// first. SEE_MASK_FLAG_NO_UI: a failure is told once, in the program's own box
// with Windows' reason, not first in a box of the shell's. The zone check's
// warning and the consent prompt are no error boxes: they still come.
constexpr ULONG kLaunchMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;

// For the trace: whose window owns what the shell shows.
const char* OwnerKind(HWND owner) {
  if (!owner) return "none";
  if (owner == GetDesktopWindow()) return "desktop";
  return Component<TForm>(owner) ? "form" : "other";
}

// ShellExecute's own result codes, for a shell that leaves no last error.
uint32_t ErrorOf(HINSTANCE result) {
  switch (reinterpret_cast<INT_PTR>(result)) {
    case SE_ERR_FNF: return ERROR_FILE_NOT_FOUND;
    case SE_ERR_PNF: return ERROR_PATH_NOT_FOUND;
    case SE_ERR_ACCESSDENIED: return ERROR_ACCESS_DENIED;
    case SE_ERR_OOM: return ERROR_NOT_ENOUGH_MEMORY;
    case SE_ERR_SHARE: return ERROR_SHARING_VIOLATION;
    case SE_ERR_DLLNOTFOUND: return ERROR_DLL_NOT_FOUND;
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE: return ERROR_NO_ASSOCIATION;
    default: return ERROR_DDE_FAIL;
  }
}

void Answer(LaunchJob& job) {
  job.answered = true;
  // The program may have ended meanwhile, its utility window gone; its
  // record then goes with the backend's state.
  PostMessageA(job.answerTo, kLaunchAnswered, 0, reinterpret_cast<LPARAM>(&job));
}

// The shell may wait here for a window of its own (the consent prompt, the
// downloaded-file warning, "How do you want to open this file?") as long as
// the user takes to answer it.
DWORD WINAPI LaunchThread(void* parameter) {
  // The thread's own hold on the record, so the program may drop its own at
  // any time (its end) while the shell still works here.
  const std::shared_ptr<LaunchJob> job =
      std::move(*static_cast<std::shared_ptr<LaunchJob>*>(parameter));
  delete static_cast<std::shared_ptr<LaunchJob>*>(parameter);
  // ShellExecuteEx's page: COM initialised on the calling thread, apartment
  // threaded, without OLE1 DDE.
  const auto coInitializeEx =
      SystemFunction<decltype(&CoInitializeEx)>("ole32.dll", "CoInitializeEx");
  const auto coUninitialize =
      SystemFunction<decltype(&CoUninitialize)>("ole32.dll", "CoUninitialize");
  const bool com =
      coInitializeEx && coUninitialize &&
      SUCCEEDED(coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = kLaunchMask;
  info.hwnd = job->owner;
  info.lpVerb = job->verb.c_str();
  info.lpFile = job->file.c_str();
  info.lpParameters = job->hasParameters ? job->parameters.c_str() : nullptr;
  info.lpDirectory = job->directory.c_str();
  info.nShow = job->showCommand;
  if (!ShellExecuteExA(&info)) {
    const DWORD error = GetLastError();
    job->error = error ? error : ErrorOf(info.hInstApp);
  }
  if (com) coUninitialize();
  Answer(*job);
  return 0;
}

}  // namespace

namespace win32 {

// Any program of the user's may post this message with any value: only the
// record of a launch of ours that has answered, once, is taken.
void LaunchAnswered(LPARAM answer) {
  const auto found = state.launches.find(answer);
  if (found == state.launches.end() || !found->second->answered) return;
  const std::shared_ptr<LaunchJob> job = std::move(found->second);
  state.launches.erase(found);
  trace::Line("ShellExecuteEx answered error=%lu", static_cast<unsigned long>(job->error));
  const auto done = std::move(job->done);
  if (done) done(job->error);
}

}  // namespace win32

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand,
                 std::function<void(uint32_t error)> done) {
  // The benchmark's "asks Windows to start the program".
  trace::Line("ShellExecute %s", file.c_str());
  if constexpr (trace::kOn) {
    trace::Line("ShellExecuteEx mask=0x%X owner=%s", kLaunchMask,
                OwnerKind(static_cast<HWND>(owner)));
  }
  const std::shared_ptr<LaunchJob> job(
      new LaunchJob{static_cast<HWND>(owner), verb, file, parameters ? parameters : "", directory,
                    parameters != nullptr, showCommand, std::move(done)});
  state.launches[reinterpret_cast<LPARAM>(job.get())] = job;
  auto* threadsHold = new std::shared_ptr<LaunchJob>(job);
  if (HANDLE thread = CreateThread(nullptr, 0, LaunchThread, threadsHold, 0, nullptr)) {
    CloseHandle(thread);
    return;
  }
  // No thread to wait on the shell: say so the same way.
  job->error = GetLastError();
  delete threadsHold;
  Answer(*job);
}

std::string SystemErrorText(uint32_t error) {
  char text[512];
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, text, sizeof text, nullptr);
  while (length > 0 &&
         (text[length - 1] == '\r' || text[length - 1] == '\n' || text[length - 1] == ' '))
    --length;
  if (length > 0) return std::string(text, length);
  wsprintfA(text, "Error %lu", static_cast<unsigned long>(error));
  return text;
}

}  // namespace native
