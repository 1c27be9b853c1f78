// Firing latency: how late after 0:00:00.000 an alarm set for 0:0 launches
// its program. Seen from outside (the helper notes when it starts), from
// inside (Destolo's test build notes when it calls ShellExecute), and beside
// the same helper launched by a plain program, which shows what Wine's
// process start costs any program.
#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/e2e/e2e_support.h"

namespace bench {

namespace {

// A start of the program's clock leadMs before the midnight every alarm
// waits for: the start-up alarm time is 0:0.
std::string BeforeMidnight(double leadMs) {
  const long long ms = 86400000 - std::llround(leadMs);
  char when[40];
  std::snprintf(when, sizeof when, "2026-12-17 %02lld:%02lld:%02lld.%03lld", ms / 3600000,
                ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
  return when;
}

// Milliseconds the program's clock has left to midnight.
double MsToMidnight(const e2e::AppUnderTest& app) {
  return -DayDiff(LocalMsOfDay(NowUtcMs() + double(app.ClockOffsetMs())), 0);
}

// The time of day the helper noted in launched.txt ("hh:mm:ss.mmm|folder"),
// once it has written a whole line.
std::optional<double> LaunchTime(const std::string& file) {
  std::string text = e2e::ReadWholeFile(file);
  int h, m, sec, ms;
  if (text.find('\n') == std::string::npos ||
      std::sscanf(text.c_str(), "%d:%d:%d.%d", &h, &m, &sec, &ms) != 4)
    return std::nullopt;
  return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + ms;
}

// The time of day of the test build's first ShellExecute line in its trace
// file ("hh:mm:ss.uuuuuu ShellExecute <file>"), once it is written whole.
// The time of day of the first trace line that begins with the word call.
std::optional<double> TracedTime(const std::string& traceFile, const std::string& call) {
  const std::string text = e2e::ReadWholeFile(traceFile);
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    int h, m, sec;
    long us;
    char what[16];
    if (std::sscanf(text.c_str() + at, "%d:%d:%d.%ld %15s", &h, &m, &sec, &us, what) == 5 &&
        what == call)
      return ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + us / 1000.0;
  }
  return std::nullopt;
}

// A copy of the helper in a fresh folder of the benchmark's own.
struct HelperCopy {
  e2e::TempFolder folder{"bench"};
  std::string exe = folder.Path("alarm_helper.exe");

