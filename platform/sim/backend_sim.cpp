// The headless backend's world: made fresh by sim::Reset, kept for the run.
#include "platform/sim/backend_sim.h"

#include <cstdlib>

#include "platform/sysutils.h"

namespace sim::detail {

namespace {
bool started = false;

World& StoredWorld() {
  // Never freed: the application object releases its forms at exit, after
  // other statics are gone, and they still call in.
  static World* world = new World;
  return *world;
}
}  // namespace

World& TheWorld() {
  if (!started) sim::Reset();
  return StoredWorld();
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

namespace sim {

void Reset() {
  bool first = !started;
  started = true;
  World& w = StoredWorld();
  std::filesystem::path old = w.root;
  w = World{};
  w.clockBase = DateToDays(2026, 12, 17) * kDay + 12ull * 3600 * 1000;
  w.currentDir = "C:\\Users\\Test";
  std::string pattern = (std::filesystem::temp_directory_path() / "destolo-sim-XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  w.root = pattern;
  MakeFolders();
  std::error_code ignored;
  if (!old.empty()) std::filesystem::remove_all(old, ignored);
  if (first)
    std::atexit([] {
      std::error_code e;
      std::filesystem::remove_all(StoredWorld().root, e);
    });
}

}  // namespace sim
