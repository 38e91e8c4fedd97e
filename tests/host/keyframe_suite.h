// The host's private keyframe suite ("OfxZorvaKeyframeSuite" version 1) over the keys
// of the test host's parameters (param_suite.h): function 0 answers the interpolation
// text of the key at exactly that time, function 2 sets it, function 1 is the host's
// own and answers kOfxStatErrUnsupported.
//
// A time without a key answers kOfxStatFailed; setting a text that is not one of the
// nine interpolation names (or no text) answers kOfxStatErrValue. Tests that need the
// host to answer an unknown text put it on the key directly
// (HostParam::setKeyInterpolation). Calls are recorded in the host's CallLog with op
// "paramGetKeyInterpolation" or "paramSetKeyInterpolation", set = the parameter's
// name, value = "time, text".
#pragma once

#include <map>
#include <string>

#include "ofx-support/api/ofx.h"
#include "tests/host/test_host.h"

namespace ofxtest {

class KeyframeSuite : public TestHost::Extension {
 public:
  explicit KeyframeSuite(TestHost& host);

  const OfxZorvaKeyframeSuiteV1* table() const { return &table_; }
  // From now on the function ("paramGetKeyInterpolation" or
  // "paramSetKeyInterpolation") answers the status and does nothing.
  void fail(const std::string& function, OfxStatus status);
  void clearFailures();

 private:
  friend struct KeyframeSuiteCalls;

  TestHost& host_;
  OfxZorvaKeyframeSuiteV1 table_;
  std::map<std::string, OfxStatus> failures_;
};

}  // namespace ofxtest
