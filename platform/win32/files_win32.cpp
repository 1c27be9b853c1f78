// The Windows half of the profile file, files and folders, the ANSI code
// page and the file dialog. Unicode texts of
// the backend's interface are UTF-8; Windows' own are UTF-16.
#include <windows.h>

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/win32/backend_win32.h"
#include "platform/win32/trace.h"

using namespace native::win32;

namespace native {
namespace {

// UTF-16 text with a null character after it, for Windows' calls. A vector,
// not a wide string, keeps the library's wide strings out of the exe.
using Wide = std::vector<wchar_t>;

Wide Utf16(const Utf8& text, size_t room = 0) {
  const std::string& utf8 = text.Bytes();
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  Wide wide(std::max<size_t>(length + 1, room), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), length);
  return wide;
}

// The text up to its null character.
Utf8 FromUtf16(const wchar_t* utf16) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, utf16, -1, nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16, -1, text.data(), length, nullptr, nullptr);
  text.resize(length > 0 ? length - 1 : 0);
  return Utf8(std::move(text));
}

}  // namespace

// ---- the ANSI code page

bool UnicodeToAnsi(const Utf8& text, std::string& ansi) {
  const Wide wide = Utf16(text);
  const int size = static_cast<int>(wide.size()) - 1;
  // Where the code page is UTF-8 every letter has its spelling, and Windows
  // takes neither the flag nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* askUsedDefault = utf8 ? nullptr : &usedDefault;
  const int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, askUsedDefault);
  ansi.assign(length, '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), length, nullptr,
                      askUsedDefault);
  return !usedDefault && (length > 0 || size == 0);
}

Utf8 AnsiToUnicode(const std::string& ansi) {
  const int size = static_cast<int>(ansi.size());
  const int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  Wide wide(length + 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
  return FromUtf16(wide.data());
}

bool IsLeadByte(unsigned char byte) { return IsDBCSLeadByte(byte); }

// ---- profile files

std::string IniRead(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& fallback) {
  char value[2048];
  DWORD length = GetPrivateProfileStringA(section.c_str(), key.c_str(), fallback.c_str(), value,
                                          sizeof value, path.c_str());
  return std::string(value, length);
}

bool IniWrite(const std::string& path, const std::string& section, const std::string& key,
              const std::string& value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), path.c_str());
}

// ---- files and folders

Utf8 ProgramPath() {
  Wide path(32768, L'\0');  // room for the longest path Windows has
  GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size() - 1));
  return FromUtf16(path.data());
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

