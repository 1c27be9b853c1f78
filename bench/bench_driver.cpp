// The Wine side of the benchmark: starts Destolo and the baseline program in
// fresh folders of this prefix, measures them from outside, and prints the
// rows of the results table (markdown) on stdout; progress goes to stderr.
//
//   bench_driver.exe [--quick] DESTOLO_EXE BASELINE_EXE DESTOLO32_EXE BASELINE32_EXE HELPER_EXE LANG_DIR CLK_TCK
//
// The paths are Linux paths; CLK_TCK is the unit of /proc/<pid>/stat times.
// The two 32-bit exes run under 32-bit Wine through qemu-user: only their
// start-up and memory are measured, and qemu's emulation is in both.
// Nothing here judges timings: a failure means the benchmark itself broke.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::DosPath;
using e2e::ReadWholeFile;
using e2e::WriteWholeFile;

using e2e::Files;

struct Settings {
    int alarms = 20;            // firing latency: alarms, each a fresh program
    int displaySeconds = 60;    // display error: sampling time
    int starts = 7;             // start-up: measured starts of each program
    int memorySeconds = 60;     // memory: idle time before reading it
    int cpuSeconds = 120;       // idle CPU: the idle time measured
    int hoverSeconds = 20;      // idle CPU with the pointer on each window
    std::string destolo, baseline, helper, langDir;  // Windows paths
    std::string destolo32, baseline32;               // the 32-bit exes
    long clockTicks = 100;
};

// ---- Small tools -----------------------------------------------------------

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = fd.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return names;
}

void DeleteTree(const std::string& path) {
    for (const std::string& name : FolderEntries(path)) {
        std::string child = path + "\\" + name;
        if (GetFileAttributesA(child.c_str()) & FILE_ATTRIBUTE_DIRECTORY) {
            DeleteTree(child);
        } else {
            DeleteFileA(child.c_str());
        }
    }
    RemoveDirectoryA(path.c_str());
}

