// The headless backend's clock: a virtual wall clock, timers, and the queue of
// posted calls, run in time order by sim::Advance; the computer's sleep and
// changes of the clock.
#include <algorithm>
#include <optional>
#include <tuple>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"
#include "platform/timer.h"

using namespace sim::detail;

namespace native {

// ---- timers

Handle StartTimer(TTimer& timer, unsigned milliseconds) {
  unsigned interval = std::max(milliseconds, 10u);  // Windows' shortest timer
  uintptr_t id = NewId();
  TheWorld().timers[id] = Timer{&timer, interval, TheWorld().now + interval, NextOrder()};
  return AsHandle(id);
}

void StopTimer(Handle timer) { TheWorld().timers.erase(Id(timer)); }

SystemTime LocalTime() {
  uint64_t ms = (TheWorld().clockBase + TheWorld().now) % kDay;
  return SystemTime{static_cast<uint16_t>(ms / 3600000), static_cast<uint16_t>(ms / 60000 % 60),
                    static_cast<uint16_t>(ms / 1000 % 60), static_cast<uint16_t>(ms % 1000)};
}

}  // namespace native

// ---- time

namespace {

struct Due {
  uint64_t at, order;
  uintptr_t id;
  bool timer;  // else the end of a play
};

std::optional<Due> NextDue(uint64_t limit) {
  std::optional<Due> next;
  auto consider = [&](Due due) {
    if (due.at > limit) return;
    if (!next || std::tie(due.at, due.order) < std::tie(next->at, next->order)) next = due;
  };
  for (auto& [id, timer] : TheWorld().timers) consider({timer.due, timer.order, id, true});
  for (auto& [id, device] : TheWorld().devices) {
    if (device.playing) {
      consider({device.startedAt + (device.length - device.position), device.order, id, false});
    }
  }
  return next;
}

void Tick(uintptr_t id) {
  auto found = TheWorld().timers.find(id);
  if (found == TheWorld().timers.end()) return;
  // Rescheduled before the handler runs: a nested loop inside it ticks on.
  found->second.due += found->second.interval;
  found->second.order = NextOrder();
  found->second.timer->NativeTick();
}

}  // namespace

namespace sim {

void RunPending() {
  auto& pending = TheWorld().pending;
  auto& deferred = TheWorld().deferred;
  while (!pending.empty() || (!deferred.empty() && OpenBoxes() == 0)) {
    auto& queue = pending.empty() ? deferred : pending;
    auto call = std::move(queue.front());
    queue.pop_front();
    call();
  }
}

void Advance(uint32_t milliseconds) {
  uint64_t target = TheWorld().now + milliseconds;
  RunPending();
  while (auto due = NextDue(target)) {
    TheWorld().now = std::max(TheWorld().now, due->at);
    if (due->timer) {
      Tick(due->id);
    } else {
      EndPlay(static_cast<uint32_t>(due->id));
    }
    RunPending();
  }
  TheWorld().now = std::max(TheWorld().now, target);  // a nested Advance may have gone further
}

void SetTime(int hour, int minute, int second, int milliseconds) {
  uint64_t wanted = ((hour * 60ull + minute) * 60 + second) * 1000 + milliseconds;
  TheWorld().clockBase = (wanted % kDay + kDay - TheWorld().now % kDay) % kDay;
}

void AdvanceTo(int hour, int minute, int second) {
  uint64_t wanted = ((hour * 60ull + minute) * 60 + second) * 1000 % kDay;
  uint64_t current = (TheWorld().clockBase + TheWorld().now) % kDay;
  Advance(static_cast<uint32_t>((wanted + kDay - current) % kDay));
}

bool QuitRequested() { return TheWorld().quit; }

namespace {
// Windows tells every top-level window that the clock jumped, by a message
// it sends from another process.
void BroadcastClockChange() {
  std::vector<TForm*> forms;
  for (auto& [id, node] : TheWorld().nodes) {
    if (auto* form = ControlOf<TForm>(id)) forms.push_back(form);
  }
  TheWorld().inSentMessage = true;
  for (TForm* form : forms) form->NativeClockChanged();
  TheWorld().inSentMessage = false;
  RunPending();
}
}  // namespace

uint32_t Sleep(uint32_t milliseconds) {
  World& w = TheWorld();
  uint64_t wake = w.now + milliseconds;
  for (auto& entry : w.wakeTimers) {
    if (entry.second.armed && entry.second.due > w.now) wake = std::min(wake, entry.second.due);
  }
  const uint32_t slept = static_cast<uint32_t>(wake - w.now);
  w.now = wake;  // timers that came due meanwhile fire once, late, when next time runs
  BroadcastClockChange();
  return slept;
}

void ChangeClock(int hour, int minute, int second) {
  SetTime(hour, minute, second);
  BroadcastClockChange();
}

}  // namespace sim
