// The headless backend's files: Windows paths on a host folder, found whatever
// their letter case, profile (INI) files read and written like Windows'
// profile functions do, the file dialog, and the shell's launches, recorded.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/sim/backend_sim.h"

namespace fs = std::filesystem;
using namespace sim::detail;

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), Upper);
  return text;
}

bool SameName(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path + '\\') {
    if (c != '\\') {
      part += c;
    } else if (!part.empty()) {
      parts.push_back(part);
      part.clear();
    }
  }
  return parts;
}

// The drive letter and the folders of a full path, with "." and ".." applied.
std::vector<std::string> Parts(const std::string& windowsPath) {
  std::string full = FullPath(windowsPath);
  std::vector<std::string> parts;
  for (const std::string& part : Split(full)) {
    if (part == "..") {
      if (parts.size() > 1) parts.pop_back();
    } else if (part != ".") {
      parts.push_back(part);
    }
  }
  return parts;
}

// The host name of one part inside folder: the exact name if it exists, else
// one that differs only in letter case, else the name as given.
std::string HostName(const fs::path& folder, const std::string& name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return name;
  for (auto& entry : fs::directory_iterator(folder, error)) {
    std::string found = entry.path().filename().string();
    if (SameName(found, name)) return found;
  }
  return name;
}

fs::path Host(const std::string& windowsPath) {
  if (windowsPath.empty()) return {};
  auto parts = Parts(windowsPath);
  fs::path host = TheWorld().root / parts.front().substr(0, 1);
  for (size_t at = 1; at < parts.size(); ++at) host /= HostName(host, parts[at]);
  return host;
}

// Windows' wildcard match: '*' any run, '?' one character, letter case ignored.
bool Matches(const char* pattern, const char* name) {
  if (*pattern == '\0') return *name == '\0';
  if (*pattern == '*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (*name == '\0') return false;
  return (*pattern == '?' || Upper(*pattern) == Upper(*name)) && Matches(pattern + 1, name + 1);
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  if (Matches(pattern.c_str(), name.c_str())) return true;
  // "name.*" also finds a name without an extension, as "*.*" finds every name.
  size_t size = pattern.size();
  return size >= 2 && pattern.compare(size - 2, 2, ".*") == 0 &&
         Matches(pattern.substr(0, size - 2).c_str(), name.c_str());
}

std::string Load(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

namespace sim::detail {

std::string FullPath(const std::string& windowsPath) {
  std::string path = windowsPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  const std::string& current = TheWorld().currentDir;
  if (path.size() >= 2 && path[1] == ':') {
    std::string drive(1, Upper(path[0]));
    std::string rest = path.substr(2);
    if (!rest.empty() && rest[0] == '\\') return drive + ":" + rest;
    // "D:name" is relative to the current folder only on the current drive.
    return (Upper(current[0]) == drive[0] ? current : drive + ":") + "\\" + rest;
  }
  if (!path.empty() && path[0] == '\\') return current.substr(0, 2) + path;
  return current + "\\" + path;
}

std::string FileKey(const std::string& windowsPath) {
  auto parts = Parts(windowsPath);
  std::string key;
  for (auto& part : parts) key += UpperCase(part) + "\\";
  return key;
}

void MakeFolders() {
  for (const char* folder : {"C:\\Destolo", "C:\\Users\\Test", "C:\\Windows"}) {
    sim::MakeDir(folder);
  }
}

}  // namespace sim::detail

namespace sim {

std::string Root() { return TheWorld().root.string(); }
std::string HostPath(const std::string& windowsPath) { return Host(windowsPath).string(); }

void MakeDir(const std::string& windowsPath) { fs::create_directories(Host(windowsPath)); }

void WriteFile(const std::string& windowsPath, const std::string& bytes) {
  fs::path file = Host(windowsPath);
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& windowsPath) { return Load(Host(windowsPath)); }

void SetReadOnly(const std::string& windowsPath, bool readOnly) {
  if (readOnly) {
    TheWorld().readOnly.insert(FileKey(windowsPath));
  } else {
    TheWorld().readOnly.erase(FileKey(windowsPath));
  }
}

}  // namespace sim

// ---- files and folders

namespace native {

// The program of the process that runs now (instance_sim.cpp).
std::string ProgramPath() { return TheWorld().processes[TheWorld().process].programPath; }

bool FileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_regular_file(Host(path), error);
}

bool DirectoryExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && fs::is_directory(Host(path), error);
}

std::string GetCurrentDir() { return TheWorld().currentDir; }

bool SetCurrentDir(const std::string& path) {
  if (!DirectoryExists(path)) return false;
  auto parts = Parts(path);
  std::string full = parts.front();
  for (size_t at = 1; at < parts.size(); ++at) full += "\\" + parts[at];
  TheWorld().currentDir = parts.size() == 1 ? full + "\\" : full;
  return true;
}

std::vector<std::string> FindFiles(const std::string& pattern) {
  std::string full = FullPath(pattern);
  size_t cut = full.find_last_of('\\');
  std::string folder = full.substr(0, cut + 1), wildcard = full.substr(cut + 1);
  std::error_code error;
  fs::path host = Host(folder);
  if (!fs::is_directory(host, error)) return {};
  std::vector<std::string> names;
  if (Parts(folder).size() > 1) names = {".", ".."};  // every folder but a drive's root has them
  for (auto& entry : fs::directory_iterator(host, error)) {
    names.push_back(entry.path().filename().string());
  }
  names.erase(
      std::remove_if(names.begin(), names.end(),
                     [&](const std::string& name) { return !MatchesPattern(wildcard, name); }),
      names.end());
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(UpperCase(a), a) < std::make_pair(UpperCase(b), b);
  });
  return names;
}

}  // namespace native

