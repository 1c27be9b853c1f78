// Display error: how far the time Destolo shows lags the true time. Its
// clock display (edtOrario) read every 61 ms, a period sharing no factor
// with 1000 ms, so the reads fall on every millisecond of the second alike
// (every 50 ms would look at 20 places of it only). A read showing the true
// second counts 0; one showing another second counts the true time minus the
// start of the shown second, so a display one second behind counts more
// than 1000 ms.
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "bench/bench.h"
#include "tests/e2e/e2e_support.h"

namespace bench {

void DisplayError(const Settings& s) {
  Progress("display error, " + std::to_string(s.displaySeconds) + " s");
  ParkPointer();
  const e2e::AppUnderTest app(DestoloStart(s.destolo, "C:\\nowhere\\ring.wav", s.helper));
  HWND edit = e2e::WaitForControl(app.MainWindow(), "edtOrario");
  if (!edit) throw std::runtime_error("no edtOrario");
  int h, m, sec;
  if (!e2e::WaitFor(
          [&] { return std::sscanf(e2e::TextOf(edit).c_str(), "%d:%d:%d", &h, &m, &sec) == 3; },
          5000))
    throw std::runtime_error("edtOrario never showed a time");
  Sleep(1000);
  const double kReadPeriodMs = 61;
  std::vector<double> errors;
  const double end = e2e::MonotonicMs() + s.displaySeconds * 1000.0;
  for (double next = e2e::MonotonicMs(); next < end; next += kReadPeriodMs) {
    Sleep(DWORD(std::max(0.0, next - e2e::MonotonicMs())));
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

}  // namespace bench
