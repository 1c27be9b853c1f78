// The Wine side of the benchmark (bench/run.sh runs it):
//
//   bench_driver.exe [--quick] [--only=GROUP] --destolo=EXE --traced=EXE --tray-clock=EXE
//                    --bare=EXE --same-window=EXE --destolo32=EXE --tray-clock32=EXE
//                    --bare32=EXE --same-window32=EXE --helper=EXE --clock-ticks=CLK_TCK
//
// GROUP is one group of rows: firing, display, start-up or idle.
//
// The exes are Linux paths (bench.h says what each is); CLK_TCK is the unit of
// /proc/<pid>/stat times. "bench_driver.exe --launch=HELPER" is the
// benchmark's own helper launcher (see HelperStartCost).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "bench/bench.h"
#include "tests/e2e/machine.h"

namespace {

const char kUsage[] =
    "usage: bench_driver.exe [--quick] [--only=firing|display|start-up|idle] --destolo=EXE --traced=EXE --tray-clock=EXE --bare=EXE "
    "--same-window=EXE --destolo32=EXE --tray-clock32=EXE --bare32=EXE --same-window32=EXE "
    "--helper=EXE --clock-ticks=CLK_TCK\n";

// Fills s from the flags; false if one is unknown or an exe is missing.
bool ReadFlags(int argc, char** argv, bench::Settings& s) {
  const std::pair<const char*, std::string*> exes[] = {{"destolo", &s.destolo},
                                                       {"traced", &s.traced},
                                                       {"tray-clock", &s.trayClock},
                                                       {"bare", &s.bare},
                                                       {"same-window", &s.sameWindow},
                                                       {"destolo32", &s.destolo32},
                                                       {"tray-clock32", &s.trayClock32},
                                                       {"bare32", &s.bare32},
                                                       {"same-window32", &s.sameWindow32},
                                                       {"helper", &s.helper}};
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--quick") {
      s.alarms = 3, s.displaySeconds = 5, s.starts = 3, s.memorySeconds = 5, s.cpuSeconds = 10,
      s.hoverSeconds = 3;
      continue;
    }
    const size_t equals = arg.find('=');
    if (arg.rfind("--", 0) != 0 || equals == std::string::npos) return false;
    const std::string name = arg.substr(2, equals - 2), value = arg.substr(equals + 1);
    if (name == "only") {
      s.only = value;
      if (value != "firing" && value != "display" && value != "start-up" && value != "idle")
        return false;
      continue;
    }
    if (name == "clock-ticks") {
      s.clockTicks = std::atol(value.c_str());
      if (s.clockTicks <= 0) return false;
      continue;
    }
    auto exe = std::find_if(std::begin(exes), std::end(exes),
                            [&](const auto& known) { return name == known.first; });
    if (exe == std::end(exes)) return false;
    *exe->second = e2e::DosPath(value);
  }
  return std::none_of(std::begin(exes), std::end(exes),
                      [](const auto& exe) { return exe.second->empty(); });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string launch = "--launch=";
  if (argc == 2 && std::string(argv[1]).compare(0, launch.size(), launch) == 0)
    return bench::LaunchHelper(argv[1] + launch.size());
  bench::Settings s;
  if (!ReadFlags(argc, argv, s)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  try {
    auto runs = [&](const char* group) { return s.only.empty() || s.only == group; };
    if (runs("firing")) {
      bench::FiringLatency(s);
      bench::OwnShare(s);
      bench::SoundShare(s);
      bench::HelperStartCost(s);
    }
    if (runs("display")) bench::DisplayError(s);
    if (runs("start-up")) {
      bench::StartUp(s, false);
      bench::StartUp(s, true);
      bench::StartUpPhases(s);
    }
    if (runs("idle")) bench::MemoryAndCpu(s);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_driver: %s\n", e.what());
    return 1;
  }
  return 0;
}
