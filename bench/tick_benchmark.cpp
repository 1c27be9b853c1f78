// The cost of one clock tick that does not fire, on the host build's
// simulated backend: the program started as its unit tests start it, the
// alarm at its start-up time 0:0 and the clock at noon, a new second each tick.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/start_up.h"
#include "app/unit1.h"
#include "platform/sim/sim.h"

namespace {

void StartProgram() {
  sim::Reset();
  // Both paths stored and present: the start shows no warning.
  sim::WriteFile("C:\\Media\\ring.wav", "RIFF");
  sim::WriteFile("C:\\Tools\\wake.exe", "MZ");
  sim::WriteFile(
      "C:\\Destolo\\opzioni.ini",
      "[Destolo]\r\nSound file=C:\\Media\\ring.wav\r\nSoftware file=C:\\Tools\\wake.exe\r\n");
  if (!StartUp(MessageLoop::Skip)) std::abort();
}

void Tick(benchmark::State& state) {
  StartProgram();
  int second = 1;
  for (auto _ : state) {
    sim::SetTime(12, 30, second);  // costs a few additions; a tick always shows a new second
    Form1->Timer1Timer(nullptr);
    second = second % 59 + 1;
  }
  EndRun();
}
BENCHMARK(Tick);

}  // namespace

BENCHMARK_MAIN();
