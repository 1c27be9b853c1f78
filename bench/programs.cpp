// The programs the benchmark compares, how it starts each, and where the
// pointer rests meanwhile.
#include "bench/bench.h"
#include "tests/e2e/e2e_support.h"

namespace bench {

const char* const kExes32 = ", 32-bit exes (qemu's emulation included)";

e2e::AppUnderTest::Options ShownStart(const std::string& exe, const char* windowClass) {
  e2e::AppUnderTest::Options start;
  start.exePath = exe;
  start.mainWindowClass = windowClass;
  start.waitVisible = true;
  return start;
}

e2e::AppUnderTest::Options DestoloStart(const std::string& exe, const std::string& soundFile,
                                        const std::string& softwareFile) {
  e2e::AppUnderTest::Options start = ShownStart(exe, "TForm1");
  start.files = e2e::ShippedLanguageFiles();
  start.files.emplace_back("opzioni.ini", e2e::OptionsFile(soundFile, softwareFile));
  return start;
}

std::vector<e2e::AppUnderTest::Options> Contenders(const Settings& s, bool exes32) {
  return {DestoloStart(exes32 ? s.destolo32 : s.destolo, "C:\\nowhere\\ring.wav", s.helper),
          ShownStart(exes32 ? s.trayClock32 : s.trayClock, "TrayClockWindow"),
          ShownStart(exes32 ? s.bare32 : s.bare, "BaselineWindow")};
}

e2e::AppUnderTest::Options SameWindowStart(const Settings& s, bool exes32) {
  return ShownStart(exes32 ? s.sameWindow32 : s.sameWindow, "TForm1");  // the design's class
}

void MovePointer(POINT at) {
  SetCursorPos(at.x + 1, at.y);
  INPUT move = {};
  move.type = INPUT_MOUSE;
  move.mi.dx = -1;
  move.mi.dwFlags = MOUSEEVENTF_MOVE;
  SendInput(1, &move, sizeof move);
  Sleep(100);
}

void ParkPointer() { MovePointer(POINT{GetSystemMetrics(SM_CXSCREEN) - 3, 2}); }

}  // namespace bench
