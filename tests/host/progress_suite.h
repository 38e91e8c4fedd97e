// The test host's progress suites: the standard one (version 1) and the host's
// private one with message identifiers (version 2). Both record every call in one
// list; a scripted cancel makes updates answer kOfxStatReplyNo, as when the user
// presses cancel.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class ProgressSuite : public TestHost::Extension {
 public:
  struct Event {
    std::string suite;     // "standard" or "private"
    std::string function;  // "start", "update", "end"
    void* handle;
    std::string label;  // start
    std::string id;     // start of the private suite
    int flag;           // start of the private suite
    double progress;    // update
  };

  explicit ProgressSuite(TestHost& host);
  static ProgressSuite& current();

  OfxProgressSuiteV1& standardTable() { return standard_; }
  OfxZorvaProgressSuiteV2& privateTable() { return private_; }
  // Failures by function: "progressStart", "progressUpdate", "progressEnd" for the
  // standard suite, "privateStart", "privateUpdate", "privateEnd" for the host's.
  CallControl& control() { return control_; }

  // From update number n (1 for the first update after a start) on, updates answer
  // kOfxStatReplyNo. 0 turns the cancel off.
  void cancelAtUpdate(int n) { cancelAt_ = n; }
  std::vector<Event> events() const;

 private:
  struct Functions;
  OfxProgressSuiteV1 standard_;
  OfxZorvaProgressSuiteV2 private_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::vector<Event> events_;
  int cancelAt_ = 0;
  int updatesSinceStart_ = 0;
};

}  // namespace ofxtest
