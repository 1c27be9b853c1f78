// The headless backend's profile (INI) files, read and written like Windows'
// profile functions do, on the files of files_sim.cpp; every call recorded.
#include <algorithm>

#include "platform/sim/backend_sim.h"

namespace fs = std::filesystem;
using namespace sim::detail;

namespace {

constexpr size_t kValueMax = 2047;  // what a 2048-character buffer holds

struct Line {
  std::string text;
  std::string end;  // "\r\n", "\n", "\r", or "" for a last line without one
};

// Lines end in CR LF, LF or CR alone; each keeps its own ending when written back.
std::vector<Line> SplitLines(const std::string& bytes) {
  std::vector<Line> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t stop = bytes.find_first_of("\r\n", start);
    if (stop == std::string::npos) {
      lines.push_back({bytes.substr(start), ""});
      break;
    }
    size_t width = bytes.compare(stop, 2, "\r\n") == 0 ? 2 : 1;
    lines.push_back({bytes.substr(start, stop - start), bytes.substr(stop, width)});
    start = stop + width;
  }
  return lines;
}

std::string TrimBlanks(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "[name]" gives the section's name; "name=value" the key's name.
bool SectionName(const std::string& line, std::string& name) {
  std::string text = TrimBlanks(line);
  size_t close = text.rfind(']');
  if (text.empty() || text[0] != '[' || close == std::string::npos || close == 0) return false;
  name = TrimBlanks(text.substr(1, close - 1));
  return true;
}

bool KeyName(const std::string& line, std::string& name) {
  size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  name = TrimBlanks(line.substr(0, equals));
  return true;
}

// Section and key names, ANSI bytes, letter case ignored as Windows does:
// ASCII letters only.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return Upper(x) == Upper(y); });
}

// Where a key lives: its section's header, the section's last key, the key itself.
struct Place {
  int header = -1, lastKey = -1, key = -1;
};

Place Locate(const std::vector<Line>& lines, const std::string& section, const std::string& key) {
  Place place;
  bool inside = false;
  for (int at = 0; at < static_cast<int>(lines.size()); ++at) {
    std::string name;
    if (SectionName(lines[at].text, name)) {
      if (inside) break;  // only the first section of that name counts
      inside = SameName(name, section);
      if (inside) place.header = at;
    } else if (inside && KeyName(lines[at].text, name)) {
      place.lastKey = at;
      if (place.key < 0 && SameName(name, key)) place.key = at;
    }
  }
  return place;
}

std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// Windows trims the default's trailing spaces, keeping its first character.
std::string DefaultValue(const std::string& fallback) {
  size_t last = fallback.find_last_not_of(' ');
  std::string value = fallback.substr(0, last == std::string::npos ? 1 : last + 1);
  return value.substr(0, kValueMax);
}

// A file that begins with the UTF-16 byte order mark is Unicode: Windows
// reads it so whatever the code page, hands an ANSI call the code page's
// spelling of what it reads, and writes Unicode to it ("WritePrivateProfileString":
// a file created with Unicode characters is written with Unicode characters).
// Any other file is text in the code page, read and written as its bytes.
constexpr char kUtf16Mark[] = "\xFF\xFE";

struct ProfileText {
  bool unicode;  // UTF-16 with its mark; the text is then UTF-8
  std::string text;
};

ProfileText ReadProfile(const fs::path& host) {
  std::string bytes = Load(host);
  if (bytes.compare(0, 2, kUtf16Mark) == 0) return {true, FromUtf16Le(bytes.substr(2))};
  return {false, std::move(bytes)};
}

// A name or value of an ANSI call as the file spells it, and back.
std::string InFile(const ProfileText& file, const std::string& ansi) {
  return file.unicode ? native::AnsiToUnicode(ansi).Bytes() : ansi;
}
std::string FromFile(const ProfileText& file, const std::string& text) {
  return file.unicode ? AnsiWithQuestionMarks(text) : text;
}

// A name without any folder is a file of the Windows folder.
std::string ProfilePath(const std::string& path) {
  if (path.find_first_of("\\/:") == std::string::npos) return "C:\\Windows\\" + path;
  return path;
}

}  // namespace

namespace native {

std::string IniRead(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  TheWorld().profileCalls.push_back("read " + path + " [" + section + "] " + key);
  std::string file = ProfilePath(AnsiToUnicode(path).Bytes());
  if (!IsFile(file)) return DefaultValue(fallback);
  const ProfileText profile = ReadProfile(Host(file));
  auto lines = SplitLines(profile.text);
  Place place = Locate(lines, InFile(profile, section), InFile(profile, key));
  if (place.key < 0) return DefaultValue(fallback);
  const std::string& text = lines[place.key].text;
  std::string value = Unquote(TrimBlanks(text.substr(text.find('=') + 1)));
  return FromFile(profile, value).substr(0, kValueMax);
}

bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  TheWorld().profileCalls.push_back("write " + path + " [" + section + "] " + key + "=" + value);
  std::string file = ProfilePath(AnsiToUnicode(path).Bytes());
  fs::path host = Host(file);
  std::error_code error;
  if (TheWorld().readOnly.count(FileKey(file)) || fs::is_directory(host, error) ||
      !fs::is_directory(host.parent_path(), error)) {
    return false;
  }
  const ProfileText profile = IsFile(file) ? ReadProfile(host) : ProfileText{false, ""};
  auto lines = SplitLines(profile.text);
  Place place = Locate(lines, InFile(profile, section), InFile(profile, key));
  auto terminateBefore = [&](size_t at) {
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
  };
  const std::string keyLine = InFile(profile, key) + "=" + InFile(profile, value);
  if (place.key >= 0) {
    std::string& text = lines[place.key].text;
    text = text.substr(0, text.find('=') + 1) + InFile(profile, value);
  } else if (place.header >= 0) {
    size_t at = (place.lastKey >= 0 ? place.lastKey : place.header) + 1;
    terminateBefore(at);
    lines.insert(lines.begin() + at, Line{keyLine, "\r\n"});
  } else {
    terminateBefore(lines.size());
    lines.push_back({"[" + InFile(profile, section) + "]", "\r\n"});
    lines.push_back({keyLine, "\r\n"});
  }
  std::string text;
  for (const Line& line : lines) text += line.text + line.end;
  return Store(file, host, profile.unicode ? kUtf16Mark + ToUtf16Le(text) : text);
}

}  // namespace native

namespace sim {

const std::vector<std::string>& ProfileCalls() { return TheWorld().profileCalls; }

}  // namespace sim
