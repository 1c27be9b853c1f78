// The start of a run, in one place for the program's entry, its tests and
// the benchmark.
#pragma once
#include <functional>

// The entry runs the message loop until the program ends; tests and the
// benchmark skip it and drive the shown window themselves.
enum class MessageLoop { Run, Skip };

// Tests only: runs in place of making the main window, given the call that
// makes and shows it. It may make it later (a start still under way when
// another start comes) or never (a program that hangs there).
using AroundWindow = std::function<void(const std::function<void()>& makeWindow)>;

// Starts the backend, names the application, checks and claims the program
// folder, then makes the main window and shows it. False when the program
// ends at once: its folder is unusable, or the folder's running program shows
// its window instead. Either way the caller ends the run with EndRun.
bool StartUp(MessageLoop loop = MessageLoop::Run, const AroundWindow& aroundWindow = nullptr);

// Frees what the backend holds for the run, once every window is gone.
void EndRun();
