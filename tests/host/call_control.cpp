/*
 * Keeps call counts and failure plans in two maps keyed by function name, under one mutex.
 * shouldFail consults both; setting or clearing a plan leaves the counts alone.
 */
#include "tests/host/call_control.h"

namespace ofxtest {

void CallControl::fail(const std::string& function, OfxStatus status, int afterCalls) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Replaces an earlier plan together with its partly used countdown.
  plans_[function] = Plan{status, afterCalls};
}

void CallControl::clear(const std::string& function) {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.erase(function);
}

void CallControl::clearAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  plans_.clear();
}

bool CallControl::shouldFail(const std::string& function, OfxStatus& status) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++calls_[function];
  auto plan = plans_.find(function);
  if (plan == plans_.end()) return false;
  // With afterCalls 2, two calls count down to 0 and work; the third fails, as do later ones until
  // the plan is cleared or replaced.
  if (plan->second.remainingSuccesses > 0) {
    --plan->second.remainingSuccesses;
    return false;
  }
  status = plan->second.status;
  return true;
}

int CallControl::calls(const std::string& function) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = calls_.find(function);
  return found == calls_.end() ? 0 : found->second;
}

}  // namespace ofxtest
