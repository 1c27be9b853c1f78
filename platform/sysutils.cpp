#include "platform/sysutils.h"

#include <climits>

#include "platform/errors.h"
#include "platform/native.h"

std::string IntToStr(int value) { return std::to_string(value); }

int StrToInt(const std::string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  bool digits = false;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    digits = true;
    if (value > INT_MAX) break;
  }
  if (!digits || at != text.size() || value > INT_MAX) {
    throw EConvertError("'" + text + "' is not a valid integer value");
  }
  return static_cast<int>(negative ? -value : value);
}

namespace {
size_t LastSeparator(const std::string& path) { return path.find_last_of("\\:/"); }
}  // namespace

std::string ExtractFilePath(const std::string& path) {
  size_t at = LastSeparator(path);
  return at == std::string::npos ? "" : path.substr(0, at + 1);
}

std::string ExcludeTrailingBackslash(const std::string& path) {
  bool driveRoot = path.size() == 3 && path[1] == ':';
  if (!path.empty() && path.back() == '\\' && !driveRoot) return path.substr(0, path.size() - 1);
  return path;
}

std::string ProgramFolder() { return ExtractFilePath(native::ProgramPath()); }
