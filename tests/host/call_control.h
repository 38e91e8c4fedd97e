// Failure on request for the test host's suite functions: each call of a function is
// counted by name, and a function can be told to answer a status (and do nothing)
// from some call on.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "ofx-support/api/ofx_core.h"

namespace ofxtest {

class CallControl {
 public:
  // After `afterCalls` more calls that work, every call of `function` answers `status`.
  void fail(const std::string& function, OfxStatus status, int afterCalls = 0);
  void clear(const std::string& function);
  void clearAll();
  // Counts one call; true (and the status) when this call must fail.
  bool shouldFail(const std::string& function, OfxStatus& status);
  // Calls counted so far, failed ones included.
  int calls(const std::string& function) const;

 private:
  struct Plan {
    OfxStatus status;
    int remainingSuccesses;
  };
  mutable std::mutex mutex_;
  std::map<std::string, int> calls_;
  std::map<std::string, Plan> plans_;
};

}  // namespace ofxtest
