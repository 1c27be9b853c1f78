// The headless backend's files: Windows paths on a host folder, found whatever
// their letter case, and the file dialog.
// Names are kept in Unicode, as Windows keeps them; a name that is no 8.3
// name gets a short name when it is made, unless its volume keeps none. The
// program's ANSI calls reach every name by its short name too.
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/sim/backend_sim.h"

namespace fs = std::filesystem;
using namespace sim::detail;

char sim::detail::Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

namespace {

// Windows' upper case of the letters here: ASCII, Latin-1 and Cyrillic.
char32_t Upper(char32_t c) {
  if ((c >= U'a' && c <= U'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) ||
      (c >= 0x430 && c <= 0x44F))
    return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  return c;
}

// A Unicode name or path in upper case, to compare names as Windows does.
std::string UpperCaseName(const std::string& name) {
  std::u32string letters = Letters(name);
  std::transform(letters.begin(), letters.end(), letters.begin(),
                 [](char32_t c) { return Upper(c); });
  return ToUtf8(letters);
}

bool SameFileName(const std::string& a, const std::string& b) {
  return UpperCaseName(a) == UpperCaseName(b);
}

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

// The path with another name of a folder at its start (a substitute drive, a
// share or a drive mapped to one) spelled by the folder it stands for.
std::string Unaliased(std::string path) {
  std::replace(path.begin(), path.end(), '/', '\\');
  for (size_t round = 0; round <= TheWorld().aliases.size(); ++round) {
    bool replaced = false;
    for (const auto& [name, folder] : TheWorld().aliases) {
      const size_t size = name.size();
      if (path.size() < size || !SameFileName(path.substr(0, size), name) ||
          (path.size() > size && path[size] != '\\'))
        continue;
      path = folder + path.substr(size);
      replaced = true;
    }
    if (!replaced) break;
  }
  return path;
}

// The drive letter and the folders of a full path, with "." and ".." applied,
// reached through another name of a folder at its start.
std::vector<std::string> Parts(const std::string& windowsPath) {
  std::string full = Unaliased(FullPath(Unaliased(windowsPath)));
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

std::string ShortNameOf(const fs::path& host) {
  auto found = TheWorld().shortNames.find(host.string());
  return found == TheWorld().shortNames.end() ? "" : found->second;
}

// The host name of one part inside folder: the exact name if it exists, else
// one that differs only in letter case or has it as its short name, else the
// name as given.
std::string HostName(const fs::path& folder, const std::string& name) {
  std::error_code error;
  if (fs::exists(folder / name, error)) return name;
  for (auto& entry : fs::directory_iterator(folder, error)) {
    std::string found = entry.path().filename().string();
    if (SameFileName(found, name) || SameFileName(ShortNameOf(entry.path()), name)) return found;
  }
  return name;
}

fs::path DriveRoot(const std::string& drive) { return TheWorld().root / drive.substr(0, 1); }

bool IsFolder(const std::string& windowsPath) {
  std::error_code error;
  return !windowsPath.empty() && fs::is_directory(Host(windowsPath), error);
}

// A name that needs no short name: up to eight letters, a dot and up to three
// more, each an ASCII letter, a digit or one of the signs 8.3 names allow.
bool Is83Name(const std::string& name) {
  auto allowed = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string("!#$%&'()-@^_`{}~").find(c) != std::string::npos;
  };
  size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  return !base.empty() && base.size() <= 8 && extension.size() <= 3 &&
         (dot == std::string::npos || !extension.empty()) &&
         std::all_of(base.begin(), base.end(), allowed) &&
         std::all_of(extension.begin(), extension.end(), allowed);
}

// The short name Windows makes for a long one: its first six letters (blanks
// and dots left out), upper case, '_' for each letter outside ASCII, "~" and
// the first number free in the folder, and the first three letters of its
// extension.
std::string MakeShortName(const fs::path& host) {
  const std::u32string name = Letters(host.filename().string());
  const size_t dot = name.rfind(U'.');
  auto letters = [](const std::u32string& text, size_t most) {
    std::string picked;
    for (char32_t c : text) {
      if (picked.size() == most) break;
      if (c == U' ' || c == U'.') continue;
      picked += c < 0x80 ? Upper(static_cast<char>(c)) : '_';
    }
    return picked;
  };
  const std::string base = letters(name.substr(0, dot), 6);
  std::string extension = dot == std::u32string::npos ? "" : letters(name.substr(dot + 1), 3);
  if (!extension.empty()) extension.insert(0, ".");
  for (int number = 1;; ++number) {
    std::string candidate = base + "~" + std::to_string(number) + extension;
    std::error_code error;
    bool taken = false;
    for (auto& entry : fs::directory_iterator(host.parent_path(), error)) {
      taken = taken ||
              (entry.path() != host && (SameFileName(entry.path().filename().string(), candidate) ||
                                        SameFileName(ShortNameOf(entry.path()), candidate)));
    }
    if (!taken) return candidate;
  }
}

// A name was made on drive: it gets its short name now, if it needs one and
// the volume keeps them.
void Made(const fs::path& host, const std::string& drive) {
  if (Is83Name(host.filename().string()) || TheWorld().withoutShortNames.count(Upper(drive[0])))
    return;
  TheWorld().shortNames[host.string()] = MakeShortName(host);
}

// Makes the folders of a path that are missing.
fs::path MakeMissingFolders(const std::string& windowsPath) {
  auto parts = Parts(windowsPath);
  fs::path host = DriveRoot(parts.front());
  fs::create_directories(host);
  for (size_t at = 1; at < parts.size(); ++at) {
    host /= HostName(host, parts[at]);
    std::error_code error;
    if (fs::exists(host, error)) continue;
    fs::create_directory(host);
    Made(host, parts.front());
  }
  return host;
}

// Windows' wildcard match: '*' any run, '?' one letter, letter case ignored.
bool Matches(const char32_t* pattern, const char32_t* name) {
  if (*pattern == U'\0') return *name == U'\0';
  if (*pattern == U'*') return Matches(pattern + 1, name) || (*name && Matches(pattern, name + 1));
  if (*name == U'\0') return false;
  return (*pattern == U'?' || Upper(*pattern) == Upper(*name)) && Matches(pattern + 1, name + 1);
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
  const std::u32string wildcard = Letters(pattern), letters = Letters(name);
  if (Matches(wildcard.c_str(), letters.c_str())) return true;
  // "name.*" also finds a name without an extension, as "*.*" finds every name.
  size_t size = wildcard.size();
  return size >= 2 && wildcard.compare(size - 2, 2, U".*") == 0 &&
         Matches(wildcard.substr(0, size - 2).c_str(), letters.c_str());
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
  return UpperCaseName(Host(windowsPath).string());
}

fs::path Host(const std::string& windowsPath) {
  if (windowsPath.empty()) return {};
  auto parts = Parts(windowsPath);
  fs::path host = DriveRoot(parts.front());
  for (size_t at = 1; at < parts.size(); ++at) host /= HostName(host, parts[at]);
  return host;
}

bool IsFile(const std::string& windowsPath) {
  std::error_code error;
  return !windowsPath.empty() && fs::is_regular_file(Host(windowsPath), error);
}

bool Store(const std::string& windowsPath, const fs::path& host, const std::string& bytes) {
  std::error_code error;
  const bool made = !fs::exists(host, error);
  std::ofstream out(host, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (made && out) Made(host, Parts(windowsPath).front());
  return static_cast<bool>(out);
}

std::string Load(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void MakeFolders() {
  for (const char* folder : {"C:\\Destolo", "C:\\Users\\Test", "C:\\Windows"}) {
    sim::MakeDir(Utf8(folder));
  }
}

}  // namespace sim::detail

namespace sim {

std::string Root() { return TheWorld().root.string(); }
std::string HostPath(const Utf8& windowsPath) { return Host(windowsPath.Bytes()).string(); }

void MakeDir(const Utf8& windowsPath) { MakeMissingFolders(windowsPath.Bytes()); }

void WriteFile(const Utf8& windowsPath, const std::string& bytes) {
  auto parts = Parts(windowsPath.Bytes());
  std::string folder = parts.front();
  for (size_t at = 1; at + 1 < parts.size(); ++at) folder += "\\" + parts[at];
  fs::path parent = MakeMissingFolders(folder + "\\");
  Store(windowsPath.Bytes(), parent / HostName(parent, parts.back()), bytes);
}

std::string ReadFile(const Utf8& windowsPath) { return Load(Host(windowsPath.Bytes())); }

void SetReadOnly(const Utf8& windowsPath, bool readOnly) {
  if (readOnly) {
    TheWorld().readOnly.insert(FileKey(windowsPath.Bytes()));
  } else {
    TheWorld().readOnly.erase(FileKey(windowsPath.Bytes()));
  }
}

void SetProgramPath(const Utf8& path) {
  TheWorld().processes[TheWorld().process].programPath = path.Bytes();
}
void SetCurrentFolder(const Utf8& path) { TheWorld().currentDir = path.Bytes(); }
void KeepNoShortNames(char drive) { TheWorld().withoutShortNames.insert(Upper(drive)); }
void GiveNoFileIds(char drive) { TheWorld().withoutFileIds.insert(Upper(drive)); }

void Alias(const Utf8& name, const Utf8& folder) {
  TheWorld().aliases.emplace_back(name.Bytes(), folder.Bytes());
}

void MakeJunction(const Utf8& link, const Utf8& folder) {
  auto parts = Parts(link.Bytes());
  std::string parent = parts.front();
  for (size_t at = 1; at + 1 < parts.size(); ++at) parent += "\\" + parts[at];
  fs::create_directory_symlink(Host(folder.Bytes()),
                               MakeMissingFolders(parent + "\\") / parts.back());
}

}  // namespace sim

// ---- files and folders

namespace native {

// The program of the process that runs now (instance_sim.cpp).
Utf8 ProgramPath() { return Utf8(TheWorld().processes[TheWorld().process].programPath); }

bool FileExists(const std::string& path) { return IsFile(AnsiToUnicode(path).Bytes()); }

bool DirectoryExists(const std::string& path) { return IsFolder(AnsiToUnicode(path).Bytes()); }

Utf8 GetCurrentDir() { return Utf8(TheWorld().currentDir); }

bool SetCurrentDir(const std::string& path) {
  const std::string folder = AnsiToUnicode(path).Bytes();
  if (!IsFolder(folder)) return false;
  auto parts = Parts(folder);
  std::string full = parts.front();
  for (size_t at = 1; at < parts.size(); ++at) full += "\\" + parts[at];
  TheWorld().currentDir = parts.size() == 1 ? full + "\\" : full;
  return true;
}

// "FindFirstFileW": each name matches by its long name or its short one, and
// is listed by its long name, as it is.
std::vector<Utf8> FindFiles(const Utf8& pattern) {
  std::string full = FullPath(pattern.Bytes());
  size_t cut = full.find_last_of('\\');
  std::string folder = full.substr(0, cut + 1), wildcard = full.substr(cut + 1);
  std::error_code error;
  fs::path host = Host(folder);
  if (!fs::is_directory(host, error)) return {};
  std::vector<std::string> names;
  if (Parts(folder).size() > 1) {  // every folder but a drive's root has them
    for (const char* dots : {".", ".."}) {
      if (MatchesPattern(wildcard, dots)) names.push_back(dots);
    }
  }
  for (auto& entry : fs::directory_iterator(host, error)) {
    const std::string name = entry.path().filename().string();
    const std::string shortName = ShortNameOf(entry.path());
    if (MatchesPattern(wildcard, name) ||
        (!shortName.empty() && MatchesPattern(wildcard, shortName)))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::make_pair(UpperCaseName(a), a) < std::make_pair(UpperCaseName(b), b);
  });
  std::vector<Utf8> found;
  for (std::string& name : names) found.emplace_back(std::move(name));
  return found;
}

Utf8 ShortPathName(const Utf8& path) {
  auto parts = Parts(path.Bytes());
  fs::path host = DriveRoot(parts.front());
  std::string shortPath = parts.front();
  for (size_t at = 1; at < parts.size(); ++at) {
    host /= HostName(host, parts[at]);
    std::error_code error;
    if (!fs::exists(host, error)) return Utf8();
    const std::string shortName = ShortNameOf(host);
    shortPath += "\\" + (shortName.empty() ? host.filename().string() : shortName);
  }
  return Utf8(parts.size() == 1 ? shortPath + "\\" : shortPath);
}

// "FILE_ID_INFO", as Windows 8 and later give it: the volume's 64-bit serial
// number, here one for each drive whatever name led there, and the folder's
// 128-bit id, which on NTFS is its 64-bit file reference, here the host's
// index of the same folder, in the low half. On a drive without file ids,
// the id zero and, as the Windows backend gives it then, the final path
// ("GetFinalPathNameByHandleW": long names, the real drive) in upper case.
bool IdentifyFolder(const Utf8& path, FolderIdentity& identity) {
  std::error_code error;
  const fs::path host = fs::canonical(Host(path.Bytes()), error);
  struct stat info;
  if (error || !fs::is_directory(host, error) || stat(host.c_str(), &info) != 0) return false;
  const fs::path inRoot = host.lexically_relative(fs::canonical(TheWorld().root, error));
  const std::string drive = inRoot.empty() ? "" : inRoot.begin()->string();
  if (drive.size() != 1) return false;
  identity.volumeSerial = 0x5E1A'0000'0000'0000u | static_cast<unsigned char>(drive[0]);
  identity.fileIdLow = static_cast<uint64_t>(info.st_ino);
  identity.fileIdHigh = 0;
  identity.path = Utf8();
  if (TheWorld().withoutFileIds.count(Upper(drive[0]))) {
    identity.fileIdLow = 0;
    std::string finalPath = drive + ":";
    for (auto part = std::next(inRoot.begin()); part != inRoot.end(); ++part) {
      finalPath += "\\" + part->string();
    }
    if (finalPath.size() == 2) finalPath += "\\";  // the drive's root
    identity.path = Utf8(UpperCaseName(finalPath));
  }
  return true;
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

