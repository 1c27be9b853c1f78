// Launched by the alarm in the end-to-end tests: writes the local time and its
// working folder to "launched.txt" in its own folder, then ends.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  char exe[MAX_PATH], cwd[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  GetCurrentDirectoryA(sizeof cwd, cwd);
  std::string path(exe);
  path = path.substr(0, path.find_last_of('\\') + 1) + "launched.txt";
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (FILE* out = std::fopen(path.c_str(), "a")) {
    std::fprintf(out, "%02d:%02d:%02d.%03d|%s\n", now.wHour, now.wMinute, now.wSecond,
                 now.wMilliseconds, cwd);
    std::fclose(out);
  }
  return 0;
}
