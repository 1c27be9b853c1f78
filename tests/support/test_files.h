// Files for tests that run on both backends: a fresh folder, raw reads and
// writes, all with Windows paths in Unicode (UTF-8), so that a test can name
// any file.
#pragma once
#include <string>

namespace testfiles {
std::string FreshFolder();                                      // ends with its separator
void Write(const std::string& path, const std::string& bytes);  // makes the folders
std::string Read(const std::string& path);                      // "" when missing
}  // namespace testfiles
