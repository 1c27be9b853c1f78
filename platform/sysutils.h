// Text, number and path functions; files and folders are native:: calls.
#pragma once
#include <string>
#include <vector>

std::string IntToStr(int value);
// Decimal digits with an optional sign; anything else raises EConvertError.
int StrToInt(const std::string& text);

std::string ExtractFilePath(const std::string& path);           // up to and with the last separator
std::string ExcludeTrailingBackslash(const std::string& path);  // "C:\" keeps its separator
std::string ProgramFolder();  // the running program's folder, with its separator
