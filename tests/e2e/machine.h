// What the end-to-end tests and the benchmark need of the machine around the
// program: files and folders, Linux paths and processes as Wine shows them,
// and the environment that fakes a program's wall clock.
#pragma once

#include <string>
#include <vector>

namespace e2e {

// A steady clock in milliseconds, with their fraction, for timing.
double MonotonicMs();

// A Linux path as the Windows side sees it: "Z:" + path, '/' turned into '\'.
std::string DosPath(const std::string& linuxPath);
std::string ReadWholeFile(const std::string& windowsPath);  // "" when missing
void WriteWholeFile(const std::string& windowsPath, const std::string& bytes);

std::string Lower(std::string s);  // ASCII letters only
// The names in a folder, without "." and ".."; none if it cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);
// A new, empty folder under the Windows temp folder, "destolo-<tag>-...".
std::string MakeTempFolder(const char* tag);
void DeleteTree(const std::string& path);

// "Z:\proc\<pid>" of the Linux process whose command line contains
// commandLinePart (any letter case): Wine shows a program's Windows path as
// its Linux command line. Throws if there is none.
std::string LinuxProcessFolder(const std::string& commandLinePart);

// An environment block: ours plus the given NAME=value strings, which replace
// ours of the same name.
std::string EnvironmentWith(const std::vector<std::string>& extra);
// The NAME=value strings that put a program on a wall clock offsetMs ahead
// of the real one (negative: behind), through libfaketime. Only a Linux
// loader started with them in its environment takes them (see
// AppUnderTest), and its child processes inherit them. Throws if a library
// is missing. Given clockFile (a Linux path), the offset is written there
// and read again at every look at the clock, so MoveFakeClock moves it.
std::vector<std::string> FakeClockEnvironment(long long offsetMs,
                                              const std::string& clockFile = "");
void MoveFakeClock(const std::string& clockFile, long long offsetMs);

}  // namespace e2e
