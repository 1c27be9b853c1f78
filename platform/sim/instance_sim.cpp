// The simulated half of one program per folder, and what it needs of the
// world: processes of the program beside the one under test, the folder's
// named mutex, and who may take the foreground.
#include "platform/sim/backend_sim.h"
#include "platform/tray.h"

using namespace sim::detail;

namespace {

Process& Current() { return TheWorld().processes[TheWorld().process]; }

// The folder whatever its letter case, as the simulated file system sees it.
std::string MutexName(const std::string& folder) {
  std::string name = folder;
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\\') c = '/';
  }
  return "Local\\Destolo " + name;
}

// AllowSetForegroundWindow: only the process that has the foreground may
// hand it on.
void AllowForeground(int process) {
  World& w = TheWorld();
  if (w.process == w.foreground && process == kProgramProcess) w.foregroundAllowed = true;
}

// Windows closes an ending process's handles; a mutex it owned is abandoned,
// and a mutex without handles is gone.
void EndProcess(int process) {
  World& w = TheWorld();
  const std::string name = w.processes[process].mutex;
  if (auto found = w.mutexes.find(name); !name.empty() && found != w.mutexes.end()) {
    if (found->second.owner == process) found->second.owner = 0;
    if (--found->second.handles == 0) w.mutexes.erase(found);
  }
  w.processes[process].mutex.clear();
  if (w.foreground == process) w.foreground = kOtherProgram;
}

}  // namespace

namespace sim::detail {

bool ProgramMayTakeForeground() {
  return TheWorld().foreground == kProgramProcess || TheWorld().foregroundAllowed;
}

void ProgramTookForeground() {
  TheWorld().foreground = kProgramProcess;
  TheWorld().foregroundAllowed = false;
}

}  // namespace sim::detail

namespace native {

bool HoldFolderMutex(const std::string& folder) {
  World& w = TheWorld();
  Process& me = Current();
  if (me.mutex.empty()) {  // CreateMutex, asking to own a mutex it makes
    me.mutex = MutexName(folder);
    Mutex& made = w.mutexes[me.mutex];
    if (++made.handles == 1) made.owner = w.process;
  }
  Mutex& mutex = w.mutexes[me.mutex];
  if (mutex.owner == 0) mutex.owner = w.process;  // a wait takes an abandoned one
  return mutex.owner == w.process;
}

bool AskFolderProgramToShow(const std::string& folder) {
  const std::string name = MutexName(folder);
  for (auto& [id, tray] : TheWorld().trays) {
    if (tray.title != name) continue;
    AllowForeground(tray.process);
    // Posted to the window: it may be gone by the time its program looks.
    Post([id = id] {
      auto found = TheWorld().trays.find(id);
      if (found != TheWorld().trays.end()) found->second.icon->NativeShowRequest();
    });
    return true;
  }
  return false;
}

void Pause(unsigned milliseconds) {
  World& w = TheWorld();
  const int paused = w.process;
  if (paused == kProgramProcess) {  // nothing of it runs meanwhile
    w.now += milliseconds;
    return;
  }
  w.process = kProgramProcess;
  sim::Advance(milliseconds);
  w.process = paused;
}

}  // namespace native

namespace sim {

void RunAnotherProcess(const std::string& programPath, const std::function<void()>& body) {
  World& w = TheWorld();
  const int process = ++w.lastProcess;
  w.processes[process] = Process{programPath, ""};
  Deactivate(w.active);  // it takes the foreground
  w.foreground = process;
  w.foregroundAllowed = false;
  const int previous = w.process;
  w.process = process;
  body();
  w.process = previous;
  EndProcess(process);
  RunPending();
}

void EndProgramProcess() { EndProcess(kProgramProcess); }

}  // namespace sim
