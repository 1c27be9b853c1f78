// The Windows half of the profile file, files and folders, the ANSI code
// page, the file dialog, and opening a file with the shell. Unicode texts of
// the backend's interface are UTF-8; Windows' own are UTF-16.
#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>

#include "platform/win32/backend_win32.h"
#ifdef DESTOLO_TRACE
#include "platform/win32/trace.h"
#endif

namespace native {
namespace {

// A function of a system library that only some runs need, loaded on its
// first use and only from the system folder.
template <class Function>
Function SystemFunction(const char* library, const char* name) {
  char folder[MAX_PATH];
  UINT length = GetSystemDirectoryA(folder, MAX_PATH);
  std::string path = std::string(folder, length) + "\\" + library;
  HMODULE module = LoadLibraryA(path.c_str());
  return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                : nullptr;
}

std::wstring Utf16(const std::string& utf8) {
  int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(length, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  return text;
}

std::string Utf8(const std::wstring& utf16) {
  int length = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                   nullptr, 0, nullptr, nullptr);
  std::string text(length, '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), length,
                      nullptr, nullptr);
  return text;
}

}  // namespace

// ---- the ANSI code page

bool UnicodeToAnsi(const std::string& text, std::string& ansi) {
  const std::wstring wide = Utf16(text);
  const int size = static_cast<int>(wide.size());
  // Where the code page is UTF-8 every letter has its spelling, and Windows
  // takes neither the flag nor the question.
  const bool utf8 = GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* askUsedDefault = utf8 ? nullptr : &usedDefault;
  int length =
      WideCharToMultiByte(CP_ACP, flags, wide.data(), size, nullptr, 0, nullptr, askUsedDefault);
  ansi.assign(length, '\0');
  WideCharToMultiByte(CP_ACP, flags, wide.data(), size, ansi.data(), length, nullptr,
                      askUsedDefault);
  return !usedDefault && (length > 0 || wide.empty());
}

std::string AnsiToUnicode(const std::string& ansi) {
  int size = static_cast<int>(ansi.size());
  int length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, wide.data(), length);
  return Utf8(wide);
}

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

std::string ProgramPath() {
  std::wstring path(32768, L'\0');  // the longest path Windows has
  DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return Utf8(path);
}

bool FileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string GetCurrentDir() {
  std::wstring path(GetCurrentDirectoryW(0, nullptr), L'\0');
  path.resize(GetCurrentDirectoryW(static_cast<DWORD>(path.size()), path.data()));
  return Utf8(path);
}

bool SetCurrentDir(const std::string& path) { return SetCurrentDirectoryA(path.c_str()); }

std::vector<std::string> FindFiles(const std::string& pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

std::string ShortPathName(const std::string& path) {
  const std::wstring longPath = Utf16(path);
  std::wstring shortPath(GetShortPathNameW(longPath.c_str(), nullptr, 0), L'\0');
  if (shortPath.empty()) return "";
  DWORD length =
      GetShortPathNameW(longPath.c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  shortPath.resize(length < shortPath.size() ? length : 0);
  return Utf8(shortPath);
}

// ---- the file dialog

bool OpenFileDialog(OpenFileArgs& args) {
  std::wstring filter = Utf16(args.filter);  // "a|b|c|d" becomes "a\0b\0c\0d\0\0"
  for (wchar_t& c : filter) {
    if (c == L'|') c = L'\0';
  }
  filter.append(2, L'\0');
  const std::wstring title = Utf16(args.title);
  const std::wstring initialDir = Utf16(args.initialDir);
  std::wstring file = Utf16(args.fileName);
  file.resize(32768, L'\0');
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(args.owner);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = args.filterIndex;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // Imported at start, the dialog's library would bring Wine's printing
  // stack into every run.
  static const auto getOpenFileName =
      SystemFunction<BOOL(WINAPI*)(OPENFILENAMEW*)>("comdlg32.dll", "GetOpenFileNameW");
  if (!getOpenFileName || !getOpenFileName(&ofn)) return false;
  args.fileName = Utf8(file.c_str());
  args.filterIndex = static_cast<int>(ofn.nFilterIndex);
  return true;
}

// ---- shell

static_assert(kShowNormal == SW_SHOWNORMAL);

void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand) {
#ifdef DESTOLO_TRACE
  trace::Line("ShellExecute " + file);  // the benchmark's "asks Windows to start the program"
#endif
  ShellExecuteA(static_cast<HWND>(owner), verb.c_str(), file.c_str(), parameters, directory.c_str(),
                showCommand);
}

Handle DesktopWindow() { return ::GetDesktopWindow(); }

}  // namespace native
