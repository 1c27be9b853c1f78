// The test build's trace file (see trace.h).
#include "platform/win32/trace.h"

#include <windows.h>

#include <cstdio>

namespace trace {
namespace {

std::string TracePath() {
  char exe[MAX_PATH * 4];
  std::string path(exe, GetModuleFileNameA(nullptr, exe, sizeof exe));
  return path.substr(0, path.find_last_of('\\') + 1) + "destolo-trace.txt";
}

}  // namespace

void Line(const std::string& text) {
  FILETIME utc, local;
  GetSystemTimePreciseAsFileTime(&utc);
  FileTimeToLocalFileTime(&utc, &local);
  SYSTEMTIME time;
  FileTimeToSystemTime(&local, &time);
  const ULONGLONG ticks = (ULONGLONG(local.dwHighDateTime) << 32) | local.dwLowDateTime;
  const unsigned microseconds = static_cast<unsigned>(ticks / 10 % 1000000);
  static const std::string path = TracePath();
  if (FILE* out = std::fopen(path.c_str(), "a")) {
    std::fprintf(out, "%02u:%02u:%02u.%06u %s\n", time.wHour, time.wMinute, time.wSecond,
                 microseconds, text.c_str());
    std::fclose(out);
  }
}

}  // namespace trace