// ---- profile (INI) files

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

// A name without any folder is a file of the Windows folder.
std::string ProfilePath(const std::string& path) {
  if (path.find_first_of("\\/:") == std::string::npos) return "C:\\Windows\\" + path;
  return path;
}

}  // namespace

namespace native {

std::string IniRead(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  std::string file = ProfilePath(path);
  if (!FileExists(file)) return DefaultValue(fallback);
  auto lines = SplitLines(Load(Host(file)));
  Place place = Locate(lines, section, key);
  if (place.key < 0) return DefaultValue(fallback);
  const std::string& text = lines[place.key].text;
  std::string value = Unquote(TrimBlanks(text.substr(text.find('=') + 1)));
  return value.substr(0, kValueMax);
}

bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  std::string file = ProfilePath(path);
  fs::path host = Host(file);
  std::error_code error;
  if (TheWorld().readOnly.count(FileKey(file)) || fs::is_directory(host, error) ||
      !fs::is_directory(host.parent_path(), error)) {
    return false;
  }
  auto lines = FileExists(file) ? SplitLines(Load(host)) : std::vector<Line>{};
  Place place = Locate(lines, section, key);
  auto terminateBefore = [&](size_t at) {
    if (at > 0 && lines[at - 1].end.empty()) lines[at - 1].end = "\r\n";
  };
  if (place.key >= 0) {
    std::string& text = lines[place.key].text;
    text = text.substr(0, text.find('=') + 1) + value;
  } else if (place.header >= 0) {
    size_t at = (place.lastKey >= 0 ? place.lastKey : place.header) + 1;
    terminateBefore(at);
    lines.insert(lines.begin() + at, Line{key + "=" + value, "\r\n"});
  } else {
    terminateBefore(lines.size());
    lines.push_back({"[" + section + "]", "\r\n"});
    lines.push_back({key + "=" + value, "\r\n"});
  }
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  for (const Line& line : lines) out << line.text << line.end;
  return static_cast<bool>(out);
}

}  // namespace native

// ---- the file dialog

namespace native {

bool OpenFileDialog(OpenFileArgs& args) {
  TheWorld().fileDialogs.push_back(args);
  auto handler = TheWorld().onFileDialog;
  return Modal(args.owner, [&] { return handler ? handler(args) : false; });
}

}  // namespace native

namespace sim {

void OnFileDialog(std::function<bool(native::OpenFileArgs&)> handler) {
  TheWorld().onFileDialog = std::move(handler);
}
const std::vector<native::OpenFileArgs>& FileDialogs() { return TheWorld().fileDialogs; }

}  // namespace sim

// ---- shell

namespace {
const native::Handle kDesktop = reinterpret_cast<native::Handle>(0x8010);
}  // namespace

namespace native {

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand) {
  // Inside a message another process sent, the shell cannot start anything.
  if (TheWorld().inSentMessage) return;
  TheWorld().launches.push_back({owner, verb, file, parameters ? parameters : "",
                                 parameters == nullptr, directory, showCommand});
}

Handle DesktopWindow() { return kDesktop; }

}  // namespace native

namespace sim {

const std::vector<Launch>& Launches() { return TheWorld().launches; }

}  // namespace sim