// A new, empty folder under the Windows temp folder, removed with its content.
class TempFolder {
public:
    TempFolder() {
        static unsigned counter = 0;
        char base[MAX_PATH];
        GetTempPathA(MAX_PATH, base);
        path_ = std::string(base) + "destolo-bench-" + std::to_string(GetCurrentProcessId()) + "-" +
                std::to_string(++counter);
        if (!CreateDirectoryA(path_.c_str(), nullptr)) throw std::runtime_error("cannot create " + path_);
    }
    ~TempFolder() { DeleteTree(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string Path(const std::string& name = {}) const { return name.empty() ? path_ : path_ + "\\" + name; }

private:
    std::string path_;
};

// Real wall-clock time in ms since 1601 (UTC), with sub-millisecond digits.
double NowUtcMs() {
    FILETIME ft;
    GetSystemTimePreciseAsFileTime(&ft);
    return double((ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0;
}

// The UTC time (ms since 1601) of a local date and time.
double LocalToUtcMs(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME local = {};
    local.wYear = year, local.wMonth = month, local.wDay = day;
    local.wHour = hour, local.wMinute = minute, local.wSecond = second;
    SYSTEMTIME utc;
    FILETIME ft;
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft))
        throw std::runtime_error("bad local time");
    return double((ULONGLONG(ft.dwHighDateTime) << 32) | ft.dwLowDateTime) / 10000.0;
}

// Milliseconds since local midnight of a UTC time (ms since 1601).
double LocalMsOfDay(double utcMs) {
    ULONGLONG t = ULONGLONG(utcMs * 10000.0);
    FILETIME utc = {DWORD(t), DWORD(t >> 32)}, local;
    FileTimeToLocalFileTime(&utc, &local);
    ULONGLONG l = (ULONGLONG(local.dwHighDateTime) << 32) | local.dwLowDateTime;
    return std::fmod(double(l) / 10000.0, 86400000.0);
}

// a - b for two times of day, in (-12 h, 12 h]: a display or a launch just
// past midnight still compares with a time just before it.
double DayDiff(double a, double b) {
    double d = std::fmod(a - b + 86400000.0, 86400000.0);
    return d > 43200000.0 ? d - 86400000.0 : d;
}

double MonotonicMs() {
    static LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(freq.QuadPart);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double Percentile95(std::vector<double> v) {  // nearest rank
    std::sort(v.begin(), v.end());
    size_t rank = size_t(std::ceil(0.95 * double(v.size())));
    return v[std::max<size_t>(rank, 1) - 1];
}

std::string Fixed(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

std::string Ratio(double ours, double base) { return base > 0 ? Fixed(ours / base, 2) : "-"; }

void Row(const std::string& measure, const std::string& ours, const std::string& base, const std::string& ratio,
         const std::string& target) {
    std::printf("| %s | %s | %s | %s | %s |\n", measure.c_str(), ours.c_str(), base.c_str(), ratio.c_str(),
                target.c_str());
    std::fflush(stdout);
}

void Progress(const std::string& text) {
    std::fprintf(stderr, "bench: %s\n", text.c_str());
    std::fflush(stderr);
}

// Moves the pointer onto a screen point, with a real move so every window
// learns where it went.
void MovePointer(POINT at) {
    SetCursorPos(at.x + 1, at.y);
    INPUT move = {};
    move.type = INPUT_MOUSE;
    move.mi.dx = -1;
    move.mi.dwFlags = MOUSEEVENTF_MOVE;
    SendInput(1, &move, sizeof move);
    Sleep(100);
}

// Rests the pointer on the empty top right corner of the desktop, away from
// both programs: while it rests on a window with themed controls, Wine polls
// it many times a second (see the hover row), which would blur the rest.
void ParkPointer() { MovePointer(POINT{GetSystemMetrics(SM_CXSCREEN) - 3, 2}); }

// ---- Starting a program ------------------------------------------------------

// One copy of an exe started in a fresh folder; ended and removed at the end.
class Program {
public:
    // clockOffsetMs: start with the wall clock shifted by this much (libfaketime,
    // as tests/e2e/driver.cpp explains: only the Linux loader started with the
    // variables in its environment takes them); none: the real clock.
    Program(const std::string& exe, const Files& files, std::optional<double> clockOffsetMs = std::nullopt) {
        std::string name = exe.substr(exe.find_last_of('\\') + 1);
        exe_ = folder_.Path(name);
        if (!CopyFileA(exe.c_str(), exe_.c_str(), FALSE)) throw std::runtime_error("cannot copy " + exe);
        for (const auto& [relative, content] : files) {
            size_t slash = relative.find('\\');
            if (slash != std::string::npos) CreateDirectoryA(folder_.Path(relative.substr(0, slash)).c_str(), nullptr);
            WriteWholeFile(folder_.Path(relative), content);
        }
        std::string cmd = "\"" + exe_ + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        startMs_ = MonotonicMs();
        if (!clockOffsetMs) {
            if (!CreateProcessA(exe_.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, folder_.Path().c_str(),
                                &si, &pi))
                throw std::runtime_error("cannot start " + exe_);
            process_ = pi.hProcess;
            pid_ = pi.dwProcessId;
        } else {
            char loader[MAX_PATH] = "/usr/lib/wine/wine64";
            GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
            long long ms = std::llround(*clockOffsetMs), abs = ms < 0 ? -ms : ms;
            char offset[48];
            std::snprintf(offset, sizeof offset, "%c%lld.%03lld", ms < 0 ? '-' : '+', abs / 1000, abs % 1000);
            std::string env = EnvironmentWith({
                "LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
                std::string("FAKETIME=") + offset,
                "FAKETIME_DONT_FAKE_MONOTONIC=1",  // timers keep real intervals
                "NO_FAKE_STAT=1",                  // faked file times make Wine redo the prefix
            });
            std::string unixCmd = std::string(loader) + " " + cmd;
            if (!CreateProcessA(DosPath(loader).c_str(), &unixCmd[0], nullptr, nullptr, FALSE, 0, &env[0],
                                folder_.Path().c_str(), &si, &pi))
                throw std::runtime_error("cannot start " + exe_ + " through " + loader);
            e2e::WaitFor([&] { return (pid_ = e2e::FindProcessByImage(exe_)) != 0; }, 20000);
            if (!pid_) throw std::runtime_error("did not start: " + exe_);
            process_ = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pid_);
            if (!process_) throw std::runtime_error("cannot open the process of " + exe_);
        }
        CloseHandle(pi.hThread);
        if (pi.hProcess != process_) CloseHandle(pi.hProcess);
    }

    ~Program() {
        if (!process_) return;
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Waits (polling every millisecond) for a visible top-level window of the
    // given class; returns it, and the ms from just before the start to then.
    HWND WaitVisible(const char* windowClass, double* startupMs = nullptr) const {
        double end = MonotonicMs() + 20000;
        while (MonotonicMs() < end) {
            for (HWND h : e2e::TopWindows(pid_, windowClass)) {
                if (!IsWindowVisible(h)) continue;
                if (startupMs) *startupMs = MonotonicMs() - startMs_;
                return h;
            }
            if (WaitForSingleObject(process_, 1) == WAIT_OBJECT_0) break;
        }
        throw std::runtime_error("no visible " + std::string(windowClass) + " window from " + exe_);
    }

    // The Linux process that runs the exe: Wine shows its Windows path as the
    // command line.
    std::string ProcFolder() const {
        std::string wanted = Lower(exe_);
        for (const std::string& name : FolderEntries("Z:\\proc")) {
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            if (Lower(ReadWholeFile("Z:\\proc\\" + name + "\\cmdline")).find(wanted) != std::string::npos)
                return "Z:\\proc\\" + name;
        }
        throw std::runtime_error("no Linux process runs " + exe_);
    }

private:
    static std::string EnvironmentWith(const std::vector<std::string>& extra) {
        std::string block;
        char* env = GetEnvironmentStringsA();
        for (const char* p = env; *p; p += std::strlen(p) + 1) block.append(p).push_back('\0');
        FreeEnvironmentStringsA(env);
        for (const auto& e : extra) block.append(e).push_back('\0');
        block.push_back('\0');
        return block;
    }

    TempFolder folder_;
    std::string exe_;
    HANDLE process_ = nullptr;
    DWORD pid_ = 0;
    double startMs_ = 0;
};

// What Destolo's folder holds for a start without warnings: the shipped
// languages and an options file naming a sound and a program to launch.
Files QuietStart(const Settings& s, const std::string& soundFile, const std::string& softwareFile) {
    Files files;
    for (const std::string& name : FolderEntries(s.langDir))
        files.emplace_back("Lang\\" + name, ReadWholeFile(s.langDir + "\\" + name));
    files.emplace_back("opzioni.ini",
                       "[Destolo]\r\nSound file=" + soundFile + "\r\nSoftware file=" + softwareFile + "\r\n");
    return files;
}

// The time of day the helper noted in launched.txt ("hh:mm:ss.mmm|folder"),
// once it has written a whole line.
std::optional<double> LaunchTime(const std::string& file) {
    std::string text = ReadWholeFile(file);
    int h, m, sec, ms;
    if (text.find('\n') == std::string::npos || std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4)
        return std::nullopt;
    return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + ms;
}

// ---- The measurements --------------------------------------------------------

// Firing latency: each alarm a fresh Destolo whose clock starts 1.5 to 2.5 s
// before midnight (the start-up alarm time 0:0), armed to launch the helper by
// a click on cbProg. The start's fraction of a second is spread evenly over
// the alarms, so the phase of the window's ticks is too, as for a user who
// starts the program at any moment.
void FiringLatency(const Settings& s) {
    const double midnight = LocalToUtcMs(2026, 12, 18, 0, 0, 0);
    std::vector<double> latencies;
    int missed = 0, late = 0;
    for (int i = 0, attempt = 0; i < s.alarms && attempt < 2 * s.alarms; ++attempt) {
        Progress("alarm " + std::to_string(i + 1) + " of " + std::to_string(s.alarms));
        TempFolder own;
        const std::string helper = own.Path("alarm_helper.exe"), launched = own.Path("launched.txt");
        if (!CopyFileA(s.helper.c_str(), helper.c_str(), FALSE)) throw std::runtime_error("cannot copy the helper");
        const double lead = 1500.0 + 1000.0 * i / s.alarms;
        const double offset = midnight - lead - NowUtcMs();
        Program app(s.destolo, QuietStart(s, own.Path("ring.wav"), helper), offset);
        HWND form = app.WaitVisible("TForm1");
        HWND box = e2e::WaitForControl(form, "cbProg");
        if (!box) throw std::runtime_error("no cbProg");
        e2e::Click(box);
        if (!e2e::WaitFor([&] { return e2e::IsChecked(box); }, 3000)) throw std::runtime_error("cbProg not armed");
        const bool armedInTime = NowUtcMs() + offset < midnight - 20;
        ParkPointer();
        if (!armedInTime) {  // the start took too long for this midnight: a new one
            ++late;
            continue;
        }
        ++i;
        std::optional<double> at;
        e2e::WaitFor([&] { return (at = LaunchTime(launched)).has_value(); },
                     DWORD(midnight - NowUtcMs() - offset + 5000));
        if (at) {
            latencies.push_back(DayDiff(*at, 0));
        } else {
            ++missed;
        }
    }
    std::string result = "none fired";
    if (!latencies.empty()) {
        auto [lo, hi] = std::minmax_element(latencies.begin(), latencies.end());
        result = Fixed(*lo, 0) + " / " + Fixed(Median(latencies), 0) + " / " + Fixed(Percentile95(latencies), 0) +
                 " / " + Fixed(*hi, 0) + " ms";
    }
    if (missed) result += ", " + std::to_string(missed) + " missed";
    if (late) result += " (" + std::to_string(late) + " starts too slow to arm, redone)";
    Row("firing latency, 0:0:00.000 to the helper's start: min / median / p95 / max (" +
            std::to_string(latencies.size()) + " alarms)",
        result, "-", "-", "median <= 20 ms, p95 <= 50 ms");
}

// For comparison, the part of the firing latency no program avoids under
// Wine: the same helper started by ShellExecute from this plain process, from
// the call to the time the helper notes.
void HelperStartCost(const Settings& s) {
    std::vector<double> costs;
    for (int i = 0; i < s.alarms; ++i) {
        TempFolder own;
        const std::string helper = own.Path("alarm_helper.exe");
        if (!CopyFileA(s.helper.c_str(), helper.c_str(), FALSE)) throw std::runtime_error("cannot copy the helper");
        // Its own console, as a child of a program without one gets.
        SHELLEXECUTEINFOA info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NO_CONSOLE;
        info.lpVerb = "open";
        info.lpFile = helper.c_str();
        info.lpDirectory = own.Path().c_str();
        info.nShow = SW_SHOWNORMAL;
        const double called = LocalMsOfDay(NowUtcMs());
        if (!ShellExecuteExA(&info) || !info.hProcess) throw std::runtime_error("ShellExecute of the helper failed");
        WaitForSingleObject(info.hProcess, 10000);
        CloseHandle(info.hProcess);
        std::optional<double> at = LaunchTime(own.Path("launched.txt"));
        if (!at) throw std::runtime_error("the helper did not note its start");
        costs.push_back(DayDiff(*at, called));
    }
    auto [lo, hi] = std::minmax_element(costs.begin(), costs.end());
    Row("for comparison: the helper started by ShellExecute from a plain program, min / median / max (" +
            std::to_string(costs.size()) + " starts)",
        Fixed(*lo, 0) + " / " + Fixed(Median(costs), 0) + " / " + Fixed(*hi, 0) + " ms", "-", "-", "-");
}

// Display error: the shown H:M:S of edtOrario against the true time. A read
// showing the true second counts 0; one showing another second counts true
// time - start of the shown second, so a display one second behind counts
// more than 1000 ms. Reads come every 61 ms, a period sharing no factor with
// 1000 ms, so they fall on every millisecond of the second alike (every 50 ms
// would look at 20 places of it only).
void DisplayError(const Settings& s) {
    Progress("display error, " + std::to_string(s.displaySeconds) + " s");
    ParkPointer();
    Program app(s.destolo, QuietStart(s, "C:\\nowhere\\ring.wav", s.helper));
    HWND edit = e2e::WaitForControl(app.WaitVisible("TForm1"), "edtOrario");
    if (!edit) throw std::runtime_error("no edtOrario");
    int h, m, sec;
    if (!e2e::WaitFor([&] { return std::sscanf(e2e::TextOf(edit).c_str(), "%d:%d:%d", &h, &m, &sec) == 3; }, 5000))
        throw std::runtime_error("edtOrario never showed a time");
    Sleep(1000);
    const double kReadPeriodMs = 61;
    std::vector<double> errors;
    const double end = MonotonicMs() + s.displaySeconds * 1000.0;
    for (double next = MonotonicMs(); next < end; next += kReadPeriodMs) {
        Sleep(DWORD(std::max(0.0, next - MonotonicMs())));
        const double before = NowUtcMs();
        const std::string shown = e2e::TextOf(edit);
        const double now = LocalMsOfDay((before + NowUtcMs()) / 2);  // the read took a moment
        if (std::sscanf(shown.c_str(), "%d:%d:%d", &h, &m, &sec) != 3)
            throw std::runtime_error("edtOrario shows \"" + shown + "\"");
        const double error = DayDiff(now, ((h * 60.0 + m) * 60.0 + sec) * 1000.0);
        errors.push_back(error >= 0 && error < 1000 ? 0 : error);
    }
    const auto behind = std::count_if(errors.begin(), errors.end(), [](double e) { return e >= 1000; });
    Row("display error: median / max, share of reads behind (" + std::to_string(errors.size()) + " reads)",
        Fixed(Median(errors), 0) + " / " + Fixed(*std::max_element(errors.begin(), errors.end()), 0) + " ms, " +
            Fixed(100.0 * double(behind) / double(errors.size()), 0) + " % behind",
        "-", "-", "-");
}

// Start-up: from just before CreateProcess to a visible main window, starts
// of the two programs taking turns; the first start of each is a warm-up.
// `what` names the exes in the row when they are not the 64-bit ones.
void StartUp(const Settings& s, const std::string& destolo, const std::string& baseline, const std::string& what,
             const std::string& target) {
    Progress("start-up" + what + ", " + std::to_string(s.starts) + " starts of each");
    const Files files = QuietStart(s, "C:\\nowhere\\ring.wav", s.helper);
    ParkPointer();
    std::vector<double> ours, base;
    for (int i = 0; i <= s.starts; ++i) {
        double ms;
        {
            Program app(destolo, files);
            app.WaitVisible("TForm1", &ms);
        }
        if (i) ours.push_back(ms);
        {
            Program app(baseline, {});
            app.WaitVisible("BaselineWindow", &ms);
        }
        if (i) base.push_back(ms);
    }
    Row("start-up to a visible window" + what + ", median of " + std::to_string(s.starts),
        Fixed(Median(ours), 0) + " ms", Fixed(Median(base), 0) + " ms", Ratio(Median(ours), Median(base)), target);
}

long long ProcField(const std::string& text, const char* key) {  // "key:  123 kB" -> 123
    size_t at = text.find(std::string(key) + ":");
    if (at == std::string::npos) throw std::runtime_error(std::string("no ") + key + " in /proc status");
    return std::strtoll(text.c_str() + at + std::strlen(key) + 1, nullptr, 10);
}

// utime + stime of /proc/<pid>/stat, in seconds. The fields follow the
// command name, which is in parentheses and may hold blanks.
double CpuSeconds(const std::string& procFolder, long clockTicks) {
    std::string stat = ReadWholeFile(procFolder + "\\stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos) throw std::runtime_error("unreadable " + procFolder + "\\stat");
    unsigned long long utime = 0, stime = 0;
    // After ')': state, then fields 4..13, then utime (14) and stime (15).
    if (std::sscanf(stat.c_str() + paren + 1, " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime,
                    &stime) != 2)
        throw std::runtime_error("unreadable " + procFolder + "\\stat");
    return double(utime + stime) / double(clockTicks);
}

// The rows of peak (VmHWM) and current (VmRSS) resident memory, from the
// /proc status texts of the two programs.
void MemoryRows(const Settings& s, const std::string& oursStatus, const std::string& baseStatus,
                const std::string& what, const std::string& target) {
    for (const char* key : {"VmHWM", "VmRSS"}) {
        double o = double(ProcField(oursStatus, key)) / 1024, b = double(ProcField(baseStatus, key)) / 1024;
        Row(std::string(key == std::string("VmHWM") ? "peak" : "steady") + " resident memory (" + key + ")" + what +
                " after " + std::to_string(s.memorySeconds) + " s idle",
            Fixed(o, 1) + " MB", Fixed(b, 1) + " MB", Ratio(o, b), target);
    }
}

// The /proc status texts of the two 32-bit programs, idle side by side as
// in Idle. Each runs in a Linux process of qemu, whose own memory (the
// translated code among it) is in the figures.
struct IdleStatus {
    std::string ours, base;
};

IdleStatus IdleStatus32(const Settings& s) {
    Progress("idle memory of the 32-bit exes, " + std::to_string(s.memorySeconds) + " s");
    Program ours(s.destolo32, QuietStart(s, "C:\\nowhere\\ring.wav", s.helper));
    Program base(s.baseline32, {});
    ours.WaitVisible("TForm1");
    base.WaitVisible("BaselineWindow");
    ParkPointer();
    const std::string oursProc = ours.ProcFolder(), baseProc = base.ProcFolder();
    Sleep(2000 + DWORD(s.memorySeconds * 1000));
    return {ReadWholeFile(oursProc + "\\status"), ReadWholeFile(baseProc + "\\status")};
}

// Memory and idle CPU of the two programs, idle side by side: resident
// memory (peak VmHWM, current VmRSS) after memorySeconds, CPU (utime +
// stime) over cpuSeconds, both counted from a moment after the windows showed.
// The memory rows of the 32-bit programs (idle32) follow the 64-bit ones.
void Idle(const Settings& s, const IdleStatus& idle32, const std::string& exes32) {
    Progress("idle memory and CPU, " + std::to_string(s.cpuSeconds) + " s");
    Program ours(s.destolo, QuietStart(s, "C:\\nowhere\\ring.wav", s.helper));
    Program base(s.baseline, {});
    HWND oursWindow = ours.WaitVisible("TForm1"), baseWindow = base.WaitVisible("BaselineWindow");
    ParkPointer();
    const std::string oursProc = ours.ProcFolder(), baseProc = base.ProcFolder();
    Sleep(2000);  // start-up's last work (fonts, first paints) is not idling
    const double start = MonotonicMs();
    const double oursCpu0 = CpuSeconds(oursProc, s.clockTicks), baseCpu0 = CpuSeconds(baseProc, s.clockTicks);
    Sleep(DWORD(s.memorySeconds * 1000));
    const std::string oursStatus = ReadWholeFile(oursProc + "\\status");
    const std::string baseStatus = ReadWholeFile(baseProc + "\\status");
    Sleep(DWORD(std::max(0.0, start + s.cpuSeconds * 1000.0 - MonotonicMs())));
    const double oursCpu = CpuSeconds(oursProc, s.clockTicks) - oursCpu0;
    const double baseCpu = CpuSeconds(baseProc, s.clockTicks) - baseCpu0;

    MemoryRows(s, oursStatus, baseStatus, "", "ratio <= 1.2");
    MemoryRows(s, idle32.ours, idle32.base, exes32, "-");
    Row("CPU over " + std::to_string(s.cpuSeconds) + " s idle (utime + stime, " +
            Fixed(1000.0 / double(s.clockTicks), 0) + " ms steps)",
        Fixed(oursCpu, 2) + " s", Fixed(baseCpu, 2) + " s", Ratio(oursCpu, baseCpu), "same as the baseline");

    // The same with the pointer resting on each window in turn: on Destolo's
    // clock display, on the middle of the baseline's window.
    Progress("idle CPU with the pointer on each window, " + std::to_string(s.hoverSeconds) + " s each");
    auto hovered = [&](POINT at, const std::string& proc) {
        MovePointer(at);
        const double before = CpuSeconds(proc, s.clockTicks);
        Sleep(DWORD(s.hoverSeconds * 1000));
        return CpuSeconds(proc, s.clockTicks) - before;
    };
    HWND display = e2e::FindControl(oursWindow, "edtOrario");
    if (!display) throw std::runtime_error("no edtOrario");
    const double oursHover = hovered(e2e::CenterOf(e2e::WindowRect(display)), oursProc);
    const double baseHover = hovered(e2e::CenterOf(e2e::WindowRect(baseWindow)), baseProc);
    ParkPointer();
    Row("CPU over " + std::to_string(s.hoverSeconds) + " s idle, the pointer resting on the window",
        Fixed(oursHover, 2) + " s", Fixed(baseHover, 2) + " s", Ratio(oursHover, baseHover), "-");
}

}  // namespace

int main(int argc, char** argv) {
    Settings s;
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "--quick") {
        s.alarms = 3, s.displaySeconds = 5, s.starts = 3, s.memorySeconds = 5, s.cpuSeconds = 10, s.hoverSeconds = 3;
        args.erase(args.begin());
    }
    if (args.size() != 7) {
        std::fprintf(stderr,
                     "usage: bench_driver.exe [--quick] DESTOLO BASELINE DESTOLO32 BASELINE32 HELPER LANG_DIR CLK_TCK\n");
        return 2;
    }
    s.destolo = DosPath(args[0]), s.baseline = DosPath(args[1]);
    s.destolo32 = DosPath(args[2]), s.baseline32 = DosPath(args[3]);
    s.helper = DosPath(args[4]), s.langDir = DosPath(args[5]);
    s.clockTicks = std::atol(args[6].c_str());
    const std::string exes32 = ", 32-bit exes (qemu's emulation included)";
    try {
        FiringLatency(s);
        HelperStartCost(s);
        DisplayError(s);
        StartUp(s, s.destolo, s.baseline, "", "ratio <= 1.2");
        StartUp(s, s.destolo32, s.baseline32, exes32, "-");
        Idle(s, IdleStatus32(s), exes32);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_driver: %s\n", e.what());
        return 1;
    }
    return 0;
}
