// The headless backend's shell: launches recorded and answered as a posted
// message, a shell that asks the user first, and the system's error texts.
#include "platform/sim/backend_sim.h"

using namespace sim::detail;

namespace {

void Answer(size_t launch, uint32_t error, std::function<void(uint32_t)> done) {
  TheWorld().launches[launch].answered = true;
  TheWorld().launches[launch].error = error;
  if (done) Post([done = std::move(done), error] { done(error); });
}

}  // namespace

namespace native {

// The shell works on a thread of the program's own (see the Windows
// backend), so a launch asked for while the program handles a message sent
// from another process starts all the same.
void ShellLaunch(Handle owner, const std::string& verb, const std::string& file,
                 const char* parameters, const std::string& directory, int showCommand,
                 std::function<void(uint32_t error)> done) {
  World& w = TheWorld();
  w.launches.push_back({owner, verb, file, parameters ? parameters : "", parameters == nullptr,
                        directory, showCommand});
  const size_t launch = w.launches.size() - 1;
  if (w.shellPrompts) {
    w.launchesAtPrompt.emplace_back(launch, std::move(done));
  } else {
    Answer(launch, w.launchError, std::move(done));
  }
}

// Windows' English texts of the errors the tests meet.
std::string SystemErrorText(uint32_t error) {
  switch (error) {
    case 2: return "The system cannot find the file specified.";
    case 5: return "Access is denied.";
    case 1155: return "No application is associated with the specified file for this operation.";
    case 1115: return "A system shutdown is in progress.";
    case 1223: return "The operation was canceled by the user.";
    case 1314: return "A required privilege is not held by the client.";
    default: return "Error " + std::to_string(error);
  }
}

}  // namespace native

namespace sim {

const std::vector<Launch>& Launches() { return TheWorld().launches; }
void SetLaunchError(uint32_t error) { TheWorld().launchError = error; }
void SetShellPrompts(bool prompts) { TheWorld().shellPrompts = prompts; }
int ShellPromptsWaiting() { return static_cast<int>(TheWorld().launchesAtPrompt.size()); }

bool AnswerShellPrompt(uint32_t error) {
  World& w = TheWorld();
  if (w.launchesAtPrompt.empty()) return false;
  auto [launch, done] = std::move(w.launchesAtPrompt.front());
  w.launchesAtPrompt.pop_front();
  Answer(launch, error ? error : w.launchError, std::move(done));
  RunPending();
  return true;
}

}  // namespace sim
