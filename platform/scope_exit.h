// Runs a call when the scope ends, also when it ends in an error: what must
// follow a step whatever the step does.
#pragma once
#include <utility>

template <class Call>
class ScopeExit {
 public:
  explicit ScopeExit(Call call) : call_(std::move(call)) {}
  ~ScopeExit() { call_(); }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;

 private:
  Call call_;
};
