// The headless backend's clock: a virtual wall clock with a date, timers, and
// the queue of posted calls, run in time order by sim::Advance; changes of the
// clock. Sleep and waking are in power_sim.cpp.
#include <algorithm>
#include <optional>
#include <tuple>

#include "platform/forms.h"
#include "platform/sim/backend_sim.h"
#include "platform/sysutils.h"
#include "platform/timer.h"

using namespace sim::detail;

namespace native {

// ---- timers

Handle StartTimer(TTimer& timer, unsigned milliseconds) {
  World& w = TheWorld();
  unsigned interval = std::max(milliseconds, 10u);  // Windows' shortest timer
  uintptr_t id = NewId();
  w.timers[id] = Timer{&timer, interval, OnClockTick((w.now + interval) * 1000), NextOrder()};
  ++w.timerStarts[&timer];
  return AsHandle(id);
}

void StopTimer(Handle timer) { TheWorld().timers.erase(Id(timer)); }

SystemTime LocalTime() {
  World& w = TheWorld();
  const uint64_t wall = w.clockBase + w.now;
  w.now += w.power.clockReadStep;
  const uint64_t ms = wall % kDay;
  int year, month, day;
  DaysToDate(static_cast<int>(wall / kDay), year, month, day);
  constexpr int64_t kMinutes1601To1970 = 194074560;
  const int64_t utc = static_cast<int64_t>(wall) - w.utcBias;
  return SystemTime{static_cast<uint16_t>(ms / 3600000),
                    static_cast<uint16_t>(ms / 60000 % 60),
                    static_cast<uint16_t>(ms / 1000 % 60),
                    static_cast<uint16_t>(ms % 1000),
                    static_cast<uint16_t>(year),
                    static_cast<uint16_t>(month),
                    static_cast<uint16_t>(day),
                    kMinutes1601To1970 + utc / 60000};
}

}  // namespace native

namespace sim::detail {

uint64_t OnClockTick(uint64_t us) {
  const uint64_t resolution = TheWorld().timerResolutionUs;
  return (us + resolution - 1) / resolution * resolution;
}

}  // namespace sim::detail

// ---- time

namespace {

uint64_t DueMs(const Timer& timer) { return (timer.dueUs + 999) / 1000; }  // never early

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
  for (auto& [id, timer] : TheWorld().timers) consider({DueMs(timer), timer.order, id, true});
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
  // A timer that came due several times while the computer slept ticks once
  // (WM_TIMER is a flag, not a queue of messages).
  Timer& timer = found->second;
  const uint64_t now = TheWorld().now;
  timer.dueUs = OnClockTick(timer.dueUs + timer.interval * 1000ull);
  if (DueMs(timer) <= now) timer.dueUs = OnClockTick((now + timer.interval) * 1000);
  timer.order = NextOrder();
  timer.timer->NativeTick();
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
  World& w = TheWorld();
  uint64_t target = w.now + milliseconds;
  RunPending();
  while (true) {
    if (w.power.asleep && !SleepUntil(target)) break;
    auto due = NextDue(target);
    const uint64_t sleepAt = SleepsAt();
    if (sleepAt <= target && (!due || sleepAt <= due->at)) {  // an unattended wake ends
      w.now = std::max(w.now, sleepAt);
      ++w.power.sleptAgain;
      w.power.asleep = true;
      continue;
    }
    if (!due) break;
    w.now = std::max(w.now, due->at);
    if (due->timer) {
      Tick(due->id);
    } else {
      EndPlay(static_cast<uint32_t>(due->id));
    }
    RunPending();
  }
  w.now = std::max(w.now, target);  // a nested Advance may have gone further
}

void SetTime(int hour, int minute, int second, int milliseconds) {
  World& w = TheWorld();
  const uint64_t wanted = ((hour * 60ull + minute) * 60 + second) * 1000 + milliseconds;
  const uint64_t startOfToday = (w.clockBase + w.now) / kDay * kDay;
  w.clockBase = startOfToday + wanted % kDay - w.now;
}

void MoveDate(int days) { TheWorld().clockBase += days * kDay; }

void AdvanceTo(int hour, int minute, int second) {
  uint64_t wanted = ((hour * 60ull + minute) * 60 + second) * 1000 % kDay;
  uint64_t current = (TheWorld().clockBase + TheWorld().now) % kDay;
  Advance(static_cast<uint32_t>((wanted + kDay - current) % kDay));
}

bool QuitRequested() { return TheWorld().quit; }

void ChangeClock(int hour, int minute, int second) {
  SetTime(hour, minute, second);
  BroadcastClockChange(false);
}

void MoveClock(int64_t milliseconds) {
  TheWorld().clockBase += milliseconds;
  BroadcastClockChange(false);
}

void SetClockReadStep(uint32_t milliseconds) { TheWorld().power.clockReadStep = milliseconds; }

void AdjustClock(int64_t milliseconds) { TheWorld().clockBase += milliseconds; }

void ShiftDaylightSaving(int64_t milliseconds) {
  TheWorld().clockBase += milliseconds;
  TheWorld().utcBias += milliseconds;
}

void SetTimerResolution(uint32_t microseconds) {
  TheWorld().timerResolutionUs = std::max(microseconds, 1u);
}

int TimerStarts(const TTimer& timer) {
  auto found = TheWorld().timerStarts.find(&timer);
  return found == TheWorld().timerStarts.end() ? 0 : found->second;
}

}  // namespace sim
