#include <windows.h>

#include <fstream>
#include <sstream>

#include "tests/support/test_files.h"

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
    CreateDirectoryA(path.substr(0, at).c_str(), nullptr);  // the folders on the way
  }
  std::ofstream(path, std::ios::binary) << bytes;
}
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}
}  // namespace testfiles
