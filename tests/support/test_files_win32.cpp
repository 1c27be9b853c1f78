#include <windows.h>

#include <cstdio>
#include <vector>

#include "tests/support/test_files.h"

namespace {
std::vector<wchar_t> Utf16(const std::string& utf8) {
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::vector<wchar_t> text(length + 1, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), length);
  return text;
}
}  // namespace

namespace testfiles {
std::string FreshFolder() {
  static int made = 0;
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "destolo-test-" + std::to_string(GetCurrentProcessId()) +
                       "-" + std::to_string(++made) + "\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}
void Write(const std::string& path, const std::string& bytes) {
  for (size_t at = path.find('\\', 3); at != std::string::npos; at = path.find('\\', at + 1)) {
    CreateDirectoryW(Utf16(path.substr(0, at)).data(), nullptr);  // the folders on the way
  }
  if (FILE* file = _wfopen(Utf16(path).data(), L"wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
}
std::string Read(const std::string& path) {
  std::string bytes;
  if (FILE* file = _wfopen(Utf16(path).data(), L"rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
      bytes.append(buffer, got);
    std::fclose(file);
  }
  return bytes;
}
bool UseCodePage(int codePage) { return GetACP() == static_cast<UINT>(codePage); }
}  // namespace testfiles
