// Starts Destolo.exe in the folder given on the command line, as unpacked
// from its zip, and checks that it comes up with the English texts of its own
// "Lang" folder: the first start-up warning, then the main window.
#include <windows.h>

#include <cstdio>
#include <string>

#include "tests/e2e/driver.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  std::string command = "\"" + folder + "\\Destolo.exe\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                      &startup, &process)) {
    std::printf("could not start %s\n", command.c_str());
    return 1;
  }
  int failures = 0;
  HWND box = e2e::WaitForMessageBox(process.dwProcessId, 20000);
  if (!box || e2e::MessageBoxText(box).find("No program has been chosen") != 0) {
    std::printf("no English start-up warning\n");
    ++failures;
  } else {
    e2e::PressOk(box);
    e2e::PressOk(e2e::WaitForMessageBox(process.dwProcessId, 5000));
    bool shown = e2e::WaitFor([&] {
      for (HWND window : e2e::TopWindows(process.dwProcessId, "TForm1")) {
        if (IsWindowVisible(window)) return true;
      }
      return false;
    });
    if (!shown) {
      std::printf("the main window did not show\n");
      ++failures;
    }
  }
  TerminateProcess(process.hProcess, 0);
  WaitForSingleObject(process.hProcess, 5000);
  std::printf(failures ? "FAILED\n" : "the unpacked program runs\n");
  return failures ? 1 : 0;
}
