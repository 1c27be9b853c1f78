// What the benchmark's measurements share. The benchmark is a Windows
// program that bench/run.sh runs under Wine: it starts Destolo and its
// baselines (the smallest tray clock, the bare window, and at start-up the
// same window made bare) through the end-to-end driver, measures them from
// outside and prints the rows of the results table (markdown) on stdout;
// progress goes to stderr. The start-up rows say whether their target is
// met; a failure means the benchmark itself broke.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/e2e/driver.h"

namespace bench {

// What a run measures, and how long: the command line's flags (main.cpp).
struct Settings {
  // The exes, Windows paths. traced is Destolo's test build, which notes its
  // ShellExecute calls in a trace file. The 32-bit exes run under 32-bit
  // Wine through qemu-user: only their start-up and memory are measured,
  // and qemu's emulation is in all.
  // sameWindow is Destolo's window made bare (bench/same_window.cpp).
  std::string destolo, traced, trayClock, bare, sameWindow;
  std::string destolo32, trayClock32, bare32, sameWindow32;
  std::string helper;     // what an alarm launches: tests/e2e/alarm_helper.cpp
  long clockTicks = 100;  // the unit of /proc/<pid>/stat times
  // The lengths of the measurements; the quick mode shortens them all.
  int alarms = 20;          // firing latency: alarms, each a fresh program
  int displaySeconds = 60;  // display error: sampling time
  int starts = 7;           // start-up: measured starts of each program
  int memorySeconds = 60;   // memory: idle time before reading it
  int cpuSeconds = 120;     // idle CPU: the idle time measured
  int hoverSeconds = 20;    // idle CPU with the pointer on each window
  // One group of measurements only ("firing", "display", "start-up" or
  // "idle"); empty: all.
  std::string only;
};

// ---- The measurements, in the order of their rows -------------------------

void FiringLatency(const Settings& s);         // latency.cpp
void OwnShare(const Settings& s);              // latency.cpp
void SoundShare(const Settings& s);            // latency.cpp
void HelperStartCost(const Settings& s);       // latency.cpp
void DisplayError(const Settings& s);          // display_error.cpp
void StartUp(const Settings& s, bool exes32);  // startup.cpp
void StartUpPhases(const Settings& s);         // startup.cpp
void MemoryAndCpu(const Settings& s);          // memory_cpu.cpp

// The benchmark started as a plain launcher of the helper ("--launch=HELPER",
// see HelperStartCost); returns the exit code.
int LaunchHelper(const std::string& helper);

// ---- The programs (programs.cpp) -------------------------------------------

// A start of exe that waits for its window of windowClass to show.
e2e::AppUnderTest::Options ShownStart(const std::string& exe, const char* windowClass);
// A start of a Destolo exe without warnings: the shipped languages and an
// options file naming a sound and a program to launch beside it.
e2e::AppUnderTest::Options DestoloStart(const std::string& exe, const std::string& soundFile,
                                        const std::string& softwareFile);
// The three programs the table compares, in the order of its columns
// (Destolo, the tray clock, the bare window): the 64-bit exes or the 32-bit ones.
std::vector<e2e::AppUnderTest::Options> Contenders(const Settings& s, bool exes32);
// A start of Destolo's window made bare, the 64-bit exe or the 32-bit one.
e2e::AppUnderTest::Options SameWindowStart(const Settings& s, bool exes32);
// What the rows of the 32-bit exes add to their measure.
extern const char* const kExes32;

// Rests the pointer on the empty top right corner of the desktop, away from
// every program: while it rests on a window with themed controls, Wine polls
// it many times a second (see the hover row), which would blur the rest.
void ParkPointer();
// Moves the pointer onto a screen point, with a real move so every window
// learns where it went.
void MovePointer(POINT at);

// ---- Times of day (clock.cpp) ----------------------------------------------

// Real wall-clock time in ms since 1601 (UTC), with sub-millisecond digits.
double NowUtcMs();
// Milliseconds since local midnight of a UTC time (ms since 1601).
double LocalMsOfDay(double utcMs);
// a - b for two times of day, in (-12 h, 12 h]: a display or a launch just
// past midnight still compares with a time just before it.
double DayDiff(double a, double b);

// ---- The table (table.cpp) -------------------------------------------------

double Median(std::vector<double> v);
double Percentile95(std::vector<double> v);  // nearest rank
std::string Fixed(double value, int decimals);

// One row of the table: the measure; Destolo; the tray clock and Destolo's
// ratio to it; the bare window and Destolo's ratio to it; the same window
// made bare and Destolo's ratio to it; the target.
void Row(const std::string& measure, const std::string& ours, const std::string& tray,
         const std::string& trayRatio, const std::string& bare, const std::string& bareRatio,
         const std::string& same, const std::string& sameRatio, const std::string& target);
// The same without the same window made bare.
void Row(const std::string& measure, const std::string& ours, const std::string& tray,
         const std::string& trayRatio, const std::string& bare, const std::string& bareRatio,
         const std::string& target);
// A row of Destolo's alone.
void Row(const std::string& measure, const std::string& ours, const std::string& target);
// A row of one number per program, with Destolo's ratios to both baselines.
void Row(const std::string& measure, double ours, double tray, double bare, int decimals,
         const std::string& unit, const std::string& target);
// The same with the same window made bare; a negative same: none.
void Row(const std::string& measure, double ours, double tray, double bare, double same,
         int decimals, const std::string& unit, const std::string& target);
std::string Ratio(double ours, double base);  // two decimals; "-" without a base

void Progress(const std::string& text);  // a line on stderr

}  // namespace bench
