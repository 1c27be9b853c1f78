// Launched by the alarm in the end-to-end tests: writes the local time and its
// working folder (UTF-8) to "launched.txt" in its own folder, then ends. Wide
// calls, so that it works in a folder of any name. Built as a GUI program, so
// that it shows no console window.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
  wchar_t exe[MAX_PATH], cwd[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  GetCurrentDirectoryW(MAX_PATH, cwd);
  std::wstring path(exe);
  path = path.substr(0, path.find_last_of(L'\\') + 1) + L"launched.txt";
  char folder[MAX_PATH * 4];
  WideCharToMultiByte(CP_UTF8, 0, cwd, -1, folder, sizeof folder, nullptr, nullptr);
  SYSTEMTIME now;
  GetLocalTime(&now);
  if (FILE* out = _wfopen(path.c_str(), L"a")) {
    std::fprintf(out, "%02d:%02d:%02d.%03d|%s\n", now.wHour, now.wMinute, now.wSecond,
                 now.wMilliseconds, folder);
    std::fclose(out);
  }
  return 0;
}
