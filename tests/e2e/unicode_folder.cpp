#include "tests/e2e/unicode_folder.h"

#include <tlhelp32.h>

#include <cstdio>
#include <stdexcept>

#include "tests/e2e/driver.h"
#include "tests/e2e/machine.h"

namespace e2e {

std::wstring Utf16(const std::string& utf8) {
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

std::string Utf8(const std::wstring& utf16) {
  int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                   nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

std::string ShortPath(const std::wstring& path) {
  wchar_t shortPath[MAX_PATH * 4];
  DWORD length = GetShortPathNameW(path.c_str(), shortPath, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return "";
  char ansi[MAX_PATH * 4];
  int size = WideCharToMultiByte(CP_ACP, 0, shortPath, static_cast<int>(length), ansi, sizeof ansi,
                                 nullptr, nullptr);
  return std::string(ansi, size);
}

bool CodePageSpells(const std::wstring& text) {
  BOOL usedDefault = FALSE;
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0,
                                   nullptr, &usedDefault);
  return length > 0 && !usedDefault;
}

void WriteWholeFile(const std::wstring& path, const std::string& bytes) {
  FILE* f = _wfopen(path.c_str(), L"wb");
  if (!f) throw std::runtime_error("cannot write " + Utf8(path));
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

namespace {

void DeleteTreeW(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteTreeW(child);
      } else {
        SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(child.c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(path.c_str());
}

// Milliseconds from now (real) to a local time "YYYY-MM-DD hh:mm:ss".
long long MsUntilLocalTime(const std::string& when) {
  SYSTEMTIME local = {}, utc;
  FILETIME target, now;
  if (std::sscanf(when.c_str(), "%hu-%hu-%hu %hu:%hu:%hu", &local.wYear, &local.wMonth, &local.wDay,
                  &local.wHour, &local.wMinute, &local.wSecond) != 6 ||
      !TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !SystemTimeToFileTime(&utc, &target))
    throw std::runtime_error("bad clock start: " + when);
  GetSystemTimeAsFileTime(&now);
  auto value = [](const FILETIME& t) {
    return static_cast<long long>((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) |
                                  t.dwLowDateTime);
  };
  return (value(target) - value(now)) / 10000;
}

// The running processes whose image is exactly path, whatever its letter
// case; each found is handed to take, which keeps it open by returning true.
template <class Take>
void ProcessesByImage(const std::wstring& path, Take take) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  for (BOOL ok = Process32FirstW(snap, &entry); ok; ok = Process32NextW(snap, &entry)) {
    HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, entry.th32ProcessID);
    if (!process) continue;
    wchar_t image[MAX_PATH * 4];
    DWORD size = MAX_PATH * 4;
    const bool same =
        QueryFullProcessImageNameW(process, 0, image, &size) && !lstrcmpiW(image, path.c_str());
    if (!same || !take(process, entry.th32ProcessID)) CloseHandle(process);
  }
  CloseHandle(snap);
}

// The first running process whose image is exactly path.
HANDLE OpenProcessByImage(const std::wstring& path, DWORD& pid) {
  HANDLE found = nullptr;
  ProcessesByImage(path, [&](HANDLE process, DWORD id) {
    if (found) return false;
    found = process;
    pid = id;
    return true;
  });
  return found;
}

}  // namespace

UnicodeFolder::UnicodeFolder(const char* tag, const std::string& name)
    : base_(MakeTempFolder(tag)), path_(Utf16(base_)) {
  size_t start = 0;
  for (;;) {
    size_t end = name.find('\\', start);
    path_ += L"\\" + Utf16(name.substr(start, end - start));
    if (!CreateDirectoryW(path_.c_str(), nullptr))
      throw std::runtime_error("cannot make the folder " + name);
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

UnicodeFolder::UnicodeFolder(const UnicodeFolder& parent, const std::string& name)
    : path_(parent.Path(name)) {
  if (!CreateDirectoryW(path_.c_str(), nullptr))
    throw std::runtime_error("cannot make the folder " + name);
}

UnicodeFolder::~UnicodeFolder() { DeleteTreeW(base_.empty() ? path_ : Utf16(base_)); }

ProgramInUnicodeFolder::ProgramInUnicodeFolder(
    const std::string& exePath, const std::string& folderName,
    const std::vector<std::pair<std::string, std::string>>& files, const std::string& clockStart,
    const std::vector<std::string>& environment, const UnicodeFolder* parent)
    : folder_(parent ? UnicodeFolder(*parent, folderName) : UnicodeFolder("names", folderName)),
      shortFolder_(ShortPath(folder_.Path())) {
  const std::string source = exePath[0] == '/' ? DosPath(exePath) : exePath;
  exe_ = folder_.Path(source.substr(source.find_last_of("\\/") + 1));
  const std::wstring& exe = exe_;
  if (!CopyFileW(Utf16(source).c_str(), exe.c_str(), FALSE))
    throw std::runtime_error("cannot copy " + source);
  for (const auto& file : files) {
    const std::string path = shortFolder_ + "\\" + file.first;
    CreateDirectoryA(path.substr(0, path.find_last_of('\\')).c_str(), nullptr);
    WriteWholeFile(path, file.second);
  }

  std::vector<std::string> extra = environment;
  if (!clockStart.empty()) {
    clockOffsetMs_ = MsUntilLocalTime(clockStart);
    for (const std::string& entry : FakeClockEnvironment(clockOffsetMs_)) extra.push_back(entry);
  }
  environment_ = extra.empty() ? "" : EnvironmentWith(extra);
  Launch();
  // The program is found by its image; given a 32-bit exe, the loader bears
  // its name for a moment before the exe runs in a process of its own.
  WaitFor(
      [&] {
        DWORD pid = 0;
        HANDLE process = OpenProcessByImage(exe, pid);
        if (process && pid != pid_) {
          if (process_) CloseHandle(process_);
          process_ = process;
          pid_ = pid;
        } else if (process) {
          CloseHandle(process);
        }
        if (!process_) return false;
        auto forms = TopWindows(pid_, "TForm1");
        main_ = forms.empty() ? nullptr : forms.front();
        return main_ != nullptr;
      },
      30000);
  if (!main_) {
    if (process_) {
      TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    throw std::runtime_error("the program in " + folderName + " showed no main window");
  }
}

ProgramInUnicodeFolder::~ProgramInUnicodeFolder() {
  DWORD exitCode = 0;
  if (!Running() && GetExitCodeProcess(process_, &exitCode) && AppUnderTest::onCrash) {
    const std::string crash = CrashDescription(exitCode);
    if (!crash.empty()) AppUnderTest::onCrash("the program in a Unicode folder: " + crash);
  }
  TerminateProcess(process_, 1);
  WaitForSingleObject(process_, 5000);
  CloseHandle(process_);
}

void ProgramInUnicodeFolder::Launch() const {
  char loader[MAX_PATH] = "/usr/lib/wine/wine64";
  GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
  std::string env = environment_;
  std::string command = std::string(loader) + " " + Utf8(exe_.substr(exe_.find_last_of(L'\\') + 1));
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(DosPath(loader).c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                      env.empty() ? nullptr : env.data(), shortFolder_.c_str(), &si, &pi))
    throw std::runtime_error("cannot start " + command);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

void ProgramInUnicodeFolder::StartAgain() const { Launch(); }

int ProgramInUnicodeFolder::Processes() const {
  int count = 0;
  ProcessesByImage(exe_, [&](HANDLE, DWORD) {
    ++count;
    return false;
  });
  return count;
}

bool ProgramInUnicodeFolder::Running() const {
  return WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

std::string ProgramInUnicodeFolder::ReadFile(const std::string& relative) const {
  return ReadWholeFile(shortFolder_ + "\\" + relative);
}

}  // namespace e2e
