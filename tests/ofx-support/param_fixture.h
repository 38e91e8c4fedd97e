// A test host with the parameter and keyframe suites, wired into the layer's suite
// pointers as a load would, plus helpers to read what the host was asked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "ofx-support/exceptions.h"
#include "ofx-support/param_set.h"
#include "ofx-support/suites.h"
#include "tests/host/keyframe_suite.h"
#include "tests/host/param_suite.h"
#include "tests/host/test_host.h"

class ParamTest : public testing::Test {
 protected:
  ParamTest() : params(host.extension<ofxtest::ParamSuite>()), keyframes(host.extension<ofxtest::KeyframeSuite>()) {
    OFX::Private::propertySuite = ofxtest::propertySuiteV1();
    OFX::Private::parameterSuite = &params.table();
    OFX::Private::keyframeSuite = keyframes.table();
  }
  ~ParamTest() override {
    OFX::Private::propertySuite = nullptr;
    OFX::Private::parameterSuite = nullptr;
    OFX::Private::keyframeSuite = nullptr;
  }

  // The recorded calls with this op (a suite function or a property operation).
  std::vector<ofxtest::Call> callsOf(const std::string& op) {
    std::vector<ofxtest::Call> out;
    for (const ofxtest::Call& call : host.log().calls())
      if (call.op == op) out.push_back(call);
    return out;
  }
  int countOf(const std::string& op) { return static_cast<int>(callsOf(op).size()); }
  // The value text of the last call with this op.
  std::string lastValue(const std::string& op) {
    std::vector<ofxtest::Call> calls = callsOf(op);
    return calls.empty() ? "(no call)" : calls.back().value;
  }

  ofxtest::TestHost host;
  ofxtest::ParamSuite& params;
  ofxtest::KeyframeSuite& keyframes;
};

// What a call raised.
struct Raised {
  enum Kind {
    Nothing,
    Suite,
    BadAlloc,
    TypeRequest,
    HostInadequate,
    UnknownToHost,
    IllegalValue,
    OutOfRange,
    InvalidArgument,
    Other
  };
  Kind kind = Nothing;
  OfxStatus status = kOfxStatOK;  // of a Suite exception
  std::string what;
  std::string stderrText;
};

inline Raised raisedBy(const std::function<void()>& call) {
  Raised r;
  testing::internal::CaptureStderr();
  try {
    call();
  } catch (const OFX::Exception::Suite& e) {
    r.kind = Raised::Suite;
    r.status = e.status();
    r.what = e.what();
  } catch (const std::bad_alloc& e) {
    r.kind = Raised::BadAlloc;
  } catch (const OFX::Exception::TypeRequest& e) {
    r.kind = Raised::TypeRequest;
    r.what = e.what();
  } catch (const OFX::Exception::HostInadequate& e) {
    r.kind = Raised::HostInadequate;
    r.what = e.what();
  } catch (const OFX::Exception::PropertyUnknownToHost& e) {
    r.kind = Raised::UnknownToHost;
    r.what = e.what();
  } catch (const OFX::Exception::PropertyValueIllegalToHost& e) {
    r.kind = Raised::IllegalValue;
    r.what = e.what();
  } catch (const std::out_of_range& e) {
    r.kind = Raised::OutOfRange;
    r.what = e.what();
  } catch (const std::invalid_argument& e) {
    r.kind = Raised::InvalidArgument;
    r.what = e.what();
  } catch (const std::exception& e) {
    r.kind = Raised::Other;
    r.what = e.what();
  }
  r.stderrText = testing::internal::GetCapturedStderr();
  return r;
}

// The standard-error line of a missing suite function.
inline std::string missingLine(const std::string& name) {
  return "Threw suite exception! Host missing '" + name + "' suite.\n";
}
