// The Windows half of the shell's launch: ShellExecuteEx on a thread of its
// own, whose answer comes back to the utility window; and the system's texts
// for its errors.
#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

static_assert(kShowNormal == SW_SHOWNORMAL);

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
};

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

// The shell may wait here for a window of its own (the consent prompt, the
// downloaded-file warning, "How do you want to open this file?") as long as
// the user takes to answer it.
DWORD WINAPI LaunchThread(void* parameter) {
  auto* job = static_cast<LaunchJob*>(parameter);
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
  info.fMask = SEE_MASK_NOASYNC;  // the thread ends after the call: the shell finishes first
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
  // The program may have ended meanwhile, its utility window gone.
  if (!PostMessageA(job->answerTo, kLaunchAnswered, 0, reinterpret_cast<LPARAM>(job))) delete job;
  return 0;
}

}  // namespace

namespace win32 {

void LaunchAnswered(LPARAM answer) {
  auto* job = reinterpret_cast<LaunchJob*>(answer);
  trace::Line("ShellExecuteEx answered error=%lu", static_cast<unsigned long>(job->error));
  const auto done = std::move(job->done);
  const uint32_t error = job->error;
  delete job;
  if (done) done(error);
}

}  // namespace win32

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand,
                 std::function<void(uint32_t error)> done) {
  // The benchmark's "asks Windows to start the program".
  trace::Line("ShellExecute %s", file.c_str());
  auto* job = new LaunchJob{static_cast<HWND>(owner),
                            verb,
                            file,
                            parameters ? parameters : "",
                            directory,
                            parameters != nullptr,
                            showCommand,
                            std::move(done)};
  if (HANDLE thread = CreateThread(nullptr, 0, LaunchThread, job, 0, nullptr)) {
    CloseHandle(thread);
    return;
  }
  // No thread to wait on the shell: say so the same way.
  job->error = GetLastError();
  if (!PostMessageA(job->answerTo, kLaunchAnswered, 0, reinterpret_cast<LPARAM>(job))) delete job;
}

Handle DesktopWindow() { return ::GetDesktopWindow(); }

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