  explicit HelperCopy(const Settings& s) {
    if (!CopyFileA(s.helper.c_str(), exe.c_str(), FALSE))
      throw std::runtime_error("cannot copy the helper");
  }
};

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

// Reads, once the helper has noted its start, the time of day of the moment
// looked at, from the helper's folder or the program's.
using FiredAt =
    std::function<std::optional<double>(const HelperCopy& helper, const e2e::AppUnderTest& app)>;

// Each alarm a fresh copy of exe whose clock starts 1.5 to 2.5 s before
// midnight, armed to launch the helper by a click on cbProg. The start's
// fraction of a second is spread evenly over the alarms, so the phase of the
// window's ticks is too, as for a user who starts the program at any moment.
// armBox: the box that arms the action looked at (cbProg, cbAllarme).
Alarms RunAlarms(const Settings& s, const std::string& exe, const std::string& name,
                 const FiredAt& firedAt, const char* armBox = "cbProg") {
  Alarms result;
  for (int i = 0, attempt = 0; i < s.alarms && attempt < 2 * s.alarms; ++attempt) {
    Progress(name + " " + std::to_string(i + 1) + " of " + std::to_string(s.alarms));
    const HelperCopy helper(s);
    e2e::WriteWholeFile(helper.folder.Path("ring.wav"), e2e::ToneWav(1.0));  // a sound to arm
    e2e::AppUnderTest::Options start =
        DestoloStart(exe, helper.folder.Path("ring.wav"), helper.exe);
    start.clockStart = BeforeMidnight(1500.0 + 1000.0 * i / s.alarms);
    const e2e::AppUnderTest app(start);
    HWND box = e2e::WaitForControl(app.MainWindow(), armBox);
    if (!box) throw std::runtime_error(std::string("no ") + armBox);
    e2e::Click(box);
    if (!e2e::WaitFor([&] { return e2e::IsChecked(box); }, 3000))
      throw std::runtime_error(std::string(armBox) + " not armed");
    const bool armedInTime = MsToMidnight(app) > 20;
    ParkPointer();
    if (!armedInTime) {  // the start took too long for this midnight: a new one
      ++result.late;
      continue;
    }
    ++i;
    std::optional<double> at;
    if (e2e::WaitFor([&] { return firedAt(helper, app).has_value(); },
                     DWORD(MsToMidnight(app) + 5000)))
      at = firedAt(helper, app);
    if (at) {
      result.latencies.push_back(DayDiff(*at, 0));
    } else {
      ++result.missed;
    }
  }
  return result;
}

}  // namespace

// Firing latency, from outside: to the moment the helper notes its start.
void FiringLatency(const Settings& s) {
  const Alarms alarms =
      RunAlarms(s, s.destolo, "alarm", [](const HelperCopy& helper, const e2e::AppUnderTest&) {
        return LaunchTime(helper.folder.Path("launched.txt"));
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
      RunAlarms(s, s.traced, "traced alarm", [](const HelperCopy&, const e2e::AppUnderTest& app) {
        return TracedTime(app.Path("destolo-trace.txt"), "ShellExecute");
      });
  Row("Destolo's own share: 0:0:00.000 to its ShellExecute call, traced inside the test build: min "
      "/ median / p95 / max (" +
          std::to_string(alarms.latencies.size()) + " alarms)",
      alarms.Cell(1), "median < 5 ms");
}

// What matters most to a sleeper: the alarm's sound, from 0:0:00.000 to the
// play request the test build notes when it asks MCI to play.
void SoundShare(const Settings& s) {
  const Alarms alarms = RunAlarms(
      s, s.traced, "traced sound",
      [](const HelperCopy&, const e2e::AppUnderTest& app) {
        return TracedTime(app.Path("destolo-trace.txt"), "MciPlay");
      },
      "cbAllarme");
  Row("Destolo's sound: 0:0:00.000 to its MCI play request, traced inside the test build: min / "
      "median / p95 / max (" +
          std::to_string(alarms.latencies.size()) + " alarms)",
      alarms.Cell(1), "median < 5 ms");
}

// The launcher's side of HelperStartCost, run on a faked clock: starts the
// helper by ShellExecute, as Destolo does, and notes the time of day of the
// call on its own clock in "called.txt" beside the helper.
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
  e2e::WriteWholeFile(folder + "\\called.txt", Fixed(called, 3) + "\n");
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
  std::vector<double> costs;
  for (int i = 0; i < s.alarms; ++i) {
    Progress("helper start " + std::to_string(i + 1) + " of " + std::to_string(s.alarms));
    const HelperCopy helper(s);
    e2e::AppUnderTest::Options start;
    start.exePath = self;
    start.args = "--launch=\"" + helper.exe + "\"";
    start.clockStart = BeforeMidnight(1500);
    start.mainWindowClass = "";  // it shows no window
    const e2e::AppUnderTest launcher(start);
    std::optional<double> at, called;
    e2e::WaitFor(
        [&] {
          const std::string text = e2e::ReadWholeFile(helper.folder.Path("called.txt"));
          if (text.find('\n') != std::string::npos) called = std::strtod(text.c_str(), nullptr);
          return called && (at = LaunchTime(helper.folder.Path("launched.txt")));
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
      "clock, min / median / max (" +
          std::to_string(costs.size()) + " starts)",
      Fixed(*lo, 0) + " / " + Fixed(Median(costs), 0) + " / " + Fixed(*hi, 0) + " ms", "-");
}

}  // namespace bench
