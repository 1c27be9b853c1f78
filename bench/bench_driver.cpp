// The Wine side of the benchmark: starts Destolo and the two baseline
// programs (the smallest tray clock, the bare window) in fresh folders of this
// prefix, measures them from outside, and prints the rows of the results table
// (markdown) on stdout; progress goes to stderr.
//
//   bench_driver.exe [--quick] DESTOLO_EXE TRACED_EXE TRAY_CLOCK_EXE BARE_EXE
//                    DESTOLO32_EXE TRAY_CLOCK32_EXE BARE32_EXE HELPER_EXE LANG_DIR CLK_TCK
//
// TRACED_EXE is Destolo's test build, which notes its ShellExecute calls in a
// trace file. The three 32-bit exes run under 32-bit Wine through qemu-user:
// only their start-up and memory are measured, and qemu's emulation is in all. "bench_driver.exe
// --launch HELPER" is the driver's own helper launcher (see LaunchHelper). The paths are Linux
// paths; CLK_TCK is the unit of /proc/<pid>/stat times. Nothing here judges timings: a failure
// means the benchmark itself broke.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/driver.h"
#include "tests/e2e/e2e_support.h"

namespace {

using e2e::DosPath;
using e2e::FolderEntries;
using e2e::ReadWholeFile;
using e2e::WriteWholeFile;

using e2e::Files;

// A fresh folder, removed with everything in it at the end.
struct TempFolder : e2e::TempFolder {
  TempFolder() : e2e::TempFolder("bench") {}
};

struct Settings {
  int alarms = 20;          // firing latency: alarms, each a fresh program
  int displaySeconds = 60;  // display error: sampling time
  int starts = 7;           // start-up: measured starts of each program
  int memorySeconds = 60;   // memory: idle time before reading it
  int cpuSeconds = 120;     // idle CPU: the idle time measured
  int hoverSeconds = 20;    // idle CPU with the pointer on each window
  std::string destolo, traced, trayClock, bare, helper, langDir;  // Windows paths
  std::string destolo32, trayClock32, bare32;                     // the 32-bit exes
  long clockTicks = 100;
};

// ---- Small tools -----------------------------------------------------------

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

// One row of the table: the measure; Destolo; the tray clock and Destolo's
// ratio to it; the bare window and Destolo's ratio to it; the target.
void Row(const std::string& measure, const std::string& ours, const std::string& tray,
         const std::string& trayRatio, const std::string& bare, const std::string& bareRatio,
         const std::string& target) {
  std::printf("| %s | %s | %s | %s | %s | %s | %s |\n", measure.c_str(), ours.c_str(), tray.c_str(),
              trayRatio.c_str(), bare.c_str(), bareRatio.c_str(), target.c_str());
  std::fflush(stdout);
}

// A row of Destolo's alone.
void Row(const std::string& measure, const std::string& ours, const std::string& target) {
  Row(measure, ours, "-", "-", "-", "-", target);
}

// A row of one number per program, with Destolo's ratios to both baselines.
void Row(const std::string& measure, double ours, double tray, double bare, int decimals,
         const std::string& unit, const std::string& target) {
  Row(measure, Fixed(ours, decimals) + unit, Fixed(tray, decimals) + unit, Ratio(ours, tray),
      Fixed(bare, decimals) + unit, Ratio(ours, bare), target);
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
  // variables in its environment takes them); none: the real clock. args:
  // the command line after the program's name.
  Program(const std::string& exe, const Files& files,
          std::optional<double> clockOffsetMs = std::nullopt, const std::string& args = {}) {
    std::string name = exe.substr(exe.find_last_of('\\') + 1);
    exe_ = folder_.Path(name);
    if (!CopyFileA(exe.c_str(), exe_.c_str(), FALSE))
      throw std::runtime_error("cannot copy " + exe);
    for (const auto& [relative, content] : files) {
      size_t slash = relative.find('\\');
      if (slash != std::string::npos)
        CreateDirectoryA(folder_.Path(relative.substr(0, slash)).c_str(), nullptr);
      WriteWholeFile(folder_.Path(relative), content);
    }
    std::string cmd = "\"" + exe_ + "\"" + (args.empty() ? "" : " " + args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    startMs_ = MonotonicMs();
    if (!clockOffsetMs) {
      if (!CreateProcessA(exe_.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr,
                          folder_.Path().c_str(), &si, &pi))
        throw std::runtime_error("cannot start " + exe_);
      process_ = pi.hProcess;
      pid_ = pi.dwProcessId;
    } else {
      char loader[MAX_PATH] = "/usr/lib/wine/wine64";
      GetEnvironmentVariableA("WINELOADER", loader, sizeof loader);
      std::string env =
          e2e::EnvironmentWith(e2e::FakeClockEnvironment(std::llround(*clockOffsetMs)));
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
  std::string ProcFolder() const { return e2e::LinuxProcessFolder(exe_); }

  // A file of the program's folder.
  std::string FilePath(const std::string& name) const { return folder_.Path(name); }

 private:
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
  files.emplace_back("opzioni.ini", "[Destolo]\r\nSound file=" + soundFile +
                                        "\r\nSoftware file=" + softwareFile + "\r\n");
  return files;
}

// The time of day the helper noted in launched.txt ("hh:mm:ss.mmm|folder"),
// once it has written a whole line.
std::optional<double> LaunchTime(const std::string& file) {
  std::string text = ReadWholeFile(file);
  int h, m, sec, ms;
  if (text.find('\n') == std::string::npos ||
      std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4)
    return std::nullopt;
  return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + ms;
}

// The time of day of the test build's first ShellExecute line in its trace
// file ("hh:mm:ss.uuuuuu ShellExecute <file>"), once it is written whole.
std::optional<double> ShellExecuteTime(const std::string& traceFile) {
  const std::string text = ReadWholeFile(traceFile);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    int h, m, sec;
    long us;
    char what[16];
    if (std::sscanf(text.c_str() + at, "%d:%d:%d.%ld %15s", &h, &m, &sec, &us, what) == 5 &&
        std::string(what) == "ShellExecute")
      return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + us / 1000.0;
  }
  return std::nullopt;
}

// ---- The measurements --------------------------------------------------------

// The midnight every alarm waits for: the start-up alarm time is 0:0.
double Midnight() { return LocalToUtcMs(2026, 12, 18, 0, 0, 0); }

// What a series of alarms measured: for each alarm that fired, the ms from
// 0:00:00.000 to the moment looked at.
struct Alarms {
  std::vector<double> latencies;
  int missed = 0;  // never fired
  int late = 0;    // starts too slow to arm before midnight, redone

  std::string Cell(int decimals) const {
    std::string cell = "none fired";
    if (!latencies.empty()) {
      auto [lo, hi] = std::minmax_element(latencies.begin(), latencies.end());
      cell = Fixed(*lo, decimals) + " / " + Fixed(Median(latencies), decimals) + " / " +
             Fixed(Percentile95(latencies), decimals) + " / " + Fixed(*hi, decimals) + " ms";
    }
    if (missed) cell += ", " + std::to_string(missed) + " missed";
    if (late) cell += " (" + std::to_string(late) + " starts too slow to arm, redone)";
    return cell;
  }
};

// Reads, once the helper has noted its start in launched.txt, the time of day
// of the moment looked at, from the alarm's own folder (the helper's) or the
// program's.
using FiredAt = std::function<std::optional<double>(const TempFolder& own, const Program& app)>;

// Each alarm a fresh copy of exe whose clock starts 1.5 to 2.5 s before
// midnight (the start-up alarm time 0:0), armed to launch the helper by a
// click on cbProg. The start's fraction of a second is spread evenly over the
// alarms, so the phase of the window's ticks is too, as for a user who starts
// the program at any moment.
Alarms RunAlarms(const Settings& s, const std::string& exe, const std::string& name,
                 const FiredAt& firedAt) {
  const double midnight = Midnight();
  Alarms result;
  for (int i = 0, attempt = 0; i < s.alarms && attempt < 2 * s.alarms; ++attempt) {
    Progress(name + " " + std::to_string(i + 1) + " of " + std::to_string(s.alarms));
    TempFolder own;
    const std::string helper = own.Path("alarm_helper.exe");
    if (!CopyFileA(s.helper.c_str(), helper.c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper");
    const double lead = 1500.0 + 1000.0 * i / s.alarms;
    const double offset = midnight - lead - NowUtcMs();
    Program app(exe, QuietStart(s, own.Path("ring.wav"), helper), offset);
    HWND form = app.WaitVisible("TForm1");
    HWND box = e2e::WaitForControl(form, "cbProg");
    if (!box) throw std::runtime_error("no cbProg");
    e2e::Click(box);
    if (!e2e::WaitFor([&] { return e2e::IsChecked(box); }, 3000))
      throw std::runtime_error("cbProg not armed");
    const bool armedInTime = NowUtcMs() + offset < midnight - 20;
    ParkPointer();
    if (!armedInTime) {  // the start took too long for this midnight: a new one
      ++result.late;
      continue;
    }
    ++i;
    std::optional<double> at;
    if (e2e::WaitFor([&] { return LaunchTime(own.Path("launched.txt")).has_value(); },
                     DWORD(midnight - NowUtcMs() - offset + 5000)))
      at = firedAt(own, app);
    if (at) {
      result.latencies.push_back(DayDiff(*at, 0));
    } else {
      ++result.missed;
    }
  }
  return result;
}

// Firing latency, from outside: to the moment the helper notes its start.
void FiringLatency(const Settings& s) {
  const Alarms alarms = RunAlarms(s, s.destolo, "alarm", [](const TempFolder& own, const Program&) {
    return LaunchTime(own.Path("launched.txt"));
  });
  Row("firing latency, 0:0:00.000 to the helper's start: min / median / p95 / max (" +
          std::to_string(alarms.latencies.size()) + " alarms)",
      alarms.Cell(0), "median <= 20 ms, p95 <= 50 ms");
}

// Destolo's own share of the firing latency, from inside: the test build
// notes the moment its backend calls ShellExecute, on the faked clock it runs
// on, so neither Wine's process start nor the helper's counts.
void OwnShare(const Settings& s) {
  const Alarms alarms =
      RunAlarms(s, s.traced, "traced alarm", [](const TempFolder&, const Program& app) {
        return ShellExecuteTime(app.FilePath("destolo-trace.txt"));
      });
  Row("Destolo's own share: 0:0:00.000 to its ShellExecute call, traced inside the test build: min "
      "/ median / "
      "p95 / max (" +
          std::to_string(alarms.latencies.size()) + " alarms)",
      alarms.Cell(1), "median <= 10 ms");
}

// The launcher's side of HelperStartCost, run as "bench_driver.exe --launch
// HELPER" on a faked clock: starts the helper by ShellExecute, as Destolo
// does, and notes the time of day of the call on its own clock in
// "called.txt" beside the helper.
int LaunchHelper(const std::string& helper) {
  const std::string folder = helper.substr(0, helper.find_last_of('\\'));
  // Its own console, as a child of a program without one gets.
  SHELLEXECUTEINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NO_CONSOLE;
  info.lpVerb = "open";
  info.lpFile = helper.c_str();
  info.lpDirectory = folder.c_str();
  info.nShow = SW_SHOWNORMAL;
  const double called = LocalMsOfDay(NowUtcMs());
  if (!ShellExecuteExA(&info) || !info.hProcess) return 1;
  WriteWholeFile(folder + "\\called.txt", Fixed(called, 3) + "\n");
  WaitForSingleObject(info.hProcess, 10000);
  CloseHandle(info.hProcess);
  Sleep(2000);  // stays until the benchmark has surely seen it run
  return 0;
}

// For comparison, the part of the firing latency no program avoids under
// Wine: the same helper started by ShellExecute from a plain program (this
// one, see LaunchHelper), from the call to the time the helper notes. The
// launcher runs on a faked clock as Destolo does in an alarm, so the helper
// inherits libfaketime as Destolo's does; the library slows every process
// start it is in.
void HelperStartCost(const Settings& s) {
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, sizeof self);
  const double midnight = Midnight();
  std::vector<double> costs;
  for (int i = 0; i < s.alarms; ++i) {
    Progress("helper start " + std::to_string(i + 1) + " of " + std::to_string(s.alarms));
    TempFolder own;
    const std::string helper = own.Path("alarm_helper.exe");
    if (!CopyFileA(s.helper.c_str(), helper.c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper");
    Program launcher(self, {}, midnight - 1500.0 - NowUtcMs(), "--launch \"" + helper + "\"");
    std::optional<double> at, called;
    e2e::WaitFor(
        [&] {
          const std::string text = ReadWholeFile(own.Path("called.txt"));
          if (text.find('\n') != std::string::npos) called = std::strtod(text.c_str(), nullptr);
          return called && (at = LaunchTime(own.Path("launched.txt")));
        },
        10000);
    if (!at) throw std::runtime_error("the helper did not note its start");
    const double cost = DayDiff(*at, *called);
    // On another clock than the launcher's it would note a time hours away.
    if (cost < 0 || cost > 10000)
      throw std::runtime_error("the helper did not run on the launcher's clock: it noted " +
                               Fixed(*at, 0) + " ms after midnight for a call at " +
                               Fixed(*called, 0));
    costs.push_back(cost);
  }
  auto [lo, hi] = std::minmax_element(costs.begin(), costs.end());
  Row("for comparison: the helper started by ShellExecute from a plain program on the same faked "
      "clock, "
      "min / median / max (" +
          std::to_string(costs.size()) + " starts)",
      Fixed(*lo, 0) + " / " + Fixed(Median(costs), 0) + " / " + Fixed(*hi, 0) + " ms", "-");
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
  if (!e2e::WaitFor(
          [&] { return std::sscanf(e2e::TextOf(edit).c_str(), "%d:%d:%d", &h, &m, &sec) == 3; },
          5000))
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
  const auto behind =
      std::count_if(errors.begin(), errors.end(), [](double e) { return e >= 1000; });
  Row("display error: median / max, share of reads behind (" + std::to_string(errors.size()) +
          " reads)",
      Fixed(Median(errors), 0) + " / " + Fixed(*std::max_element(errors.begin(), errors.end()), 0) +
          " ms, " + Fixed(100.0 * double(behind) / double(errors.size()), 0) + " % behind",
      "-");
}

// The three programs the table compares, and how each is started.
struct Contender {
  std::string exe;
  const char* windowClass;
  Files files;
};

// The 64-bit exes, or the 32-bit ones.
std::vector<Contender> Contenders(const Settings& s, bool exes32 = false) {
  return {{exes32 ? s.destolo32 : s.destolo, "TForm1",
           QuietStart(s, "C:\\nowhere\\ring.wav", s.helper)},
          {exes32 ? s.trayClock32 : s.trayClock, "TrayClockWindow", {}},
          {exes32 ? s.bare32 : s.bare, "BaselineWindow", {}}};
}

const char* const kExes32 = ", 32-bit exes (qemu's emulation included)";

// Start-up: from just before CreateProcess to a visible main window, starts
// of the three programs taking turns; the first start of each is a warm-up.
void StartUp(const Settings& s, bool exes32) {
  Progress(std::string("start-up") + (exes32 ? kExes32 : "") + ", " + std::to_string(s.starts) +
           " starts of each");
  const std::vector<Contender> programs = Contenders(s, exes32);
  ParkPointer();
  std::vector<std::vector<double>> times(programs.size());
  for (int i = 0; i <= s.starts; ++i) {
    for (size_t p = 0; p < programs.size(); ++p) {
      double ms;
      {
        Program app(programs[p].exe, programs[p].files);
        app.WaitVisible(programs[p].windowClass, &ms);
      }
      if (i) times[p].push_back(ms);
    }
  }
  Row("start-up to a visible window" + std::string(exes32 ? kExes32 : "") + ", median of " +
          std::to_string(s.starts),
      Median(times[0]), Median(times[1]), Median(times[2]), 0, " ms",
      exes32 ? "-" : "ratio to the tray clock <= 1.10");
}

long long ProcField(const std::string& text, const char* key) {  // "key:  123 kB" -> 123
  const long long value = e2e::ProcField(text, key);
  if (value < 0) throw std::runtime_error(std::string("no ") + key + " in /proc status");
  return value;
}

// utime + stime of /proc/<pid>/stat, in seconds. The fields follow the
// command name, which is in parentheses and may hold blanks.
double CpuSeconds(const std::string& procFolder, long clockTicks) {
  std::string stat = ReadWholeFile(procFolder + "\\stat");
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos) throw std::runtime_error("unreadable " + procFolder + "\\stat");
  unsigned long long utime = 0, stime = 0;
  // After ')': state, then fields 4..13, then utime (14) and stime (15).
  if (std::sscanf(stat.c_str() + paren + 1,
                  " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
    throw std::runtime_error("unreadable " + procFolder + "\\stat");
  return double(utime + stime) / double(clockTicks);
}

// The rows of peak (VmHWM) and current (VmRSS) resident memory, from the
// /proc status texts of the three programs.
void MemoryRows(const Settings& s, const std::vector<std::string>& status, bool exes32) {
  for (const char* key : {"VmHWM", "VmRSS"}) {
    std::vector<double> mb;
    for (const std::string& text : status) mb.push_back(double(ProcField(text, key)) / 1024);
    Row(std::string(key == std::string("VmHWM") ? "peak" : "steady") + " resident memory (" + key +
            ")" + (exes32 ? kExes32 : "") + " after " + std::to_string(s.memorySeconds) + " s idle",
        mb[0], mb[1], mb[2], 1, " MB", exes32 ? "-" : "ratio to the tray clock <= 1.05");
  }
}

// The three programs started side by side, each window visible.
struct Running {
  std::vector<std::unique_ptr<Program>> programs;
  std::vector<HWND> windows;
  std::vector<std::string> procs;  // their Linux processes' /proc folders
};

Running StartSideBySide(const Settings& s, bool exes32) {
  Running r;
  for (const Contender& c : Contenders(s, exes32)) {
    r.programs.push_back(std::make_unique<Program>(c.exe, c.files));
    r.windows.push_back(r.programs.back()->WaitVisible(c.windowClass));
  }
  for (const auto& program : r.programs) r.procs.push_back(program->ProcFolder());
  return r;
}

// The /proc status texts of the three 32-bit programs after memorySeconds
// idle side by side. Each runs in a Linux process of qemu, whose own memory
// (the translated code among it) is in the figures.
std::vector<std::string> IdleStatus32(const Settings& s) {
  Progress(std::string("idle memory") + kExes32 + ", " + std::to_string(s.memorySeconds) + " s");
  const Running r = StartSideBySide(s, true);
  ParkPointer();
  Sleep(2000 + DWORD(s.memorySeconds * 1000));
  std::vector<std::string> status;
  for (const std::string& proc : r.procs) status.push_back(ReadWholeFile(proc + "\\status"));
  return status;
}

// Memory and idle CPU of the three programs, idle side by side: resident
// memory (peak VmHWM, current VmRSS) after memorySeconds, CPU (utime +
// stime) over cpuSeconds, both counted from a moment after the windows showed.
// The memory rows of the 32-bit programs (status32) follow the 64-bit ones.
void Idle(const Settings& s, const std::vector<std::string>& status32) {
  Progress("idle memory and CPU, " + std::to_string(s.cpuSeconds) + " s");
  const Running running = StartSideBySide(s, false);
  const std::vector<HWND>& windows = running.windows;
  const std::vector<std::string>& procs = running.procs;
  // The tray clock's window below the bare one (both open at the top left),
  // so that the pointer can rest on each alone.
  const RECT bare = e2e::WindowRect(windows[2]);
  SetWindowPos(windows[1], nullptr, bare.left, bare.bottom + 20, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ParkPointer();
  auto cpuOfEach = [&] {
    std::vector<double> cpu;
    for (const std::string& proc : procs) cpu.push_back(CpuSeconds(proc, s.clockTicks));
    return cpu;
  };
  Sleep(2000);  // start-up's last work (fonts, first paints) is not idling
  const double start = MonotonicMs();
  const std::vector<double> cpu0 = cpuOfEach();
  Sleep(DWORD(s.memorySeconds * 1000));
  std::vector<std::string> status;
  for (const std::string& proc : procs) status.push_back(ReadWholeFile(proc + "\\status"));
  Sleep(DWORD(std::max(0.0, start + s.cpuSeconds * 1000.0 - MonotonicMs())));
  std::vector<double> cpu = cpuOfEach();
  for (size_t p = 0; p < cpu.size(); ++p) cpu[p] -= cpu0[p];

  MemoryRows(s, status, false);
  MemoryRows(s, status32, true);
  Row("CPU over " + std::to_string(s.cpuSeconds) + " s idle (utime + stime, " +
          Fixed(1000.0 / double(s.clockTicks), 0) + " ms steps)",
      cpu[0], cpu[1], cpu[2], 2, " s", "same as the tray clock");

  // The same with the pointer resting on each window in turn: on Destolo's
  // clock display, on the middle of each baseline's window.
  Progress("idle CPU with the pointer on each window, " + std::to_string(s.hoverSeconds) +
           " s each");
  HWND display = e2e::FindControl(windows[0], "edtOrario");
  if (!display) throw std::runtime_error("no edtOrario");
  const POINT spots[] = {e2e::CenterOf(e2e::WindowRect(display)),
                         e2e::CenterOf(e2e::WindowRect(windows[1])),
                         e2e::CenterOf(e2e::WindowRect(windows[2]))};
  std::vector<double> hover;
  for (size_t p = 0; p < procs.size(); ++p) {
    MovePointer(spots[p]);
    const double before = CpuSeconds(procs[p], s.clockTicks);
    Sleep(DWORD(s.hoverSeconds * 1000));
    hover.push_back(CpuSeconds(procs[p], s.clockTicks) - before);
  }
  ParkPointer();
  Row("CPU over " + std::to_string(s.hoverSeconds) + " s idle, the pointer resting on the window",
      hover[0], hover[1], hover[2], 2, " s", "-");
}

}  // namespace

int main(int argc, char** argv) {
  Settings s;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "--launch") return LaunchHelper(args[1]);
  if (!args.empty() && args[0] == "--quick") {
    s.alarms = 3, s.displaySeconds = 5, s.starts = 3, s.memorySeconds = 5, s.cpuSeconds = 10,
    s.hoverSeconds = 3;
    args.erase(args.begin());
  }
  if (args.size() != 10) {
    std::fprintf(stderr,
                 "usage: bench_driver.exe [--quick] DESTOLO TRACED TRAY_CLOCK BARE DESTOLO32 "
                 "TRAY_CLOCK32 BARE32 HELPER LANG_DIR CLK_TCK\n");
    return 2;
  }
  s.destolo = DosPath(args[0]), s.traced = DosPath(args[1]), s.trayClock = DosPath(args[2]);
  s.bare = DosPath(args[3]), s.destolo32 = DosPath(args[4]), s.trayClock32 = DosPath(args[5]);
  s.bare32 = DosPath(args[6]), s.helper = DosPath(args[7]), s.langDir = DosPath(args[8]);
  s.clockTicks = std::atol(args[9].c_str());
  try {
    FiringLatency(s);
    OwnShare(s);
    HelperStartCost(s);
    DisplayError(s);
    StartUp(s, false);
    StartUp(s, true);
    Idle(s, IdleStatus32(s));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_driver: %s\n", e.what());
    return 1;
  }
  return 0;
}