Utf8 GetCurrentDir() {
  Wide path(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
  GetCurrentDirectoryW(static_cast<DWORD>(path.size() - 1), path.data());
  return FromUtf16(path.data());
}

bool SetCurrentDir(const std::string& path) { return SetCurrentDirectoryA(path.c_str()); }

// The wide listing: the ANSI one spells a letter its code page lacks as '?'.
std::vector<Utf8> FindFiles(const Utf8& pattern) {
  std::vector<Utf8> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Utf16(pattern).data(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(FromUtf16(found.cFileName));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

Utf8 ShortPathName(const Utf8& path) {
  const Wide longPath = Utf16(path);
  Wide shortPath(GetShortPathNameW(longPath.data(), nullptr, 0) + 1, L'\0');
  const DWORD length =
      GetShortPathNameW(longPath.data(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  return length > 0 && length < shortPath.size() ? FromUtf16(shortPath.data()) : Utf8();
}

namespace {

// Windows 8 and later answer FileIdInfo (FILE_ID_INFO: the volume's 64-bit
// serial number and the file's 128-bit id, unique on ReFS too, where the
// 64-bit file index is not); Vista and 7 have the call but not the class,
// Windows older than Vista not the call.
bool FileIdOf(HANDLE file, FolderIdentity& identity) {
  static const auto query = SystemFunction<decltype(&GetFileInformationByHandleEx)>(
      "kernel32.dll", "GetFileInformationByHandleEx");
  FILE_ID_INFO info;
  if (!query || !query(file, FileIdInfo, &info, sizeof info)) return false;
  static_assert(sizeof info.FileId.Identifier == 16);
  identity.volumeSerial = info.VolumeSerialNumber;
  std::memcpy(&identity.fileIdLow, info.FileId.Identifier, 8);
  std::memcpy(&identity.fileIdHigh, info.FileId.Identifier + 8, 8);
  return true;
}

bool FileIndexOf(HANDLE file, FolderIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  identity.volumeSerial = info.dwVolumeSerialNumber;
  identity.fileIdLow = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  identity.fileIdHigh = 0;
  return true;
}

bool HasFileId(const FolderIdentity& identity) {
  return identity.fileIdLow != 0 || identity.fileIdHigh != 0;
}

// The folder's path as its volume has it, whichever path led there (short
// names, a substitute or mapped drive), in upper case, as NTFS and SMB
// compare names; the path given where Windows has no such call (before Vista)
// or it fails.
Utf8 FinalPathOf(HANDLE folder, const Utf8& given) {
  static const auto finalPath = SystemFunction<decltype(&GetFinalPathNameByHandleW)>(
      "kernel32.dll", "GetFinalPathNameByHandleW");
  Wide path;
  if (const DWORD room = finalPath ? finalPath(folder, nullptr, 0, FILE_NAME_NORMALIZED) : 0) {
    path.assign(room, L'\0');
    if (finalPath(folder, path.data(), room, FILE_NAME_NORMALIZED) >= room) path.clear();
  }
  if (path.empty()) path = Utf16(given);
  CharUpperBuffW(path.data(), static_cast<DWORD>(std::wcslen(path.data())));
  return FromUtf16(path.data());
}

}  // namespace

// Two paths lead to one folder when its volume's serial number and its file
// id agree ("GetFileInformationByHandleEx", "FILE_ID_INFO"; else
// "GetFileInformationByHandle"). Opening a folder needs backup semantics; a
// junction leads to its target. "Support for file IDs is file
// system-specific": where both give zero, the folder's final path tells.
bool IdentifyFolder(const Utf8& path, FolderIdentity& identity) {
  HANDLE folder = CreateFileW(Utf16(path).data(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE) return false;
  FolderIdentity byId{}, byIndex{};
  const bool idAnswered = FileIdOf(folder, byId);
  const bool indexAnswered = !HasFileId(byId) && FileIndexOf(folder, byIndex);
  const char* by = nullptr;
  if (HasFileId(byId)) {
    identity = byId;
    by = "FileIdInfo";
  } else if (HasFileId(byIndex)) {
    identity = byIndex;
    by = "FileIndex";
  } else if (idAnswered || indexAnswered) {
    identity = idAnswered ? byId : byIndex;
    identity.path = FinalPathOf(folder, path);
    by = "FinalPath";
  }
  CloseHandle(folder);
  trace::Line("IdentifyFolder %s", by ? by : "failed");
  return by != nullptr;
}

// ---- the file dialog

bool OpenFileDialog(OpenFileArgs& args) {
  Wide filter = Utf16(args.filter + "|");  // "a|b|c|d" becomes "a\0b\0c\0d\0\0"
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  const Wide title = Utf16(args.title);
  const Wide initialDir = Utf16(args.initialDir);
  Wide file = Utf16(args.fileName, 32768);
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(args.owner);
  ofn.lpstrFilter = filter.data();
  ofn.nFilterIndex = args.filterIndex;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = args.initialDir.Empty() ? nullptr : initialDir.data();
  ofn.lpstrTitle = title.data();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // Imported at start, the dialog's library would bring Wine's printing
  // stack into every run.
  static const auto getOpenFileName =
      SystemFunction<BOOL(WINAPI*)(OPENFILENAMEW*)>("comdlg32.dll", "GetOpenFileNameW");
  if (!getOpenFileName || !getOpenFileName(&ofn)) return false;
  args.fileName = FromUtf16(file.data());
  args.filterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

}  // namespace native
