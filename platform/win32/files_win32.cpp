// The Windows half of the profile file, files and folders, the file dialog,
// and opening a file with the shell.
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

}  // namespace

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
  char path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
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
  char path[MAX_PATH * 4];
  DWORD length = GetCurrentDirectoryA(sizeof path, path);
  return std::string(path, length);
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

// ---- the file dialog

bool OpenFileDialog(OpenFileArgs& args) {
  std::string filter = args.filter;  // "a|b|c|d" becomes "a\0b\0c\0d\0\0"
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  filter.append(2, '\0');
  std::string file = args.fileName;
  file.resize(MAX_PATH * 8, '\0');
  OPENFILENAMEA ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = static_cast<HWND>(args.owner);
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = args.filterIndex;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = args.initialDir.empty() ? nullptr : args.initialDir.c_str();
  ofn.lpstrTitle = args.title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
  // Imported at start, the dialog's library would bring Wine's printing
  // stack into every run.
  static const auto getOpenFileName =
      SystemFunction<BOOL(WINAPI*)(OPENFILENAMEA*)>("comdlg32.dll", "GetOpenFileNameA");
  if (!getOpenFileName || !getOpenFileName(&ofn)) return false;
  args.fileName = file.c_str();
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
