// The test host's time line: a current time, first and last times, and every call.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class TimeLineSuite : public TestHost::Extension {
 public:
  explicit TimeLineSuite(TestHost& host);
  static TimeLineSuite& current();

  OfxTimeLineSuiteV1& table() { return table_; }
  // Failures by function name ("getTime", "gotoTime", "getTimeBounds").
  CallControl& control() { return control_; }

  double time = 0.0;
  double firstTime = 0.0;
  double lastTime = 100.0;
  // The handles that asked, in order.
  std::vector<void*> callers() const;

 private:
  struct Functions;
  OfxTimeLineSuiteV1 table_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::vector<void*> callers_;
};

}  // namespace ofxtest
