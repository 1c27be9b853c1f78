// What the end-to-end tests share beyond the driver: the shipped files, the
// options file, a WAV made on the spot, folders of the test's own, and a
// look from outside at the files the program's Linux process holds open.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/machine.h"

namespace e2e {

using Files = std::vector<std::pair<std::string, std::string>>;

// The exe the tests drive: the one named by the environment variable
// DESTOLO_E2E_EXE (a Linux path; the 32-bit exe, say), else this build's.
std::string ExeUnderTest();

// The test build of the exe under test (Destolo_traced.exe beside it), which
// notes some of its calls to Windows in "destolo-trace.txt" beside itself.
std::string TracedExeUnderTest();

// The lines of the test build's trace file that contain filter, without
// their times, as they come.
class TraceReader {
 public:
  TraceReader(const AppUnderTest& app, std::string filter)
      : app_(app), filter_(std::move(filter)) {}
  std::vector<std::string> NewLines();  // since the last call
  // The lines that come within timeoutMs, and any that follow them within 300 ms.
  std::vector<std::string> NextLines(DWORD timeoutMs = 1000);
  // The next count lines, or fewer when timeoutMs passes first.
  std::vector<std::string> WaitLines(size_t count, DWORD timeoutMs);

 private:
  const AppUnderTest& app_;
  std::string filter_;
  size_t read_ = 0;
};

// How a test starts the program under test: with these files in its folder,
// and its wall clock at clockStart ("YYYY-MM-DD hh:mm:ss"; empty: the real one).
AppUnderTest::Options ProgramOptions(const Files& files, const std::string& clockStart = "");

// The language files shipped beside the program, as "Lang\<name>.ini" and content.
Files ShippedLanguageFiles();
Files ShippedLanguageFile(const std::string& language);
// A value of a shipped language file, e.g. ShippedText("English", "Dialog", "string01").
std::string ShippedText(const std::string& language, const std::string& section,
                        const std::string& key);

// An options file naming the alarm sound and the program to launch.
std::string OptionsFile(const std::string& soundFile, const std::string& softwareFile);
// Everything a program folder needs for a start without warnings: the
// shipped English language file and an options file naming both files.
Files QuietStart(const std::string& soundFile, const std::string& softwareFile);

// Sends msg to every top-level window of the program, as Windows' broadcast
// of it (a resume, a clock change) would reach them.
void Broadcast(const AppUnderTest& app, UINT msg, WPARAM wParam);

// "Z:\proc\<pid>" of the Linux process that runs the program under test.
std::string LinuxProcessFolder(const AppUnderTest& app);
// The number after "key:" in a /proc text such as status or fdinfo; -1 if
// absent.
long long ProcField(const std::string& text, const char* key);

// What a process holds, for leak checks: its kernel handles, from the
// system's process list (under Wine 8 GetProcessHandleCount says 0, and
// GetGuiResources has no counts at all), and its windows, top-level and child.
unsigned long HandleCount(DWORD pid);
int WindowCount(DWORD pid);

// A PCM WAV: 16-bit mono at 22050 Hz, a square tone of `seconds` length.
std::string ToneWav(double seconds);

// A fresh folder of the test's own (not the program folder), removed with
// everything in it at the end.
class TempFolder {
 public:
  explicit TempFolder(const char* tag = "own");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& Path() const { return path_; }  // ends without '\'
  std::string Path(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// The program's sound file seen from outside, through Linux's /proc: while
// the player has a device open, Wine's process holds the file open, and
// while it plays it reads the file ahead of the sound, so the read position
// moves on, reaches the end, and returns to the start when the sound starts
// again.
class SoundFileWatch {
 public:
  SoundFileWatch(const AppUnderTest& app, const std::string& soundFile);
  // The read position in the program's open file; -1 while it is not open.
  long long Position() const;
  long long FileSize() const { return size_; }
  // Waits until the program has the file open.
  bool WaitOpen(DWORD timeoutMs) const;
  // Waits until the position has been seen at the end of the file and
  // then before it again: the sound played to its end and started over.
  bool WaitStartedOver(DWORD timeoutMs) const;
  // Waits for the position to differ from `from`; false if it never did.
  bool WaitMoved(long long from, DWORD timeoutMs) const;

 private:
  std::string procFolder_;  // "Z:\proc\<linux pid>"
  unsigned long long inode_ = 0;
  long long size_ = 0;
};

}  // namespace e2e
