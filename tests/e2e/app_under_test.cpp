// The driver's program under test: started from a copy in a fresh folder,
// on a fake wall clock if asked, and ended, telling of a crash.
//
// A fake wall clock: libfaketime must be preloaded into the program's Linux
// process. An environment set for a Windows child (SetEnvironmentVariable or
// CreateProcess's block) never reaches the Linux side of a Windows program:
// Wine starts it with the parent's Linux environment. It does reach a Linux
// program started with CreateProcess, so the program is started through
// Wine's loader (a Linux executable) with LD_PRELOAD and FAKETIME in the
// block. The offset form "+seconds" shifts every process that inherits it by
// the same amount; "@time" would restart the clock in each new process.
// Such a start yields no process handle; the program is found by its image.
//
// A 32-bit program runs in a 32-bit Linux process (the 64-bit loader hands
// it on), which needs the i386 libfaketime and the bridge of
// faketime_bridge.c. ld.so replaces $LIB with each process's own library
// folder, so one LD_PRELOAD serves the 64-bit and the 32-bit processes alike,
// and a 64-bit program that a 32-bit one launches.
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "tests/e2e/driver.h"
#include "tests/e2e/machine.h"

namespace e2e {

namespace {

ULONGLONG Now100ns() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

void Fail(const std::string& what) {
  DWORD error = GetLastError();
  throw std::runtime_error(what + " (error " + std::to_string(error) + ")");
}

// Creates the folders leading to a file path inside root.
void MakeParents(const std::string& root, const std::string& relative) {
  for (size_t pos = relative.find('\\'); pos != std::string::npos;
       pos = relative.find('\\', pos + 1))
    CreateDirectoryA((root + "\\" + relative.substr(0, pos)).c_str(), nullptr);
}

// Milliseconds from now (real) to a local time "YYYY-MM-DD hh:mm:ss", whose
// seconds may have a fraction.
long long MsUntilLocal(const std::string& when) {
  SYSTEMTIME local = {}, utc;
  double seconds = 0;
  if (sscanf(when.c_str(), "%hu-%hu-%hu %hu:%hu:%lf", &local.wYear, &local.wMonth, &local.wDay,
             &local.wHour, &local.wMinute, &seconds) != 6 ||
      seconds < 0 || seconds >= 60)
    throw std::runtime_error("bad clockStart: " + when);
  local.wSecond = static_cast<WORD>(seconds);
  FILETIME ft;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
    Fail("bad clockStart: " + when);
  ULONGLONG target = (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  const long long fractionMs = std::llround((seconds - local.wSecond) * 1000);
  return (static_cast<long long>(target) - static_cast<long long>(Now100ns())) / 10000 + fractionMs;
}

}  // namespace

std::string CrashDescription(DWORD exitCode) {
  // Windows and Wine end a process with the exception's code when nothing
  // handled it; no program returns such a code itself.
  if (exitCode < 0xC0000000) return {};
  char code[16];
  snprintf(code, sizeof code, "%08lx", static_cast<unsigned long>(exitCode));
  std::string text = std::string("crashed with exception ") + code;
  if (exitCode == 0xC000001D)
    text +=
        " (an illegal instruction; under qemu, which runs the 32-bit exe here, Wine reports an "
        "access violation as one too)";
  return text;
}

void (*AppUnderTest::onCrash)(const std::string& description) = nullptr;

namespace {

// How a process that ended did so: ", exit code N", or ": crashed ...".
std::string EndOf(HANDLE process) {
  DWORD exitCode = 0;
  if (!GetExitCodeProcess(process, &exitCode)) return {};
  std::string crash = CrashDescription(exitCode);
  return crash.empty() ? ", exit code " + std::to_string(exitCode) : ": " + crash;
}

}  // namespace

AppUnderTest::AppUnderTest(const Options& options) : exePath_(options.exePath) {
  std::string source = options.exePath[0] == '/' ? DosPath(options.exePath) : options.exePath;
  std::string exeName = source.substr(source.find_last_of("\\/") + 1);
  const std::string& windowClass = options.mainWindowClass;
  folder_ = MakeTempFolder("app");
  workDir_ = MakeTempFolder("cwd");
  try {
    std::string exe = Path(exeName);
    if (!CopyFileA(source.c_str(), exe.c_str(), FALSE)) Fail("cannot copy " + source);
    for (const auto& file : options.files) WriteFile(file.first, file.second);

    std::string cmd = "\"" + exe + "\"" + (options.args.empty() ? "" : " " + options.args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const double startMs = MonotonicMs();
    if (options.clockStart.empty()) {
      if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          workDir_.c_str(), &si, &pi))
        Fail("cannot start " + exe);
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      pid_ = pi.dwProcessId;
    } else {
      char loader[MAX_PATH] = "/usr/lib/wine/wine64";
      GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
      clockOffsetMs_ = MsUntilLocal(options.clockStart);
      if (options.movableClock) {
        static unsigned counter = 0;
        clockFile_ = "/tmp/destolo-clock-" + std::to_string(GetCurrentProcessId()) + "-" +
                     std::to_string(++counter);
      }
      std::string env = EnvironmentWith(FakeClockEnvironment(clockOffsetMs_, clockFile_));
      std::string unixCmd = std::string(loader) + " " + cmd;
      if (!CreateProcessA(DosPath(loader).c_str(), &unixCmd[0], nullptr, nullptr, FALSE, 0, &env[0],
                          workDir_.c_str(), &si, &pi))
        Fail("cannot start " + exe + " through " + loader);
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    WaitFor(
        [&] {
          // Started through the loader, the program is found by its
          // image, and found again until its window shows: given a
          // 32-bit exe, Wine's 64-bit loader process bears the exe's
          // name for a moment, then turns into start.exe, which starts
          // the exe in a 32-bit process of its own.
          if (!options.clockStart.empty()) {
            DWORD pid = FindProcessByImage(exe);
            HANDLE process =
                pid && pid != pid_ ? OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid) : nullptr;
            if (process) {
              if (process_) CloseHandle(process_);
              process_ = process;
              pid_ = pid;
            }
            if (!process_) return false;
          }
          if (windowClass.empty()) return true;
          main_ = nullptr;
          for (HWND window : TopWindows(pid_, windowClass.c_str())) {
            if (options.waitVisible && !IsWindowVisible(window)) continue;
            main_ = window;
            break;
          }
          return main_ || !Running();
        },
        options.startTimeoutMs, options.waitVisible ? 1 : 20);
    startUpMs_ = MonotonicMs() - startMs;
    if (!process_) Fail("program did not start: " + exe);
    if (!main_ && !windowClass.empty())
      Fail(Running() ? "no " + std::string(options.waitVisible ? "visible " : "") +
                           "main window (" + windowClass + ") appeared"
                     : "the program ended at start" + EndOf(process_));
  } catch (...) {
    if (process_) {
      TerminateProcess(process_, 1);
      WaitForSingleObject(process_, 5000);
      CloseHandle(process_);
    }
    DeleteTree(folder_);
    DeleteTree(workDir_);
    throw;
  }
}

AppUnderTest::~AppUnderTest() {
  // A crash shows in a test's own failures only as a window or a box that
  // never came, or a process that ended; say what it was.
  DWORD exitCode = 0;
  if (!Running() && GetExitCodeProcess(process_, &exitCode) && onCrash) {
    std::string crash = CrashDescription(exitCode);
    if (!crash.empty()) onCrash(exePath_ + ": " + crash);
  }
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
  DeleteTree(folder_);
  DeleteTree(workDir_);
  if (!clockFile_.empty()) DeleteFileA(DosPath(clockFile_).c_str());
}

void AppUnderTest::SetClock(const std::string& when) {
  if (clockFile_.empty()) throw std::runtime_error("SetClock: the clock is not movable");
  clockOffsetMs_ = MsUntilLocal(when);
  MoveFakeClock(clockFile_, clockOffsetMs_);
}

bool AppUnderTest::Running() const { return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }

bool AppUnderTest::WaitForExit(DWORD timeoutMs, DWORD* exitCode) {
  if (WaitForSingleObject(process_, timeoutMs) != WAIT_OBJECT_0) return false;
  if (exitCode) GetExitCodeProcess(process_, exitCode);
  return true;
}

std::string AppUnderTest::Path(const std::string& relative) const {
  return folder_ + "\\" + relative;
}

bool AppUnderTest::HasFile(const std::string& relative) const {
  return GetFileAttributesA(Path(relative).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string AppUnderTest::ReadFile(const std::string& relative) const {
  std::string content;
  FILE* f = fopen(Path(relative).c_str(), "rb");
  if (!f) return content;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  fclose(f);
  return content;
}

void AppUnderTest::WriteFile(const std::string& relative, const std::string& content) const {
  MakeParents(folder_, relative);
  FILE* f = fopen(Path(relative).c_str(), "wb");
  if (!f) Fail("cannot write " + Path(relative));
  fwrite(content.data(), 1, content.size(), f);
  fclose(f);
}

SYSTEMTIME AppLocalTime(const AppUnderTest& app) {
  ULONGLONG t = Now100ns() + app.ClockOffsetMs() * 10000;
  FILETIME ft = {static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
  SYSTEMTIME utc, local;
  FileTimeToSystemTime(&ft, &utc);
  SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local);
  return local;
}

}  // namespace e2e
