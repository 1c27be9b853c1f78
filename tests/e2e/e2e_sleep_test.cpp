// The real program across a sleep of the computer: its Linux process is
// frozen (SIGSTOP) across the alarm time, as nothing runs while a computer
// sleeps, then let go and told of the resume, as Windows tells every window.
// Inside the alarm minute the armed program starts, once; after the minute
// nothing fires.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace e2e {
namespace {

// Sends the resume notice to every top-level window of the program.
void BroadcastResume(const AppUnderTest& app) {
    for (HWND window : TopWindows(app.Pid())) {
        SendMessageTimeoutA(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0, SMTO_ABORTIFHUNG, 2000,
                            nullptr);
    }
}

// The state letter of a Linux process: 'T' while it is stopped.
char LinuxState(const std::string& procFolder) {
    std::string stat = ReadWholeFile(procFolder + "\\stat");
    size_t paren = stat.rfind(')');
    return paren == std::string::npos || paren + 2 >= stat.size() ? '?' : stat[paren + 2];
}

int LinesIn(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

struct SleepCase {
    const char* name;
    const char* clockStart;  // the program's clock at its start; the alarm is at 0:0
    int wakeMinute, wakeSecond;  // when the computer resumes, after midnight
    int launches;
};

class SleepingComputer : public testing::TestWithParam<SleepCase> {};

TEST_P(SleepingComputer, AnAlarmSleptThroughFiresOnceOnlyWhenTheResumeIsInsideItsMinute) {
    const SleepCase& c = GetParam();
    TempFolder own;
    const std::string helper = own.Path("alarm_helper.exe");
    ASSERT_TRUE(CopyFileA(DosPath(ALARM_HELPER_EXE).c_str(), helper.c_str(), FALSE));
    AppUnderTest app(ProgramOptions(QuietStart(own.Path("missing.wav"), helper), c.clockStart));
    HWND box = WaitForControl(app.MainWindow(), "cbProg");
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(app.MainWindow()); }, 10000));
    Click(box);
    ASSERT_TRUE(WaitFor([&] { return IsChecked(box); }, 5000));

    const std::string proc = LinuxProcessFolder(app);
    const std::string pid = proc.substr(std::string("Z:\\proc\\").size());
    ASSERT_TRUE(RunLinuxCommand("kill -STOP " + pid));  // the computer goes to sleep
    ASSERT_TRUE(WaitFor([&] { return LinuxState(proc) == 'T'; }, 3000)) << "not frozen";
    ASSERT_EQ(AppLocalTime(app).wHour, 23) << "the start took too long for this clock";

    ASSERT_TRUE(WaitFor(
        [&] {
            SYSTEMTIME now = AppLocalTime(app);
            return now.wHour == 0 && now.wMinute * 60 + now.wSecond >= c.wakeMinute * 60 + c.wakeSecond;
        },
        120000));
    EXPECT_EQ(ReadWholeFile(own.Path("launched.txt")), "") << "fired while asleep";
    ASSERT_TRUE(RunLinuxCommand("kill -CONT " + pid));  // it wakes
    ASSERT_TRUE(WaitFor([&] { return LinuxState(proc) != 'T'; }, 3000)) << "still frozen";
    BroadcastResume(app);

    HWND display = FindControl(app.MainWindow(), "edtOrario");
    if (c.launches) {
        EXPECT_TRUE(WaitFor([&] { return LinesIn(ReadWholeFile(own.Path("launched.txt"))) > 0; }, 10000))
            << "not launched; the clock shows " << TextOf(display);
    }
    ::Sleep(3000);  // three more ticks
    EXPECT_EQ(LinesIn(ReadWholeFile(own.Path("launched.txt"))), c.launches) << TextOf(display);
    EXPECT_TRUE(MessageBoxes(app.Pid()).empty());
}

INSTANTIATE_TEST_SUITE_P(E2E, SleepingComputer,
                         testing::Values(SleepCase{"ResumeInsideTheMinute", "2026-12-17 23:59:53", 0, 4, 1},
                                         SleepCase{"ResumeAfterTheMinute", "2026-12-17 23:59:56", 1, 2, 0}),
                         [](const testing::TestParamInfo<SleepCase>& info) { return info.param.name; });

}  // namespace
}  // namespace e2e
