// The test build's trace file (see trace.h).
#include "platform/win32/trace.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace trace {
namespace {

// Named in UTF-16, where the last '\\' is the separator in every code page
// and every folder name can be spelled.
std::wstring TracePath() {
  wchar_t exe[MAX_PATH * 4];
  std::wstring path(exe, GetModuleFileNameW(nullptr, exe, MAX_PATH * 4));
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"destolo-trace.txt";
}

}  // namespace

void Write(const char* text) {
  FILETIME utc, local;
  GetSystemTimePreciseAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME time;
  FileTimeToSystemTime(&local, &time);
  const ULONGLONG ticks = (ULONGLONG(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  const unsigned microseconds = static_cast<unsigned>(ticks / 10 % 1000000);
  static const std::wstring path = TracePath();
  if (FILE* out = _wfopen(path.c_str(), L"a")) {
    std::fprintf(out, "%02u:%02u:%02u.%06u %s\n", time.wHour, time.wMinute, time.wSecond,
                 microseconds, text);
    std::fclose(out);
  }
}

}  // namespace trace
