#include "tests/e2e/e2e_support.h"

#include <winternl.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace e2e {

long long ProcField(const std::string& text, const char* key) {
  size_t at = text.find(std::string(key) + ":");
  if (at == std::string::npos) return -1;
  return std::strtoll(text.c_str() + at + std::strlen(key) + 1, nullptr, 10);
}

Files ShippedLanguageFiles() {
  Files files;
  const std::string lang = DosPath(DESTOLO_LANG_DIR);
  for (const std::string& name : FolderEntries(lang))
    files.emplace_back("Lang\\" + name, ReadWholeFile(lang + "\\" + name));
  if (files.empty()) throw std::runtime_error("no language files in " + lang);
  return files;
}

Files ShippedLanguageFile(const std::string& language) {
  const std::string path = DosPath(DESTOLO_LANG_DIR) + "\\" + language + ".ini";
  std::string content = ReadWholeFile(path);
  if (content.empty()) throw std::runtime_error("missing " + path);
  return {{"Lang\\" + language + ".ini", content}};
}

std::string ShippedText(const std::string& language, const std::string& section,
                        const std::string& key) {
  const std::string path = DosPath(DESTOLO_LANG_DIR) + "\\" + language + ".ini";
  char value[2048];
  DWORD n =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", value, sizeof value, path.c_str());
  if (n == 0) throw std::runtime_error("no " + section + "/" + key + " in " + path);
  return std::string(value, n);
}

std::string OptionsFile(const std::string& soundFile, const std::string& softwareFile) {
  return "[Destolo]\r\nSound file=" + soundFile + "\r\nSoftware file=" + softwareFile + "\r\n";
}

Files QuietStart(const std::string& soundFile, const std::string& softwareFile) {
  Files files = ShippedLanguageFile("English");
  files.emplace_back("opzioni.ini", OptionsFile(soundFile, softwareFile));
  return files;
}

std::string ToneWav(double seconds) {
  const uint32_t rate = 22050, bytesPerSample = 2;
  const uint32_t samples = static_cast<uint32_t>(seconds * rate);
  const uint32_t dataSize = samples * bytesPerSample;
  std::string wav;
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [&](uint16_t v) {
    for (int i = 0; i < 2; ++i) wav += static_cast<char>(v >> (8 * i));
  };
  wav += "RIFF";
  u32(36 + dataSize);
  wav += "WAVEfmt ";
  u32(16);  // size of the format chunk
  u16(1);   // PCM
  u16(1);   // mono
  u32(rate);
  u32(rate * bytesPerSample);  // bytes per second
  u16(bytesPerSample);         // block align
  u16(8 * bytesPerSample);     // bits per sample
  wav += "data";
  u32(dataSize);
  for (uint32_t i = 0; i < samples; ++i)
    u16(static_cast<uint16_t>((i / 25) % 2 ? 8000 : -8000));  // 441 Hz
  return wav;
}

TempFolder::TempFolder(const char* tag) : path_(MakeTempFolder(tag)) {}

TempFolder::~TempFolder() { DeleteTree(path_); }

void Broadcast(const AppUnderTest& app, UINT msg, WPARAM wParam) {
  for (HWND window : TopWindows(app.Pid()))
    SendMessageTimeoutA(window, msg, wParam, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
}

std::string LinuxProcessFolder(const AppUnderTest& app) {
  return LinuxProcessFolder(app.Folder());  // a folder unique to this run
}

SoundFileWatch::SoundFileWatch(const AppUnderTest& app, const std::string& soundFile) {
  procFolder_ = LinuxProcessFolder(app);

  // Wine gives a file's Linux inode as its file index.
  HANDLE file = CreateFileA(soundFile.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  BY_HANDLE_FILE_INFORMATION info = {};
  bool ok = file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot read the file index of " + soundFile);
  inode_ = (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  size_ = (static_cast<long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

long long SoundFileWatch::Position() const {
  const std::string fdinfo = procFolder_ + "\\fdinfo";
  for (const std::string& fd : FolderEntries(fdinfo)) {
    std::string info = ReadWholeFile(fdinfo + "\\" + fd);
    if (ProcField(info, "ino") == static_cast<long long>(inode_)) return ProcField(info, "pos");
  }
  return -1;
}

bool SoundFileWatch::WaitOpen(DWORD timeoutMs) const {
  return WaitFor([&] { return Position() >= 0; }, timeoutMs);
}

bool SoundFileWatch::WaitStartedOver(DWORD timeoutMs) const {
  bool sawEnd = false;
  return WaitFor(
      [&] {
        long long pos = Position();
        if (pos == size_) sawEnd = true;
        return sawEnd && pos >= 0 && pos < size_;
      },
      timeoutMs);
}

bool SoundFileWatch::WaitMoved(long long from, DWORD timeoutMs) const {
  return WaitFor([&] { return Position() != from; }, timeoutMs);
}

std::string ExeUnderTest() {
  char path[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("DESTOLO_E2E_EXE", path, sizeof path);
  return n > 0 && n < sizeof path ? std::string(path, n) : std::string(DESTOLO_EXE);
}

std::string TracedExeUnderTest() {
  const std::string exe = ExeUnderTest();
  if (exe == DESTOLO_EXE) return DESTOLO_TRACED_EXE;
  return exe.substr(0, exe.find_last_of("/\\") + 1) + "Destolo_traced.exe";
}

std::vector<std::string> TraceReader::NewLines() {
  std::vector<std::string> lines;
  const std::string text = app_.ReadFile("destolo-trace.txt");
  for (size_t at = read_; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) break;
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = line.substr(line.find(' ') + 1);
    if (line.find(filter_) != std::string::npos) lines.push_back(line);
    read_ = at = end + 1;
  }
  return lines;
}

std::vector<std::string> TraceReader::NextLines(DWORD timeoutMs) {
  std::vector<std::string> lines;
  WaitFor([&] { return !(lines = NewLines()).empty(); }, timeoutMs);
  for (bool more = !lines.empty(); more;) {
    ::Sleep(300);
    std::vector<std::string> next = NewLines();
    lines.insert(lines.end(), next.begin(), next.end());
    more = !next.empty();
  }
  return lines;
}

std::vector<std::string> TraceReader::WaitLines(size_t count, DWORD timeoutMs) {
  std::vector<std::string> lines;
  WaitFor(
      [&] {
        for (const std::string& line : NewLines()) lines.push_back(line);
        return lines.size() >= count;
      },
      timeoutMs);
  return lines;
}

AppUnderTest::Options ProgramOptions(const Files& files, const std::string& clockStart) {
  AppUnderTest::Options options;
  options.exePath = ExeUnderTest();
  options.files = files;
  options.clockStart = clockStart;
  return options;
}

unsigned long HandleCount(DWORD pid) {
  using Query = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
  static const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
  std::vector<char> buffer(1 << 20);
  ULONG length = 0;
  if (!query || query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                      &length) != 0)
    return 0;
  for (size_t at = 0;;) {
    auto* info = reinterpret_cast<SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
    if (static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(info->UniqueProcessId)) == pid)
      return info->HandleCount;
    if (!info->NextEntryOffset) return 0;
    at += info->NextEntryOffset;
  }
}

int WindowCount(DWORD pid) {
  int count = 0;
  for (HWND top : TopWindows(pid)) {
    ++count;
    EnumChildWindows(
        top, [](HWND, LPARAM counter) -> BOOL { return ++*reinterpret_cast<int*>(counter), TRUE; },
        reinterpret_cast<LPARAM>(&count));
  }
  return count;
}

}  // namespace e2e
