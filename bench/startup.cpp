// Start-up: from just before the process is created to a visible main
// window, starts of the three programs taking turns; the first start of each
// is a warm-up.
#include "bench/bench.h"

namespace bench {

void StartUp(const Settings& s, bool exes32) {
  Progress(std::string("start-up") + (exes32 ? kExes32 : "") + ", " + std::to_string(s.starts) +
           " starts of each");
  const std::vector<e2e::AppUnderTest::Options> programs = Contenders(s, exes32);
  ParkPointer();
  std::vector<std::vector<double>> times(programs.size());
  for (int i = 0; i <= s.starts; ++i) {
    for (size_t p = 0; p < programs.size(); ++p) {
      const double ms = e2e::AppUnderTest(programs[p]).StartUpMs();
      if (i) times[p].push_back(ms);
    }
  }
  Row("start-up to a visible window" + std::string(exes32 ? kExes32 : "") + ", median of " +
          std::to_string(s.starts),
      Median(times[0]), Median(times[1]), Median(times[2]), 0, " ms",
      exes32 ? "-" : "ratio to the tray clock <= 1.10");
}

}  // namespace bench
