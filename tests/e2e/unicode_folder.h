// Folders whose names the ANSI code page cannot spell, for the end-to-end
// tests: made and removed through Windows' wide calls, and the program started
// in one as a user starts it from there.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace e2e {

std::wstring Utf16(const std::string& utf8);
std::string Utf8(const std::wstring& utf16);
// A path's short (8.3) name in the ANSI code page; Wine gives ASCII ones.
// Empty when the path does not exist.
std::string ShortPath(const std::wstring& path);
// Does the ANSI code page have every letter of text?
bool CodePageSpells(const std::wstring& text);
void WriteWholeFile(const std::wstring& path, const std::string& bytes);

// A fresh folder of the test's own, "<temp>\destolo-<tag>-...\<name>", with a
// name in Unicode (UTF-8 here, "Звуки"); removed with everything in it at the end.
class UnicodeFolder {
 public:
  UnicodeFolder(const char* tag, const std::string& name);
  // A folder of that name inside parent, removed with it.
  UnicodeFolder(const UnicodeFolder& parent, const std::string& name);
  ~UnicodeFolder();
  UnicodeFolder(const UnicodeFolder&) = delete;
  UnicodeFolder& operator=(const UnicodeFolder&) = delete;
  const std::wstring& Path() const { return path_; }  // ends without '\'
  std::wstring Path(const std::string& name) const { return path_ + L"\\" + Utf16(name); }

 private:
  std::string base_;  // the temp folder around it, with an ASCII name; "" inside a parent
  std::wstring path_;
};

// The program in a Unicode folder, started there by its bare name through
// Wine's loader, as from a shell in that folder: a path with letters outside
// the code page on Wine's command line would not start (c0000135). The loader
// carries a fake clock if clockStart is set (see FakeClockEnvironment), and
// the Linux environment entries of environment ("LC_ALL=ja_JP.UTF-8": Wine's
// ANSI code page follows the locale), for the program's process only. Given
// a parent, the folder is made inside it, removed with it.
class ProgramInUnicodeFolder {
 public:
  ProgramInUnicodeFolder(const std::string& exePath, const std::string& folderName,
                         const std::vector<std::pair<std::string, std::string>>& files,
                         const std::string& clockStart = "",
                         const std::vector<std::string>& environment = {},
                         const UnicodeFolder* parent = nullptr);
  ~ProgramInUnicodeFolder();
  ProgramInUnicodeFolder(const ProgramInUnicodeFolder&) = delete;
  ProgramInUnicodeFolder& operator=(const ProgramInUnicodeFolder&) = delete;

  DWORD Pid() const { return pid_; }
  HWND MainWindow() const { return main_; }
  const std::wstring& Folder() const { return folder_.Path(); }
  // The program folder by its short name, for the test's own ANSI calls.
  const std::string& ShortFolder() const { return shortFolder_; }
  long long ClockOffsetMs() const { return clockOffsetMs_; }
  bool Running() const;
  std::string ReadFile(const std::string& relative) const;  // "" if missing
  // The user starts the exe of this folder once more, the same way; returns
  // at once.
  void StartAgain() const;
  // How many processes run the exe of this folder.
  int Processes() const;

 private:
  void Launch() const;

  UnicodeFolder folder_;
  std::string shortFolder_;
  std::wstring exe_;
  std::string environment_;  // the block for CreateProcess; "" for this process's own
  HANDLE process_ = nullptr;
  DWORD pid_ = 0;
  HWND main_ = nullptr;
  long long clockOffsetMs_ = 0;
};

}  // namespace e2e
