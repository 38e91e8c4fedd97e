// The host's private effect suite: the plug-in asks the host to perform one of its
// effect actions (show the effect's help, show its about box). Every request is
// recorded with its answer.
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "ofx-support/api/ofx.h"
#include "tests/host/call_control.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class HostEffectSuite : public TestHost::Extension {
 public:
  explicit HostEffectSuite(TestHost& host);
  static HostEffectSuite& current();

  OfxZorvaEffectSuiteV1& table() { return table_; }
  // Failures of "effectAction".
  CallControl& control() { return control_; }
  // What effectAction answers when it does not fail.
  OfxStatus reply = kOfxStatOK;
  // (effect handle, action text) of every request, in order.
  std::vector<std::pair<void*, std::string>> requests() const;

 private:
  static OfxStatus effectAction(OfxImageEffectHandle effect, const char* action);
  OfxZorvaEffectSuiteV1 table_;
  CallControl control_;
  mutable std::mutex mutex_;
  std::vector<std::pair<void*, std::string>> requests_;
};

}  // namespace ofxtest
