#include "platform/keepawake.h"

#include "platform/native.h"

TKeepAwake::TKeepAwake(TComponent* owner, std::string name) : TComponent(owner, std::move(name)) {}

TKeepAwake::~TKeepAwake() { Release(); }

void TKeepAwake::Nudge(bool display) {
  native::SetExecutionState(native::kSystemRequired | (display ? native::kDisplayRequired : 0));
}

void TKeepAwake::Hold(bool system, bool display) {
  const uint32_t wanted =
      (system ? native::kSystemRequired : 0) | (display ? native::kDisplayRequired : 0);
  if (wanted == held_) return;
  held_ = wanted;
  native::SetExecutionState(native::kContinuous | wanted);
}
