// Memory and idle CPU: the four programs idle side by side with the pointer
// away from them and another window active. Resident memory (peak VmHWM,
// current VmRSS of /proc/<pid>/status) after memorySeconds, CPU (utime +
// stime of /proc/<pid>/stat) over cpuSeconds, both counted from a moment
// after the windows showed; then the CPU with each window active in turn
// (a focused edit box's caret blinks), with the pointer resting on each
// window in turn, and last with every window hidden, as Destolo spends its
// day in the tray. The 32-bit exes' memory is measured apart, before.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/e2e/e2e_support.h"

namespace bench {

namespace {

long long StatusField(const std::string& status, const char* key) {  // "key:  123 kB" -> 123
  const long long value = e2e::ProcField(status, key);
  if (value < 0) throw std::runtime_error(std::string("no ") + key + " in /proc status");
  return value;
}

// utime + stime of /proc/<pid>/stat, in seconds. The fields follow the
// command name, which is in parentheses and may hold blanks.
double CpuSeconds(const std::string& procFolder, long clockTicks) {
  std::string stat = e2e::ReadWholeFile(procFolder + "\\stat");
  size_t paren = stat.rfind(')');
  if (paren == std::string::npos) throw std::runtime_error("unreadable " + procFolder + "\\stat");
  unsigned long long utime = 0, stime = 0;
  // After ')': state, then fields 4..13, then utime (14) and stime (15).
  if (std::sscanf(stat.c_str() + paren + 1,
                  " %*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &utime, &stime) != 2)
    throw std::runtime_error("unreadable " + procFolder + "\\stat");
  return double(utime + stime) / double(clockTicks);
}

// The four programs started side by side, each window visible: Destolo, the
// tray clock, the bare window and the same window made bare.
struct SideBySide {
  std::vector<std::unique_ptr<e2e::AppUnderTest>> programs;
  std::vector<std::string> procs;  // their Linux processes' /proc folders

  SideBySide(const Settings& s, bool exes32) {
    std::vector<e2e::AppUnderTest::Options> starts = Contenders(s, exes32);
    starts.push_back(SameWindowStart(s, exes32));
    for (const e2e::AppUnderTest::Options& start : starts)
      programs.push_back(std::make_unique<e2e::AppUnderTest>(start));
    for (const auto& program : programs) procs.push_back(e2e::LinuxProcessFolder(*program));
  }
  HWND Window(size_t p) const { return programs[p]->MainWindow(); }
  std::vector<std::string> Status() const {
    std::vector<std::string> status;
    for (const std::string& proc : procs) status.push_back(e2e::ReadWholeFile(proc + "\\status"));
    return status;
  }
  std::vector<double> CpuSeconds(long clockTicks) const {
    std::vector<double> cpu;
    for (const std::string& proc : procs) cpu.push_back(bench::CpuSeconds(proc, clockTicks));
    return cpu;
  }
};

// The rows of peak (VmHWM) and current (VmRSS) resident memory, from the
// /proc status texts of the four programs.
void MemoryRows(const Settings& s, const std::vector<std::string>& status, bool exes32) {
  for (const char* key : {"VmHWM", "VmRSS"}) {
    std::vector<double> mb;
    for (const std::string& text : status) mb.push_back(double(StatusField(text, key)) / 1024);
    Row(std::string(key == std::string("VmHWM") ? "peak" : "steady") + " resident memory (" + key +
            ")" + (exes32 ? kExes32 : "") + " after " + std::to_string(s.memorySeconds) + " s idle",
        mb[0], mb[1], mb[2], mb[3], 1, " MB", exes32 ? "-" : "ratio to the tray clock <= 1.05");
  }
}

// The /proc status texts of the four 32-bit programs after memorySeconds
// idle side by side. Each runs in a Linux process of qemu, whose own memory
// (the translated code among it) is in the figures.
std::vector<std::string> IdleStatus32(const Settings& s) {
  Progress(std::string("idle memory") + kExes32 + ", " + std::to_string(s.memorySeconds) + " s");
  const SideBySide running(s, true);
  ParkPointer();
  Sleep(2000 + DWORD(s.memorySeconds * 1000));
  return running.Status();
}

}  // namespace

void MemoryAndCpu(const Settings& s) {
  const std::vector<std::string> status32 = IdleStatus32(s);

  Progress("idle memory and CPU, " + std::to_string(s.cpuSeconds) + " s");
  const SideBySide running(s, false);
  // The tray clock's window below the bare one (both open at the top left),
  // so that the pointer can rest on each alone.
  const RECT bare = e2e::WindowRect(running.Window(2));
  SetWindowPos(running.Window(1), nullptr, bare.left, bare.bottom + 20, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The same window below Destolo's (both open at the design's place).
  const RECT destolo = e2e::WindowRect(running.Window(0));
  SetWindowPos(running.Window(3), nullptr, destolo.left, destolo.bottom + 10, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The bare window active: it has no control for the focus, so no caret
  // blinks anywhere; each program's caret comes in a row of its own.
  SetForegroundWindow(running.Window(2));
  ParkPointer();
  Sleep(2000);  // start-up's last work (fonts, first paints) is not idling
  const double start = e2e::MonotonicMs();
  const std::vector<double> cpu0 = running.CpuSeconds(s.clockTicks);
  Sleep(DWORD(s.memorySeconds * 1000));
  const std::vector<std::string> status = running.Status();
  Sleep(DWORD(std::max(0.0, start + s.cpuSeconds * 1000.0 - e2e::MonotonicMs())));
  std::vector<double> cpu = running.CpuSeconds(s.clockTicks);
  for (size_t p = 0; p < cpu.size(); ++p) cpu[p] -= cpu0[p];

  MemoryRows(s, status, false);
  MemoryRows(s, status32, true);
  Row("CPU over " + std::to_string(s.cpuSeconds) + " s idle, shown, another window active (utime + stime, " +
          Fixed(1000.0 / double(s.clockTicks), 0) + " ms steps)",
      cpu[0], cpu[1], cpu[2], cpu[3], 2, " s", "ratio to the tray clock <= 1.5");

  // Each window active in turn. Destolo's and the same window's focus is in
  // the hour field, whose caret Wine blinks every 500 ms for as long as the
  // window stays active; the baselines have no control to take the focus.
  Progress("idle CPU with each window active, " + std::to_string(s.hoverSeconds) + " s each");
  std::vector<double> active;
  for (size_t p = 0; p < running.procs.size(); ++p) {
    SetForegroundWindow(running.Window(p));
    Sleep(1000);
    const double before = CpuSeconds(running.procs[p], s.clockTicks);
    Sleep(DWORD(s.hoverSeconds * 1000));
    active.push_back(CpuSeconds(running.procs[p], s.clockTicks) - before);
  }
  SetForegroundWindow(running.Window(2));
  Row("CPU over " + std::to_string(s.hoverSeconds) + " s idle, the window active", active[0],
      active[1], active[2], active[3], 2, " s", "-");

  // The same with the pointer resting on each window in turn: on the clock
  // display of Destolo and of its same window, on the middle of each
  // baseline's window.
  Progress("idle CPU with the pointer on each window, " + std::to_string(s.hoverSeconds) +
           " s each");
  HWND display = e2e::FindControl(running.Window(0), "edtOrario");
  HWND sameDisplay = e2e::FindControl(running.Window(3), "edtOrario");
  if (!display || !sameDisplay) throw std::runtime_error("no edtOrario");
  const POINT spots[] = {e2e::CenterOf(e2e::WindowRect(display)),
                         e2e::CenterOf(e2e::WindowRect(running.Window(1))),
                         e2e::CenterOf(e2e::WindowRect(running.Window(2))),
                         e2e::CenterOf(e2e::WindowRect(sameDisplay))};
  std::vector<double> hover;
  for (size_t p = 0; p < running.procs.size(); ++p) {
    MovePointer(spots[p]);
    const double before = CpuSeconds(running.procs[p], s.clockTicks);
    Sleep(DWORD(s.hoverSeconds * 1000));
    hover.push_back(CpuSeconds(running.procs[p], s.clockTicks) - before);
  }
  ParkPointer();
  Row("CPU over " + std::to_string(s.hoverSeconds) + " s idle, the pointer resting on the window",
      hover[0], hover[1], hover[2], hover[3], 2, " s", "-");

  // Where Destolo spends its day: hidden in the tray, as its user hides it
  // (a close request). The others' windows are hidden from outside; the tray
  // clock and the same window keep their icons.
  Progress("idle memory and CPU hidden in the tray, " + std::to_string(s.cpuSeconds) + " s");
  PostMessageA(running.Window(0), WM_CLOSE, 0, 0);
  ShowWindow(running.Window(1), SW_HIDE);
  ShowWindow(running.Window(2), SW_HIDE);
  ShowWindow(running.Window(3), SW_HIDE);
  Sleep(2000);
  const std::vector<double> hidden0 = running.CpuSeconds(s.clockTicks);
  Sleep(DWORD(s.cpuSeconds * 1000));
  std::vector<double> hidden = running.CpuSeconds(s.clockTicks);
  for (size_t p = 0; p < hidden.size(); ++p) hidden[p] -= hidden0[p];
  std::vector<double> hiddenMb;
  for (const std::string& text : running.Status())
    hiddenMb.push_back(double(StatusField(text, "VmRSS")) / 1024);
  Row("CPU over " + std::to_string(s.cpuSeconds) + " s idle, hidden in the tray", hidden[0],
      hidden[1], hidden[2], hidden[3], 2, " s", "no more than the tray clock");
  Row("steady resident memory (VmRSS), hidden in the tray", hiddenMb[0], hiddenMb[1],
      hiddenMb[2], hiddenMb[3], 1, " MB", "ratio to the tray clock <= 1.05");
}

}  // namespace bench
