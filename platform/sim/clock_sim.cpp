// The headless backend's clock: a virtual wall clock, timers, and the queue of
// posted calls, run in time order by sim::Advance.
#include <algorithm>
#include <optional>
#include <tuple>

#include "platform/forms.h"
#include "platform/sim/world.h"
#include "platform/sysutils.h"
#include "platform/timer.h"

using namespace sim::detail;

namespace native {

// ---- message loop

void RunMessageLoop() { sim::RunPending(); }
bool ProcessMessages() {
  sim::RunPending();
  return !TheWorld().quit;
}
void QuitMessageLoop() { TheWorld().quit = true; }
void PostDeferred(std::function<void()> call) { TheWorld().deferred.push_back(std::move(call)); }

// ---- timers

Handle StartTimer(TTimer& timer, unsigned milliseconds) {
  unsigned interval = std::max(milliseconds, 10u);  // Windows' shortest timer
  uintptr_t id = NewId();
  TheWorld().timers[id] = Timer{&timer, interval, TheWorld().now + interval, NextOrder()};
  return AsHandle(id);
}

void StopTimer(Handle timer) { TheWorld().timers.erase(Id(timer)); }

Handle WakeTimerCreate() {
  uintptr_t id = NewId();
  TheWorld().wakeTimers[id] = {};
  return AsHandle(id);
}

void WakeTimerSet(Handle timer, const SystemTime& today, int daysAhead, int hour, int minute) {
  auto found = TheWorld().wakeTimers.find(Id(timer));
  if (found == TheWorld().wakeTimers.end()) return;
  const uint64_t day = DateToDays(today.year, today.month, today.day) + daysAhead;
  found->second.armed = true;
  found->second.at = {daysAhead, hour, minute};
  found->second.due = day * kDay + (hour * 60ull + minute) * 60000;
}

void WakeTimerCancel(Handle timer) {
  auto found = TheWorld().wakeTimers.find(Id(timer));
  if (found != TheWorld().wakeTimers.end()) found->second.armed = false;
}

void WakeTimerDestroy(Handle timer) { TheWorld().wakeTimers.erase(Id(timer)); }

SystemTime LocalTime() {
  World& w = TheWorld();
  const uint64_t wall = w.clockBase + w.now;
  w.now += w.power.clockReadStep;
  const uint64_t ms = wall % kDay;
  int year, month, day;
  DaysToDate(static_cast<int>(wall / kDay), year, month, day);
  return SystemTime{static_cast<uint16_t>(ms / 3600000),
                    static_cast<uint16_t>(ms / 60000 % 60),
                    static_cast<uint16_t>(ms / 1000 % 60),
                    static_cast<uint16_t>(ms % 1000),
                    static_cast<uint16_t>(year),
                    static_cast<uint16_t>(month),
                    static_cast<uint16_t>(day)};
}

// Windows' SetThreadExecutionState, with the rules of "System Wake-up Events"
// and of the function's own page on learn.microsoft.com: a request for the
// system resets the idle timer (an unattended wake gets its two minutes
// anew), a continuous one holds until the next continuous request, and a
// request for the display turns it on.
void SetExecutionState(uint32_t flags) {
  Power& power = TheWorld().power;
  power.requests.push_back(flags);
  const bool wasHeld = power.held & kSystemRequired;
  if (flags & kContinuous) power.held = flags & ~kContinuous;
  if (flags & kDisplayRequired) power.displayOn = true;
  const bool resetsIdle = (flags & kSystemRequired) || (wasHeld && !(power.held & kSystemRequired));
  if (resetsIdle && power.unattendedUntil)
    power.unattendedUntil = TheWorld().now + sim::detail::kUnattendedIdle;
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
  // A timer that came due several times while the computer slept ticks once
  // (WM_TIMER is a flag, not a queue of messages).
  found->second.due += found->second.interval;
  if (found->second.due <= TheWorld().now)
    found->second.due = TheWorld().now + found->second.interval;
  found->second.order = NextOrder();
  found->second.timer->NativeTick();
}

// Windows tells every top-level window that the clock jumped, or that the
// computer resumed, by a message it sends from another process.
void BroadcastClockChange(bool resumed) {
  std::vector<TForm*> forms;
  for (auto& [id, node] : TheWorld().nodes) {
    if (auto* form = ControlOf<TForm>(id)) forms.push_back(form);
  }
  TheWorld().inSentMessage = true;
  for (TForm* form : forms) resumed ? form->NativeResumed() : form->NativeClockChanged();
  TheWorld().inSentMessage = false;
  sim::RunPending();
}

// "System Wake-up Events" on learn.microsoft.com: a computer that woke by
// itself (a timer, not the power switch or the user) sets an unattended idle
// timer of at least two minutes, sleeps again when it runs out unless a
// program asked for the system, and keeps the display off meanwhile.
void Resume(bool unattended) {
  Power& power = TheWorld().power;
  power.asleep = false;
  power.unattendedUntil = unattended ? TheWorld().now + kUnattendedIdle : 0;
  power.displayOn = !unattended;
  BroadcastClockChange(true);
}

// When an unattended wake sleeps again; never while the system is held.
uint64_t SleepsAt() {
  const Power& power = TheWorld().power;
  if (!power.unattendedUntil || (power.held & native::kSystemRequired)) return UINT64_MAX;
  return power.unattendedUntil;
}

// The computer sleeps until limit: nothing runs, the clock goes on. An armed
// wake timer that comes due meanwhile wakes it, and it resumes unattended
// (true). Otherwise it is still asleep at limit (false).
bool SleepUntil(uint64_t limit) {
  World& w = TheWorld();
  w.power.asleep = true;
  uint64_t wake = UINT64_MAX;
  for (auto& entry : w.wakeTimers) {
    if (!entry.second.armed || entry.second.due <= w.clockBase + w.now) continue;
    wake = std::min(wake, entry.second.due - w.clockBase);
  }
  if (wake == UINT64_MAX || wake + w.power.resumeDelay > limit) {
    w.now = std::max(w.now, limit);
    return false;
  }
  w.now = wake + w.power.resumeDelay;  // timers that came due meanwhile tick once, late
  Resume(true);
  return true;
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
    if (sleepAt <= target && (!due || sleepAt <= due->at)) {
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

void AdvanceTo(int hour, int minute, int second) {
  uint64_t wanted = ((hour * 60ull + minute) * 60 + second) * 1000 % kDay;
  uint64_t current = (TheWorld().clockBase + TheWorld().now) % kDay;
  Advance(static_cast<uint32_t>((wanted + kDay - current) % kDay));
}

bool QuitRequested() { return TheWorld().quit; }

std::optional<WakeTime> ArmedWakeTimer() {
  for (auto& entry : TheWorld().wakeTimers) {
    if (entry.second.armed) return entry.second.at;
  }
  return std::nullopt;
}

uint32_t Sleep(uint32_t milliseconds) {
  World& w = TheWorld();
  const uint64_t start = w.now;
  if (!SleepUntil(w.now + milliseconds)) {  // nothing woke it: the user does
    w.now += w.power.resumeDelay;
    Resume(false);
  }
  return static_cast<uint32_t>(w.now - start);
}

void SetResumeDelay(uint32_t milliseconds) { TheWorld().power.resumeDelay = milliseconds; }

void ChangeClock(int hour, int minute, int second) {
  SetTime(hour, minute, second);
  BroadcastClockChange(false);
}

void MoveClock(int64_t milliseconds) {
  TheWorld().clockBase += milliseconds;
  BroadcastClockChange(false);
}

void SetClockReadStep(uint32_t milliseconds) { TheWorld().power.clockReadStep = milliseconds; }

const std::vector<uint32_t>& ExecutionStates() { return TheWorld().power.requests; }
bool SystemHeld() { return TheWorld().power.held & native::kSystemRequired; }
bool DisplayHeld() { return TheWorld().power.held & native::kDisplayRequired; }
bool Asleep() { return TheWorld().power.asleep; }
bool DisplayOn() { return TheWorld().power.displayOn; }
int SleptAgain() { return TheWorld().power.sleptAgain; }

}  // namespace sim
