// The simulated half of one program per folder, and what it needs of the
// world: processes of the program beside the one under test, the folder's
// named mutex, and who may take the foreground.
#include "platform/sim/backend_sim.h"
#include "platform/tray.h"

using namespace sim::detail;

namespace {

Process& Current() { return TheWorld().processes[TheWorld().process]; }

bool Elevated(int process) {
  auto found = TheWorld().processes.find(process);
  return found != TheWorld().processes.end() && found->second.elevated;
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

// "User Interface Privilege Isolation": a program started as administrator
// receives a registered message from a program of lower integrity only when
// its window lets it through ("ChangeWindowMessageFilterEx").
bool Delivers(int sender, const Tray& to, const std::string& message) {
  return !Elevated(to.process) || Elevated(sender) || to.letThrough.count(message) > 0;
}

}  // namespace sim::detail

namespace native {

// "CreateMutexA": a name longer than MAX_PATH makes no mutex. A mutex made
// by a program started as administrator has that program's default security,
// which lets no program of lower integrity open it: access denied.
MutexHold HoldFolderMutex(const std::string& name) {
  World& w = TheWorld();
  Process& me = Current();
  if (me.mutex.empty()) {
    if (name.size() > 260) return MutexHold::Unavailable;
    auto found = w.mutexes.find(name);
    if (found != w.mutexes.end() && found->second.elevated && !me.elevated) {
      return MutexHold::Another;
    }
    me.mutex = name;
    Mutex& made = w.mutexes[name];
    if (++made.handles == 1) {
      made.owner = w.process;
      made.elevated = me.elevated;
    }
  }
  Mutex& mutex = w.mutexes[me.mutex];
  if (mutex.owner == 0) mutex.owner = w.process;  // a wait takes an abandoned one
  return mutex.owner == w.process ? MutexHold::Ours : MutexHold::Another;
}

ShowAsk AskFolderProgramToShow(const std::string& windowTitle) {
  World& w = TheWorld();
  for (auto& [id, tray] : w.trays) {
    if (tray.title != windowTitle) continue;
    AllowForeground(tray.process);
    // "PostMessage" fails when UIPI blocks the message, or when the queue
    // holds as many messages as Windows keeps.
    if (!Delivers(w.process, tray, kShowRequest) || w.processes[tray.process].queueFull) {
      return ShowAsk::Refused;
    }
    // Posted to the window: it may be gone by the time its program looks.
    Post([id = id] {
      auto found = TheWorld().trays.find(id);
      if (found != TheWorld().trays.end()) found->second.icon->NativeShowRequest();
    });
    return ShowAsk::Asked;
  }
  return ShowAsk::NoWindow;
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

void RunAnotherProcess(const Utf8& programPath, const std::function<void()>& body, bool elevated) {
  World& w = TheWorld();
  const int process = ++w.lastProcess;
  w.processes[process] = Process{programPath.Bytes(), "", elevated};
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

void SetElevated(bool elevated) { TheWorld().processes[kProgramProcess].elevated = elevated; }

void FillMessageQueue() { TheWorld().processes[kProgramProcess].queueFull = true; }

}  // namespace sim
