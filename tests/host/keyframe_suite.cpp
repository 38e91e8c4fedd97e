/*
 * Serves the interpolation texts of a parameter's keys through a table of three C functions. A
 * call goes from the parameter handle to the parameter, its host and then this suite, so it works
 * without asking for a current host. Get and set hold the parameter suite's mutex, look for an
 * injected failure, work on the key and log the outcome; only a bad handle returns unlogged.
 */
#include "tests/host/keyframe_suite.h"

#include <mutex>

#include "tests/host/param_suite.h"

namespace ofxtest {
namespace {
// Used only to test membership, so the order is free, but a name missing here is refused by
// paramSetKeyInterpolation.
const char* const interpolationNames[] = {
    kOfxZorvaKeyframeInterpolationUnknown, kOfxZorvaKeyframeInterpolationLinear, kOfxZorvaKeyframeInterpolationFast,
    kOfxZorvaKeyframeInterpolationSlow,    kOfxZorvaKeyframeInterpolationSmooth, kOfxZorvaKeyframeInterpolationSharp,
    kOfxZorvaKeyframeInterpolationHold,    kOfxZorvaKeyframeInterpolationManual, kOfxZorvaKeyframeInterpolationSplit,
};

bool isInterpolationName(const char* text) {
  if (!text) return false;
  for (const char* name : interpolationNames)
    if (std::string(text) == name) return true;
  return false;
}
}  // namespace

// Must stay outside the unnamed namespace: the header's friend declaration names it in ofxtest,
// and that gives access to failures_.
struct KeyframeSuiteCalls {
  static KeyframeSuite& suiteOf(HostParam& param) { return param.suite().host().extension<KeyframeSuite>(); }

  static bool injected(KeyframeSuite& suite, const char* function, OfxStatus& status) {
    auto found = suite.failures_.find(function);
    if (found == suite.failures_.end()) return false;
    status = found->second;
    return true;
  }

  // A get that finds no key, or fails by injection, logs the time and the comma with no text
  // behind them.
  static void record(HostParam& param, const char* function, double time, const std::string& text, OfxStatus status) {
    param.suite().host().log().record(Call{param.name(), function, "", -1, valueText(time) + ", " + text, status});
  }

  static OfxStatus getInterpolation(OfxParamHandle h, OfxTime time, char** interpolation) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    std::lock_guard<std::recursive_mutex> lock(param->suite().mutex());
    OfxStatus status = kOfxStatOK;
    std::string text;
    // An injected failure skips the lookup and leaves the caller's pointer unwritten, but is still
    // logged.
    if (!injected(suiteOf(*param), "paramGetKeyInterpolation", status)) {
      auto found = param->keys_.find(time);
      if (found == param->keys_.end()) {
        status = kOfxStatFailed;
      } else {
        text = found->second.interpolation;
        // The caller receives the parameter's interned text, since the local string is gone on
        // return. A null result pointer is accepted and still answers kOfxStatOK.
        if (interpolation) *interpolation = const_cast<char*>(param->intern(text));
      }
    }
    record(*param, "paramGetKeyInterpolation", time, text, status);
    return status;
  }

  static OfxStatus reserved(void) { return kOfxStatErrUnsupported; }

  static OfxStatus setInterpolation(OfxParamHandle h, OfxTime time, const char* interpolation) {
    HostParam* param = HostParam::fromHandle(h);
    if (!param) return kOfxStatErrBadHandle;
    std::lock_guard<std::recursive_mutex> lock(param->suite().mutex());
    OfxStatus status = kOfxStatOK;
    if (!injected(suiteOf(*param), "paramSetKeyInterpolation", status)) {
      // The text is checked before the key, so a bad name at a time without a key answers
      // kOfxStatErrValue, not kOfxStatFailed.
      if (!isInterpolationName(interpolation)) {
        status = kOfxStatErrValue;
      } else if (!param->setKeyInterpolation(time, interpolation)) {
        status = kOfxStatFailed;
      }
    }
    // A null text is logged as empty because a std::string cannot be built from null.
    record(*param, "paramSetKeyInterpolation", time, interpolation ? interpolation : "", status);
    return status;
  }
};

// The table is filled by position, so the order here must match the members of the suite struct.
KeyframeSuite::KeyframeSuite(TestHost& host)
    : host_(host),
      table_{KeyframeSuiteCalls::getInterpolation, KeyframeSuiteCalls::reserved, KeyframeSuiteCalls::setInterpolation} {
  host_.provideSuite(kOfxZorvaKeyframeSuite, 1, &table_);
}

// A second call for the same function replaces its status, which then holds until clearFailures.
void KeyframeSuite::fail(const std::string& function, OfxStatus status) { failures_[function] = status; }

void KeyframeSuite::clearFailures() { failures_.clear(); }

}  // namespace ofxtest
