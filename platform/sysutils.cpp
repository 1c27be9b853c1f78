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

// The index of the last byte of path that is one of these signs, or npos.
// Scanned from the start: only there is it known where each letter begins.
size_t LastDelimiter(const std::string& path, const std::string& delimiters) {
  size_t found = std::string::npos;
  for (size_t at = 0; at < path.size(); ++at) {
    if (native::IsLeadByte(static_cast<unsigned char>(path[at]))) {
      ++at;  // the trail byte
    } else if (delimiters.find(path[at]) != std::string::npos) {
      found = at;
    }
  }
  return found;
}

const char kSeparators[] = "\\/:";

bool EndsWithBackslash(const std::string& path) {
  return !path.empty() && LastDelimiter(path, "\\") == path.size() - 1;
}

}  // namespace

std::string ExtractFilePath(const std::string& path) {
  const size_t at = LastDelimiter(path, kSeparators);
  return at == std::string::npos ? "" : path.substr(0, at + 1);
}

std::string ExtractFileName(const std::string& path) {
  const size_t at = LastDelimiter(path, kSeparators);
  return at == std::string::npos ? path : path.substr(at + 1);
}

std::string ExtractFileExt(const std::string& path) {
  const size_t at = LastDelimiter(path, std::string(kSeparators) + ".");
  return at == std::string::npos || path[at] != '.' ? "" : path.substr(at);
}

std::string IncludeTrailingBackslash(const std::string& path) {
  return EndsWithBackslash(path) ? path : path + "\\";
}

std::string ExcludeTrailingBackslash(const std::string& path) {
  const bool driveRoot = path.size() == 3 && path[1] == ':';
  return EndsWithBackslash(path) && !driveRoot ? path.substr(0, path.size() - 1) : path;
}

Utf8 ExtractUnicodeFilePath(const Utf8& path) {
  const size_t at = path.Bytes().find_last_of("\\/");
  return at == std::string::npos ? Utf8() : Utf8(path.Bytes().substr(0, at + 1));
}

bool AnsiPath(const Utf8& unicodePath, std::string& ansi) {
  if (native::UnicodeToAnsi(unicodePath, ansi)) return true;
  const Utf8 shortPath = native::ShortPathName(unicodePath);
  return !shortPath.Empty() && native::UnicodeToAnsi(shortPath, ansi);
}

std::string ProgramFolder() {
  std::string folderPath = ExtractUnicodeFilePath(native::ProgramPath()).Bytes();
  const bool driveRoot = folderPath.size() == 3 && folderPath[1] == ':';
  if (!folderPath.empty() && !driveRoot) folderPath.pop_back();  // a root keeps its separator
  std::string folder;
  if (!AnsiPath(Utf8(folderPath), folder)) {
    throw EPathOutsideCodePage("The program's folder has no name in the code page");
  }
  return IncludeTrailingBackslash(folder);
}

std::string GetCurrentDir() {
  std::string folder;
  return AnsiPath(native::GetCurrentDir(), folder) ? folder : "";
}

// Counted in years that begin on 1 March, so the leap day ends its year; a
// 400-year era has 146097 days.
int DateToDays(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yearOfEra = y - era * 400;
  const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

void DaysToDate(int days, int& year, int& month, int& day) {
  const int z = days + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int dayOfEra = z - era * 146097;
  const int yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const int dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const int shifted = (5 * dayOfYear + 2) / 153;  // months from March
  day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  month = shifted < 10 ? shifted + 3 : shifted - 9;
  year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}
