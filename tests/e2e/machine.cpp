#include "tests/e2e/machine.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace e2e {

double MonotonicMs() {
  static const LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

std::string DosPath(const std::string& linuxPath) {
  std::string dos = "Z:" + linuxPath;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  return dos;
}

std::string ReadWholeFile(const std::string& windowsPath) {
  std::string content;
  FILE* f = std::fopen(windowsPath.c_str(), "rb");
  if (!f) return content;
  char buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) content.append(buf, n);
  std::fclose(f);
  return content;
}

void WriteWholeFile(const std::string& windowsPath, const std::string& bytes) {
  FILE* f = std::fopen(windowsPath.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + windowsPath);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = found.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string MakeTempFolder(const char* tag) {
  static unsigned counter = 0;
  char base[MAX_PATH];
  GetTempPathA(MAX_PATH, base);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char path[MAX_PATH];
    std::snprintf(path, sizeof path, "%sdestolo-%s-%lu-%u-%lu", base, tag, GetCurrentProcessId(),
                  ++counter, GetTickCount());
    if (CreateDirectoryA(path, nullptr)) return path;
  }
  throw std::runtime_error("cannot create a temp folder (error " + std::to_string(GetLastError()) +
                           ")");
}

void DeleteTree(const std::string& path) {
  for (const std::string& name : FolderEntries(path)) {
    const std::string child = path + "\\" + name;
    if (GetFileAttributesA(child.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
      DeleteTree(child);
    } else {
      SetFileAttributesA(child.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(child.c_str());
    }
  }
  RemoveDirectoryA(path.c_str());
}

std::string LinuxProcessFolder(const std::string& commandLinePart) {
  const std::string wanted = Lower(commandLinePart);
  for (const std::string& name : FolderEntries("Z:\\proc")) {
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (Lower(ReadWholeFile("Z:\\proc\\" + name + "\\cmdline")).find(wanted) != std::string::npos)
      return "Z:\\proc\\" + name;
  }
  throw std::runtime_error("no Linux process runs " + commandLinePart);
}

std::string EnvironmentWith(const std::vector<std::string>& extra) {
  auto replaced = [&](const std::string& entry) {
    const size_t equals = entry.find('=', 1);  // "=C:=C:\\..." is named "=C:"
    if (equals == std::string::npos) return false;
    const std::string name = entry.substr(0, equals + 1);
    return std::any_of(extra.begin(), extra.end(),
                       [&](const std::string& e) { return e.compare(0, name.size(), name) == 0; });
  };
  std::string block;
  char* env = GetEnvironmentStringsA();
  for (const char* p = env; *p; p += std::strlen(p) + 1) {
    if (!replaced(p)) block.append(p).push_back('\0');
  }
  FreeEnvironmentStringsA(env);
  for (const auto& e : extra) block.append(e).push_back('\0');
  block.push_back('\0');
  return block;
}

namespace {

// "+12.345" / "-0.500": libfaketime's form for a clock shifted by ms.
std::string FakeTimeOffset(long long ms) {
  char offset[48];
  const long long abs = ms < 0 ? -ms : ms;
  std::snprintf(offset, sizeof offset, "%c%lld.%03lld", ms < 0 ? '-' : '+', abs / 1000, abs % 1000);
  return offset;
}

}  // namespace

void MoveFakeClock(const std::string& clockFile, long long offsetMs) {
  WriteWholeFile(DosPath(clockFile), FakeTimeOffset(offsetMs) + "\n");
}

std::vector<std::string> FakeClockEnvironment(long long offsetMs, const std::string& clockFile) {
  // The bridge answers the 64-bit-time calls Debian's 32-bit libfaketime
  // misses (see faketime_bridge.c); $LIB picks each library's build for
  // the loader's word size.
  for (const char* lib : {"/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                          "/usr/lib/i386-linux-gnu/faketime/libfaketime.so.1",
                          FAKETIME_BRIDGE_DIR "/lib/x86_64-linux-gnu/libfaketime_bridge.so",
                          FAKETIME_BRIDGE_DIR "/lib/i386-linux-gnu/libfaketime_bridge.so"}) {
    if (GetFileAttributesA(DosPath(lib).c_str()) == INVALID_FILE_ATTRIBUTES)
      throw std::runtime_error(std::string("missing for a fake clock: ") + lib);
  }
  std::vector<std::string> env = {
      "LD_PRELOAD=" FAKETIME_BRIDGE_DIR
      "/$LIB/libfaketime_bridge.so /usr/$LIB/faketime/libfaketime.so.1",
      "FAKETIME_DONT_FAKE_MONOTONIC=1",  // timers keep real intervals
      "NO_FAKE_STAT=1",                  // faked file times make Wine redo the prefix
  };
  if (clockFile.empty()) {
    env.push_back("FAKETIME=" + FakeTimeOffset(offsetMs));
  } else {
    // FAKETIME would win over the file; the cache would hold a moved clock
    // back for up to 10 s.
    MoveFakeClock(clockFile, offsetMs);
    env.push_back("FAKETIME_TIMESTAMP_FILE=" + clockFile);
    env.push_back("FAKETIME_NO_CACHE=1");
  }
  return env;
}

}  // namespace e2e
