// Text, number, file and folder functions.
#pragma once
#include <string>
#include <vector>

std::string IntToStr(int value);
// Decimal digits with an optional sign; anything else raises EConvertError.
int StrToInt(const std::string& text);

std::string ExtractFilePath(const std::string& path);  // up to and with the last separator
std::string ExcludeTrailingBackslash(const std::string& path);  // "C:\" keeps its separator
std::string ProgramFolder();  // the running program's folder, with its separator
bool FileExists(const std::string& path);  // a file, not a folder
bool DirectoryExists(const std::string& path);
std::string GetCurrentDir();
bool SetCurrentDir(const std::string& path);
// The names of the entries matching pattern ("*", "?"), whatever their attributes.
std::vector<std::string> FindFiles(const std::string& pattern);
