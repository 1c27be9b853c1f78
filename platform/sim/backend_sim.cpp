// The headless backend's world: made by native::Startup, freed by
// native::Shutdown; sim::Reset makes a fresh one.
#include "platform/sim/backend_sim.h"

#include <cstdio>
#include <cstdlib>

#include "platform/sysutils.h"

namespace sim::detail {

namespace {
World* world = nullptr;
}  // namespace

World& TheWorld() {
  if (!world) {
    std::fputs("The simulated backend is not started: call native::Startup first.\n", stderr);
    std::abort();
  }
  return *world;
}

uintptr_t NewId() {
  static uintptr_t last = 0x10000;
  return last += 4;
}

uint64_t NextOrder() { return ++TheWorld().order; }

void Post(std::function<void()> call) { TheWorld().pending.push_back(std::move(call)); }

Node* FindNode(uintptr_t id) {
  auto& nodes = TheWorld().nodes;
  auto found = nodes.find(id);
  return found == nodes.end() ? nullptr : &found->second;
}

}  // namespace sim::detail

using namespace sim::detail;

namespace native {

void Startup() {
  if (world) return;  // a test has made the machine the program starts on
  world = new World;
  World& w = *world;
  w.clockBase = DateToDays(2026, 12, 17) * kDay + 12ull * 3600 * 1000;
  w.currentDir = "C:\\Users\\Test";
  std::string pattern = (std::filesystem::temp_directory_path() / "destolo-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  w.root = pattern;
  MakeFolders();
}

void Shutdown() {
  if (!world) return;
  std::error_code ignored;
  std::filesystem::remove_all(world->root, ignored);
  delete world;
  world = nullptr;
}

}  // namespace native

namespace sim {

void Reset() {
  native::Shutdown();
  native::Startup();
}

}  // namespace sim
