// One program per folder, on the real exe: a second start from the same
// folder shows the hidden program's window in front and ends, leaving one
// process and one tray icon; a copy in another folder runs beside it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/e2e_waits.h"

namespace e2e {
namespace {

const char kHint[] = "Destolo 2.1";

AppUnderTest::Options QuietOptions() {
  return ProgramOptions(QuietStart("C:\\nowhere\\alarm.wav", "C:\\nowhere\\prog.exe"));
}

void HideInTray(const AppUnderTest& app) {
  ASSERT_TRUE(WaitForTrayIcon(kHint, nullptr, 5000)) << "no tray icon";
  PostMessageA(app.MainWindow(), WM_CLOSE, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(app.MainWindow()); }, 5000));
}

// The name of the exe in the program's folder, as AppUnderTest copied it.
std::string ExeName() {
  const std::string exe = ExeUnderTest();
  return exe.substr(exe.find_last_of("\\/") + 1);
}

// The user starts the exe at path once more and waits for that process to
// end; false if it still runs after timeoutMs (it is ended then).
bool StartAndWaitForEnd(const std::string& path, DWORD timeoutMs, DWORD* exitCode) {
  std::string cmd = "\"" + path + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(path.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi)) {
    ADD_FAILURE() << "cannot start " << path << " (error " << GetLastError() << ")";
    return false;
  }
  CloseHandle(pi.hThread);
  const bool ended = WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0;
  if (!ended) {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, exitCode);
  CloseHandle(pi.hProcess);
  return ended;
}

// The exe named as it is, in other letters' case, or by its folder's short
// (8.3) name, as some launchers and scheduled tasks name it: the same folder.
struct SpellingCase {
  const char* name;
  std::string (*spell)(const std::string& path);
};

std::string AsItIs(const std::string& path) { return path; }

std::string ShortPath(const std::string& path) {
  char shortPath[MAX_PATH] = "";
  const DWORD length = GetShortPathNameA(path.c_str(), shortPath, MAX_PATH);
  return length > 0 && length < MAX_PATH ? shortPath : "";
}

class SecondStart : public testing::TestWithParam<SpellingCase> {};

TEST_P(SecondStart, ShowsTheHiddenProgramInFrontAndEndsLeavingOneProcessAndOneIcon) {
  AppUnderTest app(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  ASSERT_NO_FATAL_FAILURE(HideInTray(app));
  const std::string options = app.ReadFile("opzioni.ini");
  const std::string exe = GetParam().spell(app.Path(ExeName()));
  ASSERT_FALSE(exe.empty());
  std::printf("second start: %s\n", exe.c_str());

  DWORD exitCode = 1;
  ASSERT_TRUE(StartAndWaitForEnd(exe, 20000, &exitCode)) << "the second start went on running";
  EXPECT_EQ(exitCode, 0u);

  EXPECT_TRUE(WaitFor(
      [&] { return IsWindowVisible(app.MainWindow()) && !IsIconic(app.MainWindow()); }, 5000))
      << "the running program's window was not shown";
  EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == app.MainWindow(); }, 5000))
      << "not in front";
  EXPECT_TRUE(app.Running());
  EXPECT_EQ(CountTrayIcons(kHint), 1);
  EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
  EXPECT_EQ(app.ReadFile("opzioni.ini"), options);
}

const SpellingCase kSpellings[] = {
    {"NamedAsItIs", AsItIs},
    {"NamedInOtherLetterCase", [](const std::string& path) { return Lower(path); }},
    {"NamedByItsShortPath",
     [](const std::string& path) {
       const std::string shortPath = ShortPath(path);
       return shortPath != path ? shortPath : "";  // the folder has a long name
     }},
};

INSTANTIATE_TEST_SUITE_P(E2E, SecondStart, testing::ValuesIn(kSpellings),
                         [](const testing::TestParamInfo<SpellingCase>& info) {
                           return std::string(info.param.name);
                         });

// A program started as administrator hears nothing from programs of lower
// integrity unless it lets their messages through: Explorer's
// "TaskbarCreated" and another start's request to show the window
// ("ChangeWindowMessageFilterEx", learn.microsoft.com). Wine has no integrity
// levels, so the test build's trace shows the calls.
TEST(OnePerFolder, TrayWindowLetsTheShellAndASecondStartThrough) {
  AppUnderTest::Options options = QuietOptions();
  options.exePath = TracedExeUnderTest();
  AppUnderTest app(options);
  TraceReader trace(app, "MessageFilter");
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  EXPECT_EQ(trace.WaitLines(2, 10000),
            (std::vector<std::string>{"ChangeWindowMessageFilterEx TaskbarCreated allowed",
                                      "ChangeWindowMessageFilterEx show request allowed"}));
}

// The folder is known by the volume's 64-bit serial number and its 128-bit
// file id ("GetFileInformationByHandleEx", "FILE_ID_INFO"), which Windows 8
// and later, and Wine, give; the 64-bit file index is not unique on ReFS.
TEST(OnePerFolder, FolderIsKnownByItsFileId) {
  AppUnderTest::Options options = QuietOptions();
  options.exePath = TracedExeUnderTest();
  AppUnderTest app(options);
  TraceReader trace(app, "IdentifyFolder");
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(app));
  const std::vector<std::string> lines = trace.WaitLines(1, 10000);
  ASSERT_FALSE(lines.empty()) << "the folder was not identified";
  for (const std::string& line : lines) EXPECT_EQ(line, "IdentifyFolder FileIdInfo");
}

TEST(OnePerFolder, CopyInAnotherFolderRunsBesideIt) {
  AppUnderTest first(QuietOptions());
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(first));
  ASSERT_NO_FATAL_FAILURE(HideInTray(first));

  AppUnderTest copy(QuietOptions());  // a folder of its own
  ASSERT_NO_FATAL_FAILURE(WaitShownQuietly(copy));
  EXPECT_TRUE(first.Running());
  EXPECT_FALSE(IsWindowVisible(first.MainWindow())) << "the copy showed the first program";
  EXPECT_TRUE(WaitFor([] { return CountTrayIcons(kHint) == 2; }, 5000))
      << CountTrayIcons(kHint) << " icons";
}

}  // namespace
}  // namespace e2e
