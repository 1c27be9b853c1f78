// Start-up: from just before the process is created to a visible main
// window, starts of Destolo, its two baselines and its window made bare
// taking turns; the first start of each is a warm-up.
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/e2e/e2e_support.h"

namespace bench {

namespace {

// The steps the test build notes as "hh:mm:ss.uuuuuu StartUp <phase>".
const char* const kPhases[] = {"main", "folder claimed", "controls made",
                               "language and options read", "shown"};

// The time of day of each phase in a trace, in milliseconds; -1 when missing.
std::vector<double> PhaseTimes(const std::string& trace) {
  std::vector<double> times;
  for (const char* phase : kPhases) {
    // Lines end in "\r\n" or "\n", as the C library writes them.
    const std::string text = std::string(" StartUp ") + phase;
    size_t at = trace.find(text + "\r\n");
    if (at == std::string::npos) at = trace.find(text + "\n");
    int h, m, sec;
    long us;
    const size_t line = at == std::string::npos ? at : trace.rfind('\n', at) + 1;
    times.push_back(line != std::string::npos &&
                            std::sscanf(trace.c_str() + line, "%d:%d:%d.%ld", &h, &m, &sec, &us) == 4
                        ? ((h * 60.0 + m) * 60.0 + sec) * 1000.0 + us / 1000.0
                        : -1);
  }
  return times;
}

double TimeOfDayMs() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return ((now.wHour * 60.0 + now.wMinute) * 60.0 + now.wSecond) * 1000.0 + now.wMilliseconds;
}

}  // namespace

// Where Destolo's start-up goes: the test build's phases, each timed from
// just before its process was created (the moment it showed, on the same
// clock, less its start-up time).
void StartUpPhases(const Settings& s) {
  Progress("start-up phases of the test build, " + std::to_string(s.starts) + " starts");
  const e2e::AppUnderTest::Options start = DestoloStart(s.traced, "C:\\nowhere\\ring.wav", s.helper);
  ParkPointer();
  std::vector<std::vector<double>> offsets(std::size(kPhases));
  for (int i = 0; i <= s.starts; ++i) {
    const e2e::AppUnderTest app(start);
    const double created = TimeOfDayMs() - app.StartUpMs();
    Sleep(200);  // the trace's last line is written once the loop runs
    const std::vector<double> times = PhaseTimes(e2e::ReadWholeFile(app.Path("destolo-trace.txt")));
    for (size_t p = 0; i && p < times.size(); ++p) {
      if (times[p] < 0) throw std::runtime_error(std::string("no start-up phase ") + kPhases[p]);
      offsets[p].push_back(times[p] - created);
    }
  }
  std::string medians;
  for (size_t p = 0; p < offsets.size(); ++p)
    medians += (p ? " / " : "") + Fixed(Median(offsets[p]), 0);
  Row("where the start goes, test build, from CreateProcess to: main / folder claimed / controls "
      "made / language and options read / shown (medians of " + std::to_string(s.starts) + ")",
      medians + " ms", "-");
}

void StartUp(const Settings& s, bool exes32) {
  Progress(std::string("start-up") + (exes32 ? kExes32 : "") + ", " + std::to_string(s.starts) +
           " starts of each");
  std::vector<e2e::AppUnderTest::Options> programs = Contenders(s, exes32);
  programs.push_back(SameWindowStart(s, exes32));
  ParkPointer();
  std::vector<std::vector<double>> times(programs.size());
  for (int i = 0; i <= s.starts; ++i) {
    for (size_t p = 0; p < programs.size(); ++p) {
      const double ms = e2e::AppUnderTest(programs[p]).StartUpMs();
      if (i) times[p].push_back(ms);
    }
  }
  // The floor for this window is the same window made bare: what the program
  // adds to it is what the target bounds.
  const double ours = Median(times[0]), same = Median(times[3]);
  Row("start-up to a visible window" + std::string(exes32 ? kExes32 : "") + ", median of " +
          std::to_string(s.starts),
      ours, Median(times[1]), Median(times[2]), same, 0, " ms",
      std::string("ratio to the same window <= 1.05: ") + (ours <= 1.05 * same ? "met" : "missed"));
}

}  // namespace bench
