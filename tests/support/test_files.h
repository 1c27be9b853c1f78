// Files for tests that run on both backends: a fresh folder, raw reads and
// writes, all with Windows paths in Unicode (UTF-8), so that a test can name
// any file.
#pragma once
#include <string>

namespace testfiles {
// Ends with its separator. The sim: in a new world (native::Startup), which
// the test ends with native::Shutdown.
std::string FreshFolder();
void Write(const std::string& path, const std::string& bytes);  // makes the folders
std::string Read(const std::string& path);                      // "" when missing
// Makes codePage (1252, 932, 936, 949, 950 or 65001) the ANSI code page of the
// calls that follow, until the next FreshFolder; false where the backend
// cannot: a Windows process has the one it started with.
bool UseCodePage(int codePage);
}  // namespace testfiles
